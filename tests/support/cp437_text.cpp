// Code page 437 texts turned into UTF-8 for comparisons in tests.
#include "support/cp437_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace korvex::testing {

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  for (const char ch : text) out += Utf8(Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

}  // namespace korvex::testing
