#include "shell/display_detection.h"

#include "screen/keys.h"
#include "screen/primitives.h"
#include "shell/program.h"

namespace korvex {
namespace {

constexpr int kLightGrey = 7;
constexpr int kBrightWhite = 15;
constexpr int kBlack = 0;
constexpr int kPromptRow = 25;

void WriteAt(Console& console, int row, int column, std::string_view text, bool end_line) {
  console.MoveCursor(row, column);
  console.Write(text, end_line);
}

}  // namespace

void DetectDisplay(Program& program) {
  program.colour_display = true;
  const bool option_m = OptionPresent(program.command_line, "M");
  if (program.monochrome_adapter || option_m) program.colour_display = false;
}

void BrightnessCheck(Program& program) {
  Console& console = program.console;
  console.SetColours(kLightGrey, kBlack);
  console.ClearScreen();
  WriteAt(console, 11, 9, "Adjust your monitor's brightness and contrast if necessary. . .", true);
  WriteAt(console, 13, 30, "This should be normal.", true);
  WriteAt(console, kPromptRow, 34, "Press  <     >", false);
  console.SetColours(kBrightWhite, kBlack);
  WriteAt(console, 15, 30, "This should be bright!", true);
  WriteAt(console, kPromptRow, 42, "Enter", false);  // between the angle brackets
  WaitForKeyCode(program, kEnterKey);
  ClearRows(program, 11, 25, kBlack);
}

}  // namespace korvex
