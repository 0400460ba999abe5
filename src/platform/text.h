// Text helpers: upper-case, trim, numbers as text, outside text quoted for messages.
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

// Outside text (a setting's value, a file name, a spooler's message) as a
// message shows it, so that it reads exactly and can never drive the
// terminal: in double quotes, with " and \ escaped by a backslash and
// every byte of a control character (C0, DEL, C1) or of anything that is
// not UTF-8 written as \xHH; printable UTF-8 text stays as it is.
std::string Quoted(std::string_view text);

}  // namespace korvex
