// Upper-casing, trimming and number texts.
#include "platform/text.h"

namespace korvex {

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

}  // namespace korvex
