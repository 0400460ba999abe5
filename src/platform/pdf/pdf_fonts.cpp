// The printer font: found through fontconfig and checked for every code page 437 glyph.
#include "platform/pdf/pdf_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <strings.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/text.h"

namespace korvex {
namespace {

// Lets Pattern own a fontconfig pattern, so each throw below still destroys it.
struct PatternFree {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

std::string CodePointName(char32_t code_point) {
  // Code points print as at least four hex digits after U+, and 16 bytes hold any 32-bit value in
  // this form.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

// True when one of the matched font's family names is `family`.
bool HasFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  // A font can list several family names at increasing indices, and each is compared without
  // regard to case.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (::strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
  }
  return false;
}

// The code points of printable characters the font has no glyph for.
std::string MissingGlyphs(FcPattern* font, int& count) {
  FcCharSet* charset = nullptr;
  std::string listed;
  count = 0;
  // When the font reports no character set, every printable character is counted as missing.
  const bool known = FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch;
  for (int code = 32; code < 256; ++code) {
    if (!IsPrintableCp437(static_cast<std::uint8_t>(code))) continue;
    const char32_t code_point = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    if (known && FcCharSetHasChar(charset, code_point)) continue;
    // Only the first five are named, but the count goes on; the caller adds an ellipsis when more
    // are missing.
    if (++count <= 5) listed += (listed.empty() ? "" : " ") + CodePointName(code_point);
  }
  return listed;
}

std::string StringOf(FcPattern* font, const char* property) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(font, property, 0, &value) != FcResultMatch) return {};
  // The string belongs to the pattern, so it is copied into the returned std::string before the
  // pattern can be destroyed.
  return reinterpret_cast<const char*>(value);
}

// True when every printable character's glyph in the font file is as wide
// as the others, so the font fills a character grid; false also when the
// file cannot be read.
bool IsMonospaced(const std::string& file, int index) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  // If the face cannot be opened, the loop never runs and false is returned.
  bool same = FT_New_Face(library, file.c_str(), index, &face) == 0;
  FT_Fixed first = 0;
  for (int code = 32; same && code < 256; ++code) {
    if (!IsPrintableCp437(static_cast<std::uint8_t>(code))) continue;
    const FT_UInt glyph = FT_Get_Char_Index(face, Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    FT_Fixed advance = 0;
    // Advances in unscaled font units are compared with the first one. A zero advance or a failed
    // lookup also ends the loop with false.
    same = FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0 &&
           (first == 0 || advance == first);
    first = advance;
  }
  // Released on every path, including when the face failed to open.
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return same;
}

// What the user is told to do about a font that cannot be used.
constexpr const char* kInstalledMonospaced =
    "set KORVEX_FONT to an installed monospaced family (fc-list :spacing=mono family)";

Pattern MatchFamily(const std::string& family) {
  Pattern wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Configuration and default substitution fill in the pattern before matching, as fontconfig
  // expects.
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern font(FcFontMatch(nullptr, wanted.get(), &result));
  // FcFontMatch returns the closest font even from another family, so the match counts only when
  // it carries the family asked for.
  if (!font || !HasFamily(font.get(), family)) {
    throw std::runtime_error("the printer font " + Quoted(family) + " is not installed; " +
                             kInstalledMonospaced);
  }
  return font;
}

}  // namespace

bool IsPrintableCp437(std::uint8_t code) { return code >= 32 && code != 127; }

PrinterFont::PrinterFont(const char* family) {
  family_ = family != nullptr && *family != '\0' ? family : kDefaultPrinterFont;
  if (FcInit() == FcFalse) throw std::runtime_error("fontconfig cannot be set up");
  Pattern font = MatchFamily(family_);
  file_ = StringOf(font.get(), FC_FILE);
  int missing = 0;
  const std::string listed = MissingGlyphs(font.get(), missing);
  if (missing > 0) {
    throw std::runtime_error("the printer font " + Quoted(family_) + " (" + Quoted(file_) +
                             ") has no glyph for " + std::to_string(missing) +
                             " code page 437 characters (" + listed + (missing > 5 ? " ..." : "") +
                             "); set KORVEX_FONT to a family that has them all, such as " +
                             kDefaultPrinterFont);
  }
  // FC_INDEX picks the face within a collection file; it stays 0 when the pattern has none.
  int index = 0;
  FcPatternGetInteger(font.get(), FC_INDEX, 0, &index);
  // Checked after the glyphs, so a font that lacks glyphs gets the message naming them rather than
  // this one.
  if (!IsMonospaced(file_, index)) {
    throw std::runtime_error("the printer font " + Quoted(family_) + " (" + Quoted(file_) +
                             ") is not monospaced; " + kInstalledMonospaced);
  }
  // The cairo face comes from the same pattern that passed both checks.
  face_.reset(cairo_ft_font_face_create_for_pattern(font.get()));
  if (cairo_font_face_status(face_.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("the printer font " + Quoted(family_) + " cannot be loaded");
  }
}

}  // namespace korvex
