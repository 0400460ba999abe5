// Drawing the "Run suspended", "Run aborted" and undetermined-error screens.
#include "errors/error_screens.h"

#include "app/program.h"
#include "errors/handlers.h"
#include "printjob/print_progress.h"
#include "screen/keys.h"
#include "screen/primitives.h"

namespace korvex {
namespace {

void WriteLine(Console& console, const ScreenLine& line, bool end_line) {
  for (const std::string& piece : line) console.Write(piece);
  if (end_line) console.EndLine();
}

// Writes the lines from the cursor on; the last one is left open when
// `end_last_line` is false.
void WriteLines(Console& console, const std::vector<ScreenLine>& lines, bool end_last_line) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Every line but the last is ended; the last is left open only when end_last_line is false, so
    // the suspended screen can add "Esc" and ">..." after its "press <".
    WriteLine(console, lines[i], end_last_line || i + 1 < lines.size());
  }
}

}  // namespace

void SuspendedScreen(Program& program, const ErrorScreen& screen) {
  Console& console = program.console;
  const ColourScheme& colours = program.colours;
  console.SetColours(colours.text_foreground, colours.screen_background);
  console.ClearScreen();
  StatusBox(program, kRunSuspended, screen.cause);
  WriteLines(console, screen.lines, false);
  // Completes the open last line: WriteEscKey writes "Esc", then ">..." is written and the row
  // ended.
  WriteEscKey(program.console, program.colours, colours.text_foreground);
  console.Write(">...", true);
  WaitForKeyCode(program.keys(), kEscKey);
  ClearRows(program.console, 1, screen.last_row, colours.screen_background);
  ShowPrintingPanel(program, program.print_job);
  // Comes last: the handler leaves through this retry, so rows are blanked and the panel redrawn
  // before it.
  program.trap.RetryFailedStep();
}

void AbortedScreen(Program& program, const ErrorScreen& screen) {
  ResetScreen(program.console);
  StatusBox(program, kRunAborted, screen.cause);
  // Every line is ended, then a blank line follows before the program ends with kEndedByError.
  WriteLines(program.console, screen.lines, true);
  program.console.EndLine();
  program.trap.EndProgram(kEndedByError);
}

void UndeterminedErrorScreen(Program& program) {
  Console& console = program.console;
  // Unlike the other two screens, this one neither waits for a key nor ends the program; it
  // returns to its caller.
  program.files.CloseAllFiles();
  program.printer.Close();
  ResetScreen(program.console);
  // The cause is a fixed word; the status box still shows the trap's current error number, the
  // code the text below asks to record.
  StatusBox(program, kRunAborted, "Undetermined");
  console.Write("Record the above error code and please contact BORNAVE SOFTWARE.", true);
  console.Write("List the precise circumstances under which the error occurred.", true);
  console.EndLine();
}

}  // namespace korvex
