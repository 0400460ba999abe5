// Comparing the console's colour numbers with PcColour values in tests.
#pragma once

#include <ostream>

#include "platform/pc_colour.h"

namespace korvex {

// A cell or the console keeps colours as numbers; tests compare them with
// the colour roles directly.
constexpr bool operator==(int number, PcColour colour) { return number == ColourNumber(colour); }

inline void PrintTo(PcColour colour, std::ostream* out) { *out << ColourNumber(colour); }

}  // namespace korvex
