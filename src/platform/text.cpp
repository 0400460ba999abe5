// Upper-casing, trimming, number texts and quoting outside text.
#include "platform/text.h"

#include <optional>

#include "platform/cp437.h"

namespace korvex {
namespace {

// The length of the UTF-8 sequence of a printable character at the start
// of `text`: 1 for printable ASCII, 2 to 4 for a well-formed sequence of a
// code point from U+00A0 on (not a C1 control); 0 when the text does not
// start with one.
std::size_t PrintableLength(std::string_view text) {
  const std::optional<Utf8Character> character = DecodeUtf8(text);
  if (!character) return 0;
  const char32_t code_point = character->code_point;
  const bool printable = (code_point >= 0x20 && code_point < 0x7F) || code_point >= 0xA0;
  return printable ? character->length : 0;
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
