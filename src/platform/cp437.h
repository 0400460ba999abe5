// Code page 437 characters and the Unicode glyphs they show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex {

// The Unicode code point of each code page 437 character's glyph. Codes 1
// to 31 and 127 show their PC glyphs (smileys, arrows, the house), never
// control characters; code 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t code);
// The code page 437 character whose glyph is `code_point`, if any.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);
// The lines of a box-drawing character: for each side, 0 (none), 1 (a
// single line) or 2 (a double line) reaches the cell's edge.
struct BoxArms {
  int up, down, left, right;
};
// The lines of `code` when it is a box-drawing character (0xB3 to 0xDA).
std::optional<BoxArms> BoxArmsOf(std::uint8_t code);

// UTF-8 encoding of one code point.
std::string Utf8(char32_t code_point);
// The first character of a UTF-8 text, when the text starts with a
// well-formed sequence: the shortest form of a code point up to U+10FFFF
// that is not a surrogate. Nothing otherwise, also for a text cut short.
struct Utf8Character {
  char32_t code_point;
  std::size_t length;  // bytes, 1 to 4
};
std::optional<Utf8Character> DecodeUtf8(std::string_view text);
// A UTF-8 text as code page 437; code points without a glyph, and each
// byte that does not start a well-formed sequence, become '?'.
std::string Utf8ToCp437(std::string_view text);

}  // namespace korvex
