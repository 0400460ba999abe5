// The error screens' texts as pieces and the routines that draw them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvex {

struct Program;

inline constexpr std::string_view kRunSuspended = "Run suspended";
inline constexpr std::string_view kRunAborted = "Run aborted";

// One line of an error screen as its pieces. Each piece is one console
// write, so a piece that does not fit in the rest of a row starts on the
// next one; a line end follows the last piece.
using ScreenLine = std::vector<std::string>;

// What an error screen shows under its status box.
struct ErrorScreen {
  std::string cause;
  // From row 5 on. The last line of a screen that waits for Esc ends with
  // "press <"; the screen then adds "Esc" and ">...".
  std::vector<ScreenLine> lines;
  // The last row blanked after Esc (screens that wait for Esc only).
  int last_row = 0;
};

// Screens after which the failed step is retried.
const ErrorScreen& WrongDisketteScreen();
const ErrorScreen& DriveDoorScreen();
const ErrorScreen& ManualPrinterFaultScreen();
const ErrorScreen& OrderFormPrinterFaultScreen();
// Screens after which the program ends.
const ErrorScreen& WrongDirectoryScreen();
const ErrorScreen& ManualOutOfPaperScreen();
const ErrorScreen& OrderFormStoppedScreen();

// "Run suspended": shows `screen`, waits for Esc, blanks its rows, redraws
// the job bar and progress panel and asks for the failed step again.
void SuspendedScreen(Program& program, const ErrorScreen& screen);
// "Run aborted": shows `screen` in light grey on black and ends the program
// without waiting for a key.
[[noreturn]] void AbortedScreen(Program& program, const ErrorScreen& screen);

}  // namespace korvex
