// Upper-casing, trimming, number texts and quoting outside text.
#include "platform/text.h"

namespace korvex {
namespace {

// The length of the UTF-8 sequence of a printable character at the start
// of `text`: 1 for printable ASCII, 2 to 4 for a well-formed sequence of a
// code point from U+00A0 on (not a C1 control, a surrogate or beyond
// U+10FFFF); 0 when the first byte does not start one.
std::size_t PrintableLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead >= 0x20 && lead < 0x7f) return 1;
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code_point = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code_point = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code_point = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0u) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i) & 0x3fu);
  }
  const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = code_point >= shortest[length] && code_point <= 0x10ffff &&
                     !(code_point >= 0xd800 && code_point <= 0xdfff);
  return valid && code_point >= 0xa0 ? length : 0;
}

// One byte that is not printable, as \xHH.
std::string EscapeOf(unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& ch : result) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return result;
}

std::string TrimLeft(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string NumberToText(int number) {
  const long value = number;
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  while (!text.empty()) {
    const std::size_t length = PrintableLength(text);
    if (length == 0) {
      quoted += EscapeOf(static_cast<unsigned char>(text[0]));
      text.remove_prefix(1);
      continue;
    }
    if (text[0] == '"' || text[0] == '\\') quoted += '\\';
    quoted.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return quoted + "\"";
}

}  // namespace korvex
