// What the print-job and fault tests share.
#pragma once

// What the print-job and fault tests share: the printed goldens, screens
// read from the error-screen goldens, the steps through the set-up screen,
// a FIFO printer whose reading end the test holds, and stopping the program
// for a moment.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screen.h"
#include "terminal_harness.h"

namespace korvex::e2e {

// ---- Printed goldens

// A file of the source tree, whole.
std::string SourceFile(std::string_view relative_path);
// The sample manual as printed for printer kind "L" or "O".
std::string ManualGolden(std::string_view printer_kind);
// The order form's golden for printer kind "L" or "O", as text: each CR LF
// a line feed, each form feed a line "<FF>".
std::string OrderFormGolden(std::string_view printer_kind);
// Printed bytes in the order form golden's text form.
std::string RenderedPrint(std::string_view bytes);

// The same bytes; a failure shows where they part.
::testing::AssertionResult SameBytes(const std::string& printed, const std::string& golden);
// True when `printed` is `golden`, or `golden` with the step that was under
// way at byte `break_at` sent a second time from its beginning (a step ends
// with a line end or is a form feed).
::testing::AssertionResult EqualsWithAtMostTheBrokenStepRepeated(const std::string& printed,
                                                                 const std::string& golden,
                                                                 std::size_t break_at);

// ---- Screens

// One cell of a screen golden, with PC colours.
struct GoldenCell {
  int row;
  int column;
  std::string glyph;
  int foreground;
  int background;
};
// The cells of a screen golden as the unit tests dump them (rows of glyphs,
// foregrounds and backgrounds). With `dots_untouched`, the green dots on
// cyan that mark cells left alone are not part of it.
struct GoldenScreen {
  std::string path;
  std::vector<GoldenCell> cells;
};
GoldenScreen ScreenGolden(std::string_view relative_path, bool dots_untouched = false);
// Every cell of the golden on rows `first_row` to `last_row` as the
// terminal shows it `shift` rows higher up; a blank's foreground is not
// compared.
::testing::AssertionResult MatchesGolden(const Terminal& t, const GoldenScreen& golden,
                                         int first_row = 1, int last_row = 25, int shift = 0);
// The golden's cells, and blanks on `background` everywhere else.
::testing::AssertionResult MatchesGoldenOnBlanks(const Terminal& t, const GoldenScreen& golden,
                                                 int background);
// The program's last screen after its end from `first_row` on, kept by the
// terminal where it was, nothing scrolled away; the run's own lines below
// it ("korvex: ...") stand on rows the golden leaves blank.
::testing::AssertionResult MatchesEndScreen(const Terminal& t, const GoldenScreen& golden,
                                            int first_row = 1);

// Every cell of rows `first_row` to `last_row` in the terminal's own
// colours, as the PC's default pair is left when the program ends.
::testing::AssertionResult InTerminalColours(const Terminal& t, int first_row, int last_row);

// Conditions to wait for.
bool ShowsTextAt(const Terminal& t, int row, int column, std::string_view text);
bool ShowsPrinterKindChoice(const Terminal& t);  // set-up screen, Laser / Other
bool ShowsPrintOrExit(const Terminal& t);        // set-up screen, Print / Exit
bool ShowsPrintingPanel(const Terminal& t);      // "Printing, please wait..."
bool ShowsAbortPauseBar(const Terminal& t);
bool ShowsMenuAgain(const Terminal& t);  // the menu bar and the title panel
bool ShowsPauseMessage(const Terminal& t);
bool ShowsAbortMessage(const Terminal& t);
// Every cell as the golden says.
bool ShowsGolden(const Terminal& t, const GoldenScreen& golden);
// The undetermined-error screen's status box, with `number_and_name`
// ("24 (Device timeout)") on its second row.
bool ShowsUndeterminedError(const Terminal& t, const std::string& number_and_name);

// ---- Steps

// Waits for the main menu of a freshly started program.
::testing::AssertionResult WaitForMainMenu(Terminal& t);
// From the main menu: `job` ("M" or "O"), the printer kind ("L" or "O"),
// then Print; returns once P has been typed.
::testing::AssertionResult ChoosePrint(Terminal& t, std::string_view job,
                                       std::string_view printer_kind);
// Presses X at the main menu and waits for the end of the run.
::testing::AssertionResult ExitFromMenu(Terminal& t);
// Waits for the program to end with exit status `status`.
::testing::AssertionResult EndsWithStatus(Terminal& t, int status);
// Waits for the program to end with exit status 0, as after X.
::testing::AssertionResult EndsWithStatusZero(Terminal& t);
// Waits for the program to end with exit status 2, as after an error
// screen that ends the run.
::testing::AssertionResult EndsAfterAnErrorScreen(Terminal& t);

// ---- A FIFO as the printer

// A FIFO at `path` whose reading end the test holds and reads when it
// chooses, so that the program's printer waits as a slow or stalled
// printer would. Its pipe can be made small and filled in advance.
class FifoPrinter {
 public:
  explicit FifoPrinter(std::filesystem::path path);
  ~FifoPrinter();
  FifoPrinter(const FifoPrinter&) = delete;
  FifoPrinter& operator=(const FifoPrinter&) = delete;

  // Opens the reading end without waiting for a writer; a `capacity` above
  // 0 sets the pipe's size (rounded up to a page by the kernel). Returns the
  // pipe's size.
  int OpenReader(int capacity = 0);
  // The reader goes away; bytes still in the pipe are lost.
  void CloseReader();
  // Writes filler bytes of our own until only `room` bytes are left in the
  // pipe. They are counted as read already.
  void Fill(int room);
  // Reads what the pipe holds at the moment, at most `limit` bytes,
  // without waiting.
  std::size_t ReadAvailable(std::size_t limit = static_cast<std::size_t>(-1));
  // Reads until the writer has closed its end and the pipe is empty;
  // false when that does not happen within `timeout`. Only for a FIFO that
  // the program has opened: before that there is no writer either.
  bool ReadToEnd(Duration timeout = kWaitTimeout);
  // Bytes waiting in the pipe.
  int Queued() const;

  const std::filesystem::path& path() const { return path_; }
  const std::string& received() const { return received_; }

 private:
  void Keep(std::string_view bytes);

  std::filesystem::path path_;
  int reader_ = -1;
  std::string received_;
  std::size_t filler_ = 0;
};

// ---- The process

// Stops the program (SIGSTOP) and waits until it is stopped.
::testing::AssertionResult StopProgram(pid_t pid);
void ContinueProgram(pid_t pid);
// True when the process `pid` has ended: it is gone or only waits to be
// reaped.
bool ProcessEnded(pid_t pid);

}  // namespace korvex::e2e
