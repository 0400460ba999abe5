// Text helpers of the console: upper-case, trim, numbers as text.
#pragma once

#include <string>
#include <string_view>

namespace korvex {

// Only the letters a to z change.
std::string UpperCase(std::string_view text);
// Only blanks (32) are trimmed.
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Sign position and digits: 25 gives " 25", -3 gives "-3".
std::string NumberToText(int number);

}  // namespace korvex
