// PcColour: the sixteen colours of the PC's text palette.
#pragma once

namespace korvex {

// The PC text palette by number: 0-7 are the dark colours (the only
// backgrounds), 8-15 their bright forms.
enum class PcColour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

constexpr int ColourNumber(PcColour colour) { return static_cast<int>(colour); }

}  // namespace korvex
