/*
 * Asks fontconfig for fonts sorted by closeness to a monospaced Chinese pattern and takes the
 * family of the first that is scalable and holds all the characters in kNeeded. Covers tests each
 * candidate because the sort only ranks fonts and promises neither property.
 */
#include "common/cjk_font.h"

#include <fontconfig/fontconfig.h>

#include "common/failures.h"

namespace common {

namespace {

// Characters every printed Chinese table needs: 中 文 表 and the full-width
// comma and full stop.
constexpr FcChar32 kNeeded[] = {0x4E2D, 0x6587, 0x8868, 0xFF0C, 0x3002};

bool Covers(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (FcChar32 c : kNeeded)
    if (!FcCharSetHasChar(chars, c)) return false;
  FcBool outline = FcFalse;
  return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

std::string Find() {
  if (!FcInit()) return std::string();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace:lang=zh-cn"));
  if (!pattern) return std::string();
  FcCharSet* needed = FcCharSetCreate();
  for (FcChar32 c : kNeeded) FcCharSetAddChar(needed, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, needed);
  FcCharSetDestroy(needed);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // Both substitutions must come before the sort. FcFalse turns trimming off, so a font is not
  // dropped for adding no new characters before Covers sees it.
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  std::string family;
  for (int i = 0; fonts && i < fonts->nfont && family.empty(); ++i) {
    FcChar8* name = nullptr;
    if (Covers(fonts->fonts[i]) &&
        FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name)
      family = reinterpret_cast<const char*>(name);
  }
  // The name's bytes belong to the font set; family already holds its own copy.
  if (fonts) FcFontSetDestroy(fonts);
  return family;
}

}  // namespace

std::string ChineseFontFamily() {
  static std::string found;
  // Only a success is remembered: after a failure the next call searches again.
  if (found.empty()) found = Find();
  if (found.empty())
    throw FileError("no font with Chinese characters is installed (fontconfig found none)");
  return found;
}

}  // namespace common
