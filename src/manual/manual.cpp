// Printing MANUAL.DAT: page headers, markers, page-full test and the closing block.
#include "manual/manual.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "app/program.h"
#include "product/product.h"
// The job arms its own error handlers, which in turn know the job's file
// and redraw its panel: manual and errors need each other here.
#include "errors/handlers.h"
#include "printjob/mailing_address.h"
#include "printjob/manual_file.h"
#include "printjob/print_progress.h"
#include "printjob/setup_screen.h"
#include "screen/centring.h"
#include "screen/primitives.h"

namespace korvex {
namespace {

constexpr std::string_view kSetUpTitle = " PRINT MANUAL ";
constexpr std::string_view kClosingRule =
    "__________________________________________________________";

constexpr int kLinesPerPage = 54;
// A line is read and printed in pieces of at most this many characters, so
// memory stays the same whatever the file holds, and keys and signals are
// seen between pieces. A line that fits is one piece and one step.
constexpr std::size_t kLinePiece = 64 * 1024;
// Every text line of the manual is printed after this indent.
constexpr std::string_view kIndent = "          ";
static_assert(kIndent.size() == 10);
const std::string kManualTitle = std::string(kFamilyName) + std::string(kEditionName);

// What one manual job keeps while it prints.
struct ManualJob {
  std::int64_t page_number = 1;
  int page_line = 1;  // the number the next text line gets on this page
};

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

void SendEmptyLine(Program& program) { program.printer.PrinterSend({}, true); }
void SendFormFeed(Program& program) { program.printer.PrinterSend({kFormFeed}, false); }

void StartNewPage(Program& program, ManualJob& job) {
  ++job.page_number;
  SendFormFeed(program);
  PrintPageHeader(program, kManualTitle, job.page_number);
  job.page_line = 1;
}

// The columns the line whose first piece is `first` takes, counted until
// they pass a printed line's width: the pieces after it are read ahead and
// the file goes back to where they start. nullopt when the user aborted.
std::optional<std::size_t> CountLineColumns(Program& program, std::string_view first) {
  Files& files = program.files;
  std::size_t columns = Printer::ColumnsTaken(first);
  const std::uint64_t rest = files.Position(kManualFile);
  for (bool line_ends = false; columns <= Printer::kLineWidth && !line_ends;) {
    if (CheckPrintKeys(program) == PrintKeys::kAbort) return std::nullopt;
    const LinePiece piece = files.ReadLinePiece(kManualFile, kLinePiece);
    columns += Printer::ColumnsTaken(piece.text);
    line_ends = piece.line_ends;
  }
  files.Seek(kManualFile, rest);
  return columns;
}

// A line longer than one piece goes out a piece per step, as one step with
// the whole line would print it, and keys are checked between pieces.
// False when the user aborted.
bool PrintLongLine(Program& program, const std::string& first) {
  const std::optional<std::size_t> columns = CountLineColumns(program, first);
  if (!columns) return false;
  program.printer.PrinterSendPiece({kIndent}, first, columns, false);
  for (;;) {
    if (CheckPrintKeys(program) == PrintKeys::kAbort) return false;
    const LinePiece piece = program.files.ReadLinePiece(kManualFile, kLinePiece);
    program.printer.PrinterSendPiece({}, piece.text, std::nullopt, piece.line_ends);
    if (piece.line_ends) return true;
  }
}

// Sends one line of the file, given its first piece, or drops an empty
// line at the top of a page. False when the user aborted.
bool PrintTextLine(Program& program, ManualJob& job, const LinePiece& head) {
  if (!head.line_ends) {
    if (!PrintLongLine(program, head.text)) return false;
  } else if (head.text.empty() && job.page_line == 1) {
    return true;
  } else {
    program.printer.PrinterSend({kIndent, head.text}, true);
  }
  ++job.page_line;
  return true;
}

// Copies the file to the printer; false when the user aborted.
bool PrintFileLines(Program& program, ManualJob& job) {
  Files& files = program.files;
  while (!files.AtEndOfFile(kManualFile)) {
    if (CheckPrintKeys(program) == PrintKeys::kAbort) return false;
    // The tests below need no more of the line than its first piece.
    const LinePiece head = files.ReadLinePiece(kManualFile, kLinePiece);
    const bool starts_new_page = IsSectionMarker(head.text) || IsScaleChartMarker(head.text);
    if (starts_new_page && job.page_line != 1) StartNewPage(program, job);
    if (!PrintTextLine(program, job, head)) return false;
    if (job.page_line > kLinesPerPage && !files.AtEndOfFile(kManualFile)) {
      StartNewPage(program, job);
    }
  }
  return true;
}

void PrintClosingBlock(Program& program) {
  SendEmptyLine(program);
  program.printer.PrinterSend({kIndent, kClosingRule}, true);
  SendEmptyLine(program);
  for (std::size_t line = 0; line < kMailingAddressLines; ++line) {
    program.printer.PrinterSend({kIndent, MailingAddressLine(line)}, true);
  }
  SendFormFeed(program);
  if (program.printer_kind == PrinterKind::kLaser) SendFormFeed(program);
}

// A missing file or an unready drive shows up before anything is printed.
void ProbeManualFile(Program& program) {
  ArmErrorHandler(program, ManualFileHandler);
  program.files.OpenForReading(kManualFile, kManualFileName);
  program.files.CloseFile(kManualFile);
}

}  // namespace

bool IsSectionMarker(std::string_view line) {
  return line.starts_with("SECTION") && (line.size() < 9 || line[8] != '1');
}

bool IsScaleChartMarker(std::string_view line) { return line.starts_with("SCALE CHART"); }

void PrintPageHeader(Program& program, std::string_view title, std::int64_t page_number) {
  const std::string number = std::to_string(page_number);
  const double half = static_cast<double>(title.size()) / 2.0;
  const double digits = static_cast<double>(number.size());
  const std::string before_title = Blanks(RoundHalfEven(40.0 - half));
  const std::string before_number = Blanks(RoundHalfEven(30.0 - (half + digits)));
  Printer& printer = program.printer;
  for (int i = 0; i < 3; ++i) SendEmptyLine(program);
  printer.PrinterSend({before_title, title, before_number, number}, true);
  printer.PrinterSend({Blanks(33), "--------------"}, true);
  printer.PrinterSend({Blanks(34), "Version ", kVersion}, true);
  for (int i = 0; i < 3; ++i) SendEmptyLine(program);
}

void PrintManual(Program& program) {
  if (PrintSetUpScreen(program, kSetUpTitle) == SetUpChoice::kExit) return;
  StartPrintJob(program, PrintJob::kManual);
  ManualJob job;
  ProbeManualFile(program);
  ArmErrorHandler(program, ManualPrinterHandler);
  PrintPageHeader(program, kManualTitle, job.page_number);
  program.files.OpenForReading(kManualFile, kManualFileName);
  if (!PrintFileLines(program, job)) return;
  program.files.CloseFile(kManualFile);
  PrintClosingBlock(program);
  // The printer gets the whole manual as one job. While a destination
  // finishes it (a print spooler's job), the panel shows how the job
  // stands, and A and P still work.
  program.printer.Release([&program] {
    ShowHandedJobState(program);
    CheckPrintKeys(program);
  });
  ClearRows(program.console, 1, 1, program.colours.bar_background);
  // Row 3 may say that a pause was refused while the spooler printed.
  ClearRows(program.console, 3, 3, program.colours.screen_background);
  ClearRows(program.console, 12, 15, program.colours.screen_background);
}

}  // namespace korvex
