// How PC colours are shown on a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace korvex {

// How the terminal shows colours.
enum class ColourDepth {
  kNone,     // none: normal, bold and reverse video only
  kEight,    // eight ANSI colours; bright foregrounds are shown bold
  kSixteen,  // sixteen ANSI colours; bright foregrounds are bold as well
  k256,      // the 256-colour palette: the PC's colours by their nearest entries
  kDirect,   // 24-bit colour: the PC's own colours
};

// The PC's red, green and blue levels of a colour 0-15, as 0xRRGGBB.
std::uint32_t PcRgb(int pc_colour);

// The entry of the 256-colour palette nearest a PC colour 0-15. Only
// entries 16 to 255 are chosen: they have fixed values, where the first
// sixteen follow the terminal's theme.
int Nearest256(int pc_colour);

// The ANSI colour number of a PC colour 0-7: the PC counts blue as 1 and
// red as 4, the terminal the other way round.
int AnsiColour(int pc_colour);

// The SGR parameters that show a PC foreground (0-15, 16-31 blinking) on a
// PC background (0-7, or 0-15 for a block drawn by its colour): "0;1;94;41"
// and the like. Without colours a cell whose background is lighter than
// its foreground shows in reverse video and a bright foreground in bold.
std::string SgrParameters(int foreground, int background, ColourDepth depth);

// True when text in these colours cannot be seen on the PC (foreground and
// background the same colour), so it is shown as blanks where the
// terminal's own colours would make it visible.
bool IsInvisible(int foreground, int background);

}  // namespace korvex
