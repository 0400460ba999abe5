// Code page 437 characters and the Unicode glyphs they show.
#pragma once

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
// UTF-8 encoding of one code point.
std::string Utf8(char32_t code_point);
// A UTF-8 text as code page 437; code points without a glyph become '?'.
std::string Utf8ToCp437(std::string_view text);

}  // namespace korvex
