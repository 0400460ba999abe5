// Filling the colour roles for the colour or monochrome scheme.
#include "screen/colour_scheme.h"

#include "app/program.h"

namespace korvex {

void ChooseColourScheme(Program& program) {
  ColourScheme& c = program.colours;
  const bool colour = program.colour_display;
  c.screen_background = colour ? 1 : 0;
  c.text_foreground = 7;
  c.key_foreground = 15;
  c.bar_foreground = colour ? 0 : 7;
  c.bar_background = colour ? 7 : 0;
  c.panel_foreground = 7;
  c.panel_background = 0;
  c.banner_foreground = 0;
  c.banner_background = 7;
  c.shadow_foreground = 0;
}

}  // namespace korvex
