// ColourScheme: the colour roles every screen is drawn in.
#pragma once

namespace korvex {

struct Program;

// The colour roles every screen is drawn in, filled once at start.
struct ColourScheme {
  int screen_background = 0;
  int text_foreground = 7;
  int key_foreground = 15;
  int bar_foreground = 7;
  int bar_background = 0;
  int panel_foreground = 7;
  int panel_background = 0;
  int banner_foreground = 0;
  int banner_background = 7;
  int shadow_foreground = 0;
};

// Fills the colour roles for the colour or the monochrome scheme, as
// `colour_display` says.
void ChooseColourScheme(Program& program);

}  // namespace korvex
