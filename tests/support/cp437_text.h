// Cp437ToUtf8: code page 437 texts as UTF-8, for tests that compare them.
#pragma once

#include <string>
#include <string_view>

namespace korvex::testing {

// A code page 437 text as UTF-8 glyphs.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace korvex::testing
