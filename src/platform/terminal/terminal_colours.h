// How PC colours are shown on a terminal.
#pragma once

#include <string>

namespace korvex {

// How many colours the terminal shows.
enum class ColourDepth {
  kNone,     // none: normal, bold and reverse video only
  kEight,    // eight; bright foregrounds are shown bold
  kSixteen,  // sixteen or more: bright foregrounds have their own colours
};

// The ANSI colour number of a PC colour 0-7: the PC counts blue as 1 and
// red as 4, the terminal the other way round.
int AnsiColour(int pc_colour);

// The SGR parameters that show a PC foreground (0-15, 16-31 blinking) on a
// PC background (0-7): "0;94;41" and the like. Without colours a cell
// whose background is lighter than its foreground shows in reverse video
// and a bright foreground in bold.
std::string SgrParameters(int foreground, int background, ColourDepth depth);

// True when text in these colours cannot be seen on the PC (foreground and
// background the same colour), so it is shown as blanks where the
// terminal's own colours would make it visible.
bool IsInvisible(int foreground, int background);

}  // namespace korvex
