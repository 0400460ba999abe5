// The product's names and version, shown on the screens and printed pages.
#pragma once

#include <string_view>

namespace korvex {

// Names and version shown on the screens and printed pages.
inline constexpr std::string_view kProgramName = "KORVEX";
inline constexpr std::string_view kFamilyName = "DARVOS ";
inline constexpr std::string_view kEditionName = "WISPREN";
inline constexpr std::string_view kVersion = "1.40";

}  // namespace korvex
