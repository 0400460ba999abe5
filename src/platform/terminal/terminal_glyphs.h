// Terminal glyphs for code page 437 characters.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace korvex {

// What the terminal is sent for one code page 437 character: printable
// bytes only, never a control character; `alternate` when they must be
// sent in the terminal's line-drawing character set; `filled` when the
// bytes are a blank to be shown on the cell's foreground colour (a block
// character drawn by its colour alone).
struct Glyph {
  std::string bytes;
  bool alternate = false;
  bool filled = false;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

using GlyphTable = std::array<Glyph, 256>;

struct GlyphOptions {
  // The terminal takes UTF-8: every character is sent as its own glyph.
  bool utf8 = true;
  // Otherwise: the locale's bytes for a code point, empty when the locale's
  // character set has none.
  std::function<std::string(char32_t)> locale_encode;
  // The terminal's line-drawing pairs (VT100 character, character to send);
  // empty when it has no line-drawing set.
  std::string line_drawing_pairs;
};

// The bytes for each of the 256 codes: the UTF-8 glyph; or, in a locale
// that is not UTF-8, the locale's own character, a line-drawing character,
// a block drawn by colour, or a plain ASCII stand-in.
GlyphTable MakeGlyphTable(const GlyphOptions& options);

// True when every byte is printable on a terminal with a single-byte
// character set: ASCII 32 to 126, or 160 and above (never a C0 or C1
// control).
bool IsPrintableText(std::string_view bytes);

}  // namespace korvex
