// Choosing colour or monochrome, and the brightness check screen.
#include "shell/display_detection.h"

#include "screen/keys.h"
#include "screen/primitives.h"
#include "app/program.h"

namespace korvex {
namespace {

constexpr int kLightGrey = 7;
constexpr int kBrightWhite = 15;
constexpr int kBlack = 0;
constexpr int kPromptRow = 25;

}  // namespace

void DetectDisplay(Program& program) {
  const bool option_m = OptionPresent(program.command_line, "M");
  program.colour_display = !program.monochrome_adapter && !option_m;
}

void BrightnessCheck(Program& program) {
  Console& console = program.console;
  console.SetColours(kLightGrey, kBlack);
  console.ClearScreen();
  console.WriteLineAt(11, 9, "Adjust your monitor's brightness and contrast if necessary. . .");
  console.WriteLineAt(13, 30, "This should be normal.");
  console.WriteAt(kPromptRow, 34, "Press  <     >");
  console.SetColours(kBrightWhite, kBlack);
  console.WriteLineAt(15, 30, "This should be bright!");
  console.WriteAt(kPromptRow, 42, "Enter");  // between the angle brackets
  WaitForKeyCode(program, kEnterKey);
  ClearRows(program, 11, 25, kBlack);
}

}  // namespace korvex
