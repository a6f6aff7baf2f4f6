// The extra characters of the running program: every character beyond
// GB2312 that a document, a key, the block file or a data value brings in
// gets a free double-byte code of the GB2312 form (both bytes A1h-FEh), so
// that all text inside the programs keeps that form. The free codes are
// the user-defined rows AAh-AFh and F8h-FEh and the cells of rows A1h-A9h
// that neither GB2312 nor a line type uses. A character keeps its code for
// the whole run; a character whose own GB18030 pair is a free code gets
// that code while it is still free, so such text keeps its bytes.
#pragma once

namespace common {

// Whether cp can stand in one double-byte cell: what a CJK terminal draws
// two columns wide (ideographs of every extension, fullwidth forms, emoji)
// and the letters and symbols a terminal may draw in one or two (Å ö € …);
// not ASCII, not marks, controls, format characters (zero-width ones) or
// unassigned code points, nor the halfwidth and narrow forms.
bool TakesDoubleByteCell(char32_t cp);

// The code (first byte * 256 + second) that stands for cp, assigned when
// first asked; 0 when cp takes no double-byte cell or no free code is left.
unsigned ExtraCode(char32_t cp);

// The character the pair stands for; 0 when it is no assigned extra code.
char32_t ExtraCharacter(unsigned char first, unsigned char second);

// Whether the pair is one of the free codes, assigned or not.
bool IsFreeCode(unsigned char first, unsigned char second);

// How many codes are assigned, and how many there are in all.
int ExtraCodesAssigned();
int FreeCodeCount();

// Takes back the codes assigned after the first `assigned` ones: a document
// that cannot be opened leaves the table as it was.
void ForgetExtraCodesFrom(int assigned);

}  // namespace common
