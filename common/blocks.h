// Settings block (59 bytes) and printer-code block (215 bytes): layout,
// field access, code lookup and the block search in program files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

constexpr int kSettingsSize = 59;
constexpr int kCodesSize = 215;
constexpr int kCodesManaged = 210;  // positions 1-210 are rewritten whole
constexpr int kMarkerSize = 10;

// Settings field positions (1-based, inclusive).
struct Field { int first, last; };
constexpr Field kDisplayRows{11, 12};
constexpr Field kRecordCache{13, 16};
constexpr Field kLineType{25, 25};
constexpr Field kVideoMode{26, 27};
constexpr Field kVersionDate{30, 39};
constexpr Field kTextColour{41, 42};
constexpr Field kBackColour{43, 44};
constexpr Field kBorderColour{45, 46};

// Copy of an embedded block taken through a volatile access, so that the
// bytes the program uses are the bytes on disk.
std::string LoadEmbedded(const volatile char* block, int size);

// Field text and its value read with the number reader.
std::string FieldText(std::string_view block, Field f);
long FieldNumber(std::string_view block, Field f);

// Writers: left-aligned (digits then blanks), right-aligned (number text
// with its sign blank, cut to the field's last characters), one digit.
void WriteLeft(std::string& block, Field f, long value);
void WriteRight(std::string& block, Field f, long value);
void WriteText(std::string& block, Field f, std::string_view text);

// Printer code of a letter (a-z count as A-Z) from a printer-code block
// (or a 210-byte definition laid out the same way); empty for other
// characters and for offsets that decrease or leave the block.
std::string PrinterCode(std::string_view codeBlock, char letter);

// Where a block search found a marker in a program file read as records
// of R bytes (records numbered from 1).
struct BlockHit {
  long record;        // the hit record: the one holding the marker's end
  int p;              // 1-based marker position in carry-over + record
  long blockOffset;   // 0-based file offset of the block's first byte
};
std::optional<BlockHit> FindBlock(std::string_view file, int recordSize,
                                  std::string_view marker);

// Replace bytes [offset, offset+bytes.size()) of a program file: the whole
// new content is written beside it and renamed over (files.h). Bytes past
// the end of the file are not written. Throws FileError.
void RewriteFileBytes(const std::string& path, long offset, std::string_view bytes);

}  // namespace common
