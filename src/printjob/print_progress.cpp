// The job bar, the progress panel, and pause and abort during the manual.
#include "printjob/print_progress.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/program.h"
#include "platform/text.h"
#include "printjob/manual_file.h"
#include "product/product.h"
#include "screen/keys.h"
#include "screen/primitives.h"

namespace korvex {
namespace {

constexpr std::string_view kJobBar =
    "    bort   ause                         "
    "                                        ";
constexpr std::string_view kBlankBar =
    "                                        "
    "                                        ";
constexpr std::string_view kPanelEdge = "                            ";
constexpr std::string_view kPanelMiddle = "  Printing, please wait...  ";

constexpr Rect kPanel{27, 12, 54, 14};
constexpr int kMessageRow = 3;
constexpr std::string_view kPauseRefused = "The printer has started the job: it cannot be paused.";

// The blank bar on row 1 and no panel, its shadow included.
void RemoveBarAndPanel(Program& program) {
  ClearRows(program.console, 1, 1, program.colours.bar_background);
  ClearRows(program.console, kPanel.top, kPanel.bottom + 1, program.colours.screen_background);
}

// A message on row 3 that ends with "<Esc>" and `tail`, then the wait for
// Esc; the row is blanked afterwards.
void ShowMessageUntilEsc(Program& program, std::string_view text, std::string_view tail) {
  const ColourScheme& c = program.colours;
  program.console.SetColours(c.text_foreground, c.screen_background);
  program.console.MoveCursor(kMessageRow, 1);
  program.console.Write(text);
  WriteEscKey(program.console, program.colours, c.text_foreground);
  program.console.WriteLine(tail);
  WaitForKeyCode(program.keys(), kEscKey);
  ClearRows(program.console, kMessageRow, kMessageRow, c.screen_background);
}

// The manual file is closed and the job ended before the message: a
// printer already holds everything the job will send, and a print spooler
// drops a job it has not been sent, or cancels the job it is printing.
void AbortPrinting(Program& program) {
  program.files.CloseFile(kManualFile);
  program.printer.Abort();
  const ColourScheme& c = program.colours;
  ClearRows(program.console, 1, 1, c.bar_background);
  program.console.SetColours(c.text_foreground, c.screen_background);
  ClearRows(program.console, kPanel.top, kPanel.bottom + 1, c.screen_background);
  ShowMessageUntilEsc(program, "Print job aborted.  Wait for printing to stop...press <", ">...");
}

// A job a print spooler has whole and has started printing cannot be
// paused: no pause is shown that would not pause.
void RefusePause(Program& program) {
  ErrorTone(program.speaker);
  const ColourScheme& c = program.colours;
  program.console.SetColours(c.text_foreground, c.screen_background);
  program.console.WriteAt(kMessageRow, 1, kPauseRefused);
  program.console.SetColours(c.bar_foreground, c.bar_background);
}

// The printer gets everything held back before the pause message shows; a
// job the spooler has whole is held until Esc, if it has not started.
void PausePrinting(Program& program) {
  program.printer.Flush();
  const JobPause pause = program.printer.HoldJob();
  if (pause == JobPause::kPrinting) return RefusePause(program);
  program.console.SetColours(program.colours.bar_foreground, program.colours.bar_background);
  RemoveBarAndPanel(program);
  ShowMessageUntilEsc(program, "Wait for printing to stop...press <", "> to resume printing...");
  if (pause == JobPause::kHeld) program.printer.ResumeJob();
  ShowPrintingPanel(program, program.print_job);
}

std::string Counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// `text` in the middle of a row of the panel's width.
std::string Centred(const std::string& text) {
  const std::size_t width = kPanelEdge.size();
  const std::string cut = text.substr(0, width);
  const std::size_t left = (width - cut.size()) / 2;
  return std::string(left, ' ') + cut + std::string(width - left - cut.size(), ' ');
}

}  // namespace

std::string HandedJobText(const HandedJob& state) {
  switch (state.stage) {
    case HandedJob::Stage::kWaiting:
      if (state.jobs_ahead > 0)
        return "waiting: " + Counted(state.jobs_ahead, "job", "jobs") + " ahead";
      return "waiting for the printer";
    case HandedJob::Stage::kHeld:
      return "held by the spooler";
    case HandedJob::Stage::kPrinting:
      break;
  }
  if (state.pages_printed < 0) return "printing";
  const int page =
      state.pages > 0 ? std::min(state.pages_printed + 1, state.pages) : state.pages_printed + 1;
  return "printing page " + std::to_string(page) +
         (state.pages > 0 ? " of " + std::to_string(state.pages) : "");
}

void ShowHandedJobState(Program& program) {
  const std::optional<HandedJob> state = program.printer.HandedJobState();
  if (!state) return;
  const ColourScheme& c = program.colours;
  program.console.SetColours(c.banner_foreground, c.banner_background);
  program.console.WriteAt(kPanel.bottom, kPanel.left, Centred(HandedJobText(*state)));
  program.console.SetColours(c.bar_foreground, c.bar_background);
  program.console.Flush();
}

void ShowPrintingPanel(Program& program, PrintJob print_job) {
  const ColourScheme& c = program.colours;
  program.console.SetColours(c.bar_foreground, c.bar_background);
  if (print_job == PrintJob::kManual) {
    program.console.WriteAt(1, 1, kJobBar);
    program.console.SetForeground(c.key_foreground);
    program.console.WriteAt(1, 4, "A");
    program.console.WriteAt(1, 11, "P");
  } else {
    program.console.WriteAt(1, 1, kBlankBar);
  }
  program.console.SetColours(c.banner_foreground, c.banner_background);
  program.console.WriteAt(kPanel.top, kPanel.left, kPanelEdge);
  program.console.WriteAt(kPanel.top + 1, kPanel.left, kPanelMiddle);
  program.console.WriteAt(kPanel.bottom, kPanel.left, kPanelEdge);
  DrawShadow(program.console, kPanel, c.shadow_foreground, c.screen_background);
  program.console.SetColours(c.bar_foreground, c.bar_background);
  // The bar and panel are on view before the first printer step, which may
  // take long on a slow printer (the order form never reads the keyboard).
  program.console.Flush();
}

void StartPrintJob(Program& program, PrintJob print_job) {
  ClearRows(program.console, 10, 17, program.colours.screen_background);
  program.print_job = print_job;
  program.printer.NameJob(print_job == PrintJob::kManual ? "KORVEX manual" : "KORVEX order form");
  program.printer.TitleDocument(std::string(kFamilyName) + std::string(kEditionName) +
                                (print_job == PrintJob::kManual ? " user manual" : " order form"));
  ShowPrintingPanel(program, program.print_job);
}

PrintKeys CheckPrintKeys(Program& program) {
  // The screen is shown as it stands, so the bar and panel are seen while
  // the printer works; a screen that has not changed is not sent again.
  program.console.Flush();
  const std::string key = program.keyboard.Poll();
  if (key.empty()) return PrintKeys::kContinue;
  // An extended key arrives as a zero byte and its scan code.
  const std::string letter = key.size() == 1 ? UpperCase(key) : std::string();
  if (letter == "A") {
    AbortPrinting(program);
    return PrintKeys::kAbort;
  }
  if (letter == "P") {
    PausePrinting(program);
  } else {
    ErrorTone(program.speaker);
  }
  return PrintKeys::kContinue;
}

}  // namespace korvex
