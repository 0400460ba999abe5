// Choosing colour or monochrome, and the brightness check screen.
#include "shell/display_detection.h"

#include "app/program.h"
#include "screen/keys.h"
#include "screen/primitives.h"

namespace korvex {
namespace {

constexpr int kPromptRow = 25;

}  // namespace

// Colour is chosen only when the adapter is not monochrome and the M option is absent.
void DetectDisplay(Program& program) {
  const bool option_m = OptionPresent(program.command_line, "M");
  program.colour_display = !program.monochrome_adapter && !option_m;
}

void BrightnessCheck(Program& program) {
  Console& console = program.console;
  console.SetColours(PcColour::kLightGrey, PcColour::kBlack);
  console.ClearScreen();
  console.WriteLineAt(11, 9, "Adjust your monitor's brightness and contrast if necessary. . .");
  console.WriteLineAt(13, 30, "This should be normal.");
  // Columns 42 to 46, between the angle brackets, are left blank here for Enter, which is written
  // later in white.
  console.WriteAt(kPromptRow, 34, "Press  <     >");
  console.SetColours(PcColour::kWhite, PcColour::kBlack);
  console.WriteLineAt(15, 30, "This should be bright!");
  console.WriteAt(kPromptRow, 42, "Enter");  // between the angle brackets
  // Only Enter ends the wait; rows 11 to 25 are then blanked in black.
  WaitForKeyCode(program.keys(), kEnterKey);
  ClearRows(program.console, 11, 25, PcColour::kBlack);
}

}  // namespace korvex
