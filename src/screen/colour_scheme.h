// ColourScheme: the colour roles every screen is drawn in.
#pragma once

#include "platform/pc_colour.h"

namespace korvex {

// The colour roles every screen is drawn in, filled once at start.
struct ColourScheme {
  PcColour screen_background = PcColour::kBlack;
  PcColour text_foreground = PcColour::kLightGrey;
  PcColour key_foreground = PcColour::kWhite;
  PcColour bar_foreground = PcColour::kLightGrey;
  PcColour bar_background = PcColour::kBlack;
  PcColour panel_foreground = PcColour::kLightGrey;
  PcColour panel_background = PcColour::kBlack;
  PcColour banner_foreground = PcColour::kBlack;
  PcColour banner_background = PcColour::kLightGrey;
  PcColour shadow_foreground = PcColour::kBlack;
};

// The colour roles of the colour scheme (`colour_display` true) or of the
// monochrome scheme.
ColourScheme ChooseColourScheme(bool colour_display);

}  // namespace korvex
