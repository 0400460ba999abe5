// Filling the colour roles for the colour or monochrome scheme.
#include "screen/colour_scheme.h"

namespace korvex {

// Fills the roles from the display kind: a colour display gets a blue screen and a light-grey bar
// with black text, a monochrome one a black screen with the bar's colours reversed; every other
// role is the same in both.
ColourScheme ChooseColourScheme(bool colour_display) {
  ColourScheme c;
  c.screen_background = colour_display ? PcColour::kBlue : PcColour::kBlack;
  c.text_foreground = PcColour::kLightGrey;
  c.key_foreground = PcColour::kWhite;
  c.bar_foreground = colour_display ? PcColour::kBlack : PcColour::kLightGrey;
  c.bar_background = colour_display ? PcColour::kLightGrey : PcColour::kBlack;
  c.panel_foreground = PcColour::kLightGrey;
  c.panel_background = PcColour::kBlack;
  c.banner_foreground = PcColour::kBlack;
  c.banner_background = PcColour::kLightGrey;
  c.shadow_foreground = PcColour::kBlack;
  return c;
}

}  // namespace korvex
