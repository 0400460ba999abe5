// Tests of the error handlers and their screens.
#include "errors/handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "printjob/print_progress.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::DumpScreen;
using testing::KeyScriptExhausted;
using testing::RowText;
using testing::TestMachine;

// Where the failure comes from: a printer step, the opening of a file, or
// the reading of a line.
enum class Source { kPrinter, kFileOpen, kFileRead };

// The Escape key as the keyboard script types it. Esc dismisses a suspended screen.
const std::string kEsc = "\x1b";

std::string Repeat(std::string_view glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// The expected row 4 of the status box: 80 horizontal box-drawing glyphs, in the UTF-8 form that
// RowText returns.
const std::string kRule = Repeat("\u2500", 80);

// The number of characters of a UTF-8 text.
std::size_t Utf8Length(const std::string& text) {
  std::size_t length = 0;
  for (const char ch : text) length += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
  return length;
}

// Fills the eleven entries the screens may name, padded to 31 as a loaded table would hold them.
// All other entries stay empty.
void GiveNames(Program& program) {
  for (const auto& [number, name] :
       std::vector<std::pair<int, std::string>>{{24, "Device timeout"},
                                                {25, "Device fault"},
                                                {27, "Out of paper"},
                                                {53, "File not found"},
                                                {57, "Device I/O error"},
                                                {68, "Device unavailable"},
                                                {70, "Permission denied"},
                                                {71, "Disk not ready"},
                                                {72, "Disk-media error"},
                                                {75, "Path/File access error"},
                                                {76, "Path not found"}}) {
    std::string entry = name;
    entry.resize(31, ' ');
    program.error_names[static_cast<std::size_t>(number)] = entry;
  }
}

// Arms `handler` and runs one step that fails once with `number`.
void FailOnce(TestMachine& rig, ErrorHandler handler, int number, Source source) {
  // The file exists, so an open or read that fails once can succeed when the handler retries it.
  rig.file_system.files["MANUAL.DAT"] = "first line\r\nsecond line\r\n";
  // The handler must be armed before the failing step, or the failure would not reach it.
  ArmErrorHandler(rig.program, handler);
  switch (source) {
    case Source::kPrinter:
      // Only the first printer step fails, so a retried send succeeds.
      rig.printer_device.FailStep(1, number);
      rig.program.printer.PrinterSend({"line"}, true);
      break;
    case Source::kFileOpen:
      // Only the next open fails, so a retried open succeeds.
      rig.file_system.next_open_failures.push_back(number);
      rig.program.files.OpenForReading(1, "MANUAL.DAT");
      break;
    case Source::kFileRead:
      // The open succeeds first, and reads fail only from here on, so just ReadLine reaches the
      // handler.
      rig.program.files.OpenForReading(1, "MANUAL.DAT");
      rig.file_system.read_failures["MANUAL.DAT"] = number;
      rig.program.files.ReadLine(1);
      break;
  }
}

// Text of a screen row as glyphs, for a rig's console.
std::string Row(const TestMachine& rig, int row) { return RowText(rig.console.screen(), row); }

// The error screens by the start of their rows 1, 3 and 5.
struct ScreenStart {
  std::string status;
  std::string cause;
  std::string row5;
};

// "Run aborted" screens end the run. "Run suspended" screens wait for Esc and then retry the step,
// as the dispatch cases show.
const ScreenStart kUndetermined{"Run aborted", "Undetermined", "Record the above error code"};
const ScreenStart kWrongDirectory{"Run aborted", "Attempt to run KORVEX from the wrong directory",
                                  "KORVEX couldn't find ERRORS.DAT"};
const ScreenStart kWrongDiskette{"Run suspended", "Wrong diskette in drive",
                                 "The file MANUAL.DAT should have been found"};
const ScreenStart kDriveDoor{"Run suspended", "Diskette not inserted properly or drive door open",
                             "Insert diskette properly or close drive door"};
const ScreenStart kManualPrinterFault{"Run suspended", "Printer off, off line or out of paper",
                                      "Manual may not print completely"};
const ScreenStart kManualOutOfPaper{"Run aborted", "Printer out of paper",
                                    "KORVEX aborts if printer runs out of paper"};
const ScreenStart kOrderFormPrinterFault{"Run suspended", "Printer off, off line or out of paper",
                                         "Attend to printer, then press <Esc>..."};
const ScreenStart kOrderFormStopped{"Run aborted", "Printer off, off line or out of paper",
                                    "KORVEX aborts if printer is switched off"};

// Checks only the starts of rows 2, 3 and 5, because the cause and the row 5 text can run on or
// wrap.
void ExpectScreen(const TestMachine& rig, const ScreenStart& screen, int number) {
  // 17 characters of label plus 63 makes 80, so row 1 must hold the status and then nothing but
  // blanks.
  EXPECT_EQ(Row(rig, 1),
            "STATUS         : " + screen.status + std::string(63 - screen.status.size(), ' '));
  // The blank after the number separates it from anything that follows, such as a name in
  // brackets.
  EXPECT_EQ(Row(rig, 2).substr(0, 20), "ERROR CODE     : " + std::to_string(number) + " ");
  EXPECT_EQ(Row(rig, 3).substr(0, 17 + screen.cause.size()), "PROBABLE CAUSE : " + screen.cause);
  EXPECT_EQ(Row(rig, 5).substr(0, screen.row5.size()), screen.row5);
}

// What a handler does after its screen: retry the failed step once Esc is pressed, or end the run.
enum class Then { kRetry, kEnd };

struct DispatchCase {
  std::string label;
  ErrorHandler handler;
  int number;
  Source source;
  ScreenStart screen;
  Then then;
};
void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.label; }

// The same number can lead to different screens depending on the handler. For example, 53 gives
// the wrong-directory screen under ErrorTableHandler, the wrong-diskette screen under
// ManualFileHandler, and the undetermined screen under GeneralErrorHandler and
// ManualPrinterHandler.
std::vector<DispatchCase> DispatchCases() {
  const auto printer = Source::kPrinter;
  const auto open = Source::kFileOpen;
  const auto read = Source::kFileRead;
  const auto retry = Then::kRetry;
  const auto end = Then::kEnd;
  return {
      {"TableMissing", ErrorTableHandler, 53, open, kWrongDirectory, end},
      {"TableDriveNotReady", ErrorTableHandler, 71, open, kUndetermined, end},
      {"TableMediaError", ErrorTableHandler, 72, read, kUndetermined, end},
      {"TableDeviceIoError", ErrorTableHandler, 57, read, kUndetermined, end},
      {"GeneralFileNotFound", GeneralErrorHandler, 53, open, kUndetermined, end},
      {"GeneralDeviceFault", GeneralErrorHandler, 25, printer, kUndetermined, end},
      {"ManualFileMissing", ManualFileHandler, 53, open, kWrongDiskette, retry},
      {"ManualFileDeviceIoError", ManualFileHandler, 57, open, kDriveDoor, retry},
      {"ManualFileDiskNotReady", ManualFileHandler, 71, open, kDriveDoor, retry},
      {"ManualFilePermissionDenied", ManualFileHandler, 70, open, kUndetermined, end},
      {"ManualFileMediaError", ManualFileHandler, 72, open, kUndetermined, end},
      {"ManualFileAccessError", ManualFileHandler, 75, open, kUndetermined, end},
      {"ManualFilePathNotFound", ManualFileHandler, 76, open, kUndetermined, end},
      {"ManualPrinterDeviceFault", ManualPrinterHandler, 25, printer, kManualPrinterFault, retry},
      {"ManualPrinterOutOfPaper", ManualPrinterHandler, 27, printer, kManualOutOfPaper, end},
      {"ManualPrinterTimeout", ManualPrinterHandler, 24, printer, kUndetermined, end},
      {"ManualPrinterIoError", ManualPrinterHandler, 57, printer, kUndetermined, end},
      {"ManualPrinterUnavailable", ManualPrinterHandler, 68, printer, kUndetermined, end},
      {"ManualPrinterFileMissing", ManualPrinterHandler, 53, open, kUndetermined, end},
      {"ManualPrinterDiskNotReady", ManualPrinterHandler, 71, read, kUndetermined, end},
      {"StartDeviceFault", OrderFormStartHandler, 25, printer, kOrderFormPrinterFault, retry},
      {"StartOutOfPaper", OrderFormStartHandler, 27, printer, kOrderFormPrinterFault, retry},
      {"StartTimeout", OrderFormStartHandler, 24, printer, kUndetermined, end},
      {"StartUnavailable", OrderFormStartHandler, 68, printer, kUndetermined, end},
      {"OrderFormDeviceFault", OrderFormHandler, 25, printer, kOrderFormStopped, end},
      {"OrderFormOutOfPaper", OrderFormHandler, 27, printer, kOrderFormStopped, end},
      {"OrderFormTimeout", OrderFormHandler, 24, printer, kUndetermined, end},
      {"OrderFormIoError", OrderFormHandler, 57, printer, kUndetermined, end},
  };
}

class HandlerDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(HandlerDispatchTest, ShowsItsScreenThenRetriesOrEnds) {
  const DispatchCase& c = GetParam();
  TestMachine rig;
  GiveNames(rig.program);
  // The order-form job is set for every case, so the suspended screens have a print job to redraw.
  rig.program.print_job = PrintJob::kOrderForm;
  // Esc is typed before the failure, so a waiting screen finds it at once.
  rig.keyboard.Type(kEsc);
  if (c.then == Then::kEnd) {
    try {
      FailOnce(rig, c.handler, c.number, c.source);
      // Reaching this line means the failing step returned instead of ending the run.
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, kEndedByError) << "a run ended by an error screen is a failed run";
    }
    ExpectScreen(rig, c.screen, c.number);
    // The Esc typed in advance is still pending, so an ending screen never read a key.
    EXPECT_EQ(rig.keyboard.pending(), 1u) << "no key is awaited";
    EXPECT_EQ(rig.ends, 1);
    // Row 1 must use one colour pair across all 80 columns, with the values given.
    EXPECT_EQ(testing::RowForegrounds(rig.console.screen(), 1), std::string(80, '7'));
    EXPECT_EQ(testing::RowBackgrounds(rig.console.screen(), 1), std::string(80, '0'));
  } else {
    // Without a key the screen stays up, waiting.
    {
      // A second machine with no keys typed: the screen draws, then its wait for a key runs out of
      // script, which shows that it waits.
      TestMachine waiting;
      GiveNames(waiting.program);
      EXPECT_THROW(FailOnce(waiting, c.handler, c.number, c.source), KeyScriptExhausted);
      ExpectScreen(waiting, c.screen, c.number);
    }
    // With Esc available, the handler retries the step, and the retry succeeds because the failure
    // was queued once.
    EXPECT_NO_THROW(FailOnce(rig, c.handler, c.number, c.source));
    EXPECT_EQ(rig.keyboard.pending(), 0u);
    EXPECT_EQ(rig.ends, 0);
    // A successful retry clears the trapped error number back to 0.
    EXPECT_EQ(rig.trap.CurrentErrorNumber(), 0);
    if (c.source == Source::kPrinter) {
      // The line is sent once, on the retry, ending in CR LF.
      EXPECT_EQ(rig.printer_device.Output(), "line\r\n");
    } else {
      EXPECT_TRUE(rig.files.IsOpen(1));
    }
  }
  // Both paths ring the bell exactly once for the single screen shown.
  EXPECT_EQ(rig.speaker.Bells(), 1);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerDispatchTest, ::testing::ValuesIn(DispatchCases()),
                         [](const auto& test_case) { return test_case.param.label; });

// Each screen as it stands on the in-memory screen, compared with a golden
// checked by eye: rows, texts, where the pieces wrap, colours.
struct GoldenCase {
  std::string label;
  ErrorHandler handler;
  int number;
  Source source;
  bool colour_display;
  int cursor_row;  // below the screen's last line (and the empty line of an end)
};
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.label; }

class ErrorScreenGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ErrorScreenGoldenTest, MatchesGolden) {
  const GoldenCase& c = GetParam();
  TestMachine rig;
  rig.program.colour_display = c.colour_display;
  // The colour scheme must follow the display kind, so the monochrome golden differs from the
  // colour ones.
  rig.program.colours = ChooseColourScheme(rig.program.colour_display);
  GiveNames(rig.program);
  // Suspended screens wait for a key and ending screens end the run. Either way the screen is
  // already drawn, so both outcomes are accepted.
  try {
    FailOnce(rig, c.handler, c.number, c.source);
    ADD_FAILURE() << "the handler neither waited nor ended the program";
  } catch (const KeyScriptExhausted&) {
  } catch (const ProgramEnd&) {
  }
  testing::ExpectMatchesGolden(DumpScreen(rig.console.screen()),
                               "tests/errors/golden/" + c.label + ".txt");
  EXPECT_EQ(rig.console.row(), c.cursor_row);
  // Every screen leaves the cursor in column 1.
  EXPECT_EQ(rig.console.column(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ErrorScreenGoldenTest,
    ::testing::Values(
        GoldenCase{"wrong_diskette", ManualFileHandler, 53, Source::kFileOpen, true, 8},
        GoldenCase{"drive_door", ManualFileHandler, 71, Source::kFileOpen, true, 6},
        GoldenCase{"drive_door_monochrome", ManualFileHandler, 57, Source::kFileOpen, false, 6},
        GoldenCase{"manual_printer_fault", ManualPrinterHandler, 25, Source::kPrinter, true, 8},
        GoldenCase{"manual_out_of_paper", ManualPrinterHandler, 27, Source::kPrinter, true, 8},
        GoldenCase{"order_form_printer_fault", OrderFormStartHandler, 27, Source::kPrinter, true,
                   6},
        GoldenCase{"order_form_stopped", OrderFormHandler, 25, Source::kPrinter, true, 8},
        GoldenCase{"undetermined", OrderFormHandler, 24, Source::kPrinter, true, 8}),
    [](const auto& test_case) { return test_case.param.label; });

// The screen a job shows while it prints, drawn on a cleared screen: what a
// suspended screen must leave behind after Esc.
ScreenBuffer PrintingScreen(const Program& like, PrintJob print_job, int* foreground,
                            int* background) {
  // Draws the job's printing panel on a fresh machine with the same colours. The colours the panel
  // leaves set are returned through the pointers, because a redraw must restore those too.
  testing::TestMachine reference;
  reference.program.colours = like.colours;
  reference.console.SetColours(like.colours.text_foreground, like.colours.screen_background);
  reference.console.ClearScreen();
  // The panel as the job shows it while printing: the state a suspended screen must restore.
  ShowPrintingPanel(reference.program, print_job);
  *foreground = reference.console.foreground();
  *background = reference.console.background();
  return reference.console.screen();
}

struct SuspendedCase {
  std::string label;
  ErrorHandler handler;
  int number;
  Source source;
  PrintJob print_job;
};
void PrintTo(const SuspendedCase& c, std::ostream* out) { *out << c.label; }

class SuspendedScreenEscTest : public ::testing::TestWithParam<SuspendedCase> {};

TEST_P(SuspendedScreenEscTest, ClearsItsRowsRedrawsTheJobScreenAndRetries) {
  const SuspendedCase& c = GetParam();
  TestMachine rig;
  rig.program.print_job = c.print_job;
  // Three keys that are not Esc come before Esc, so the screen must ignore them and keep waiting.
  rig.keyboard.Type({"a", "x", testing::ScriptedKeyboard::Extended(59), kEsc});
  FailOnce(rig, c.handler, c.number, c.source);
  // One error tone for each of the three keys that are not Esc.
  EXPECT_EQ(rig.speaker.ErrorTones(), 3) << "keys other than Esc";
  int foreground = 0;
  int background = 0;
  const ScreenBuffer expected = PrintingScreen(rig.program, c.print_job, &foreground, &background);
  // The whole screen must equal the reference, so every error row was cleared and the panel
  // redrawn exactly.
  EXPECT_EQ(DumpScreen(rig.console.screen()), DumpScreen(expected));
  EXPECT_EQ(rig.console.foreground(), foreground);
  EXPECT_EQ(rig.console.background(), background);
  EXPECT_NE(Row(rig, 13).find("Printing, please wait..."), std::string::npos);
  // The retry keeps the job it was running.
  EXPECT_EQ(rig.program.print_job, c.print_job);
}

INSTANTIATE_TEST_SUITE_P(Screens, SuspendedScreenEscTest,
                         ::testing::Values(SuspendedCase{"WrongDiskette", ManualFileHandler, 53,
                                                         Source::kFileOpen, PrintJob::kManual},
                                           SuspendedCase{"DriveDoor", ManualFileHandler, 71,
                                                         Source::kFileOpen, PrintJob::kManual},
                                           SuspendedCase{"ManualPrinterFault", ManualPrinterHandler,
                                                         25, Source::kPrinter, PrintJob::kManual},
                                           SuspendedCase{"OrderFormPrinterFault",
                                                         OrderFormStartHandler, 25,
                                                         Source::kPrinter, PrintJob::kOrderForm}),
                         [](const auto& test_case) { return test_case.param.label; });

// Steps 1 to 3 fail and step 4 succeeds. Each failure shows the screen again (3 bells), and each
// Esc retries, for 4 attempts. The two pieces are printed once, joined into one line with CR LF.
TEST(SuspendedScreenTest, SameFailureAgainShowsTheScreenAgainUntilTheStepSucceeds) {
  TestMachine rig;
  rig.program.print_job = PrintJob::kManual;
  rig.printer_device.FailStep(1, kDeviceFault);
  rig.printer_device.FailStep(2, kDeviceFault);
  rig.printer_device.FailStep(3, kDeviceFault);
  rig.keyboard.Type({kEsc, kEsc, kEsc});
  ArmErrorHandler(rig.program, ManualPrinterHandler);
  rig.program.printer.PrinterSend({"          ", "text"}, true);
  EXPECT_EQ(rig.speaker.Bells(), 3);
  EXPECT_EQ(rig.printer_device.attempts, 4);
  EXPECT_EQ(rig.printer_device.Output(), "          text\r\n");
}

// The first open fails and shows the drive-door screen, and Esc retries it. The retry fails with
// another number, which brings up the wrong-diskette screen rather than repeating the first one.
// That screen then waits with no key left.
TEST(SuspendedScreenTest, AnotherNumberOnTheRetryIsDecidedAfresh) {
  TestMachine rig;
  rig.file_system.files["MANUAL.DAT"] = "text\r\n";
  rig.file_system.next_open_failures = {kDiskNotReady, kFileNotFound};
  rig.keyboard.Type(kEsc);
  ArmErrorHandler(rig.program, ManualFileHandler);
  EXPECT_THROW(rig.program.files.OpenForReading(1, "MANUAL.DAT"), KeyScriptExhausted);
  ExpectScreen(rig, kWrongDiskette, 53);

  // With another Esc, the retry finds the failure queue empty and opens the file.
  rig.keyboard.Type(kEsc);
  rig.printer_device.FailStep(1, kDeviceTimeout);  // untouched: handlers print nothing
  EXPECT_NO_THROW(rig.program.files.OpenForReading(1, "MANUAL.DAT"));
  EXPECT_TRUE(rig.files.IsOpen(1));
  EXPECT_EQ(rig.printer_device.attempts, 0);
}

// The failing open targets channel 3. The screen closes channel 1 but leaves channel 2 open.
TEST(WrongDisketteScreenTest, ClosesTheManualFileBeforeDrawing) {
  TestMachine rig;
  rig.file_system.files["MANUAL.DAT"] = "text\r\n";
  rig.program.files.OpenForReading(1, "MANUAL.DAT");
  rig.program.files.OpenForReading(2, "MANUAL.DAT");
  ArmErrorHandler(rig.program, ManualFileHandler);
  rig.file_system.next_open_failures = {kFileNotFound};
  EXPECT_THROW(rig.program.files.OpenForReading(3, "MANUAL.DAT"), KeyScriptExhausted);
  EXPECT_FALSE(rig.files.IsOpen(1));
  EXPECT_TRUE(rig.files.IsOpen(2));
}

// Called directly, outside any failure: it closes every file channel and the printer, but leaves
// ending the run to its caller.
TEST(UndeterminedErrorScreenTest, ClosesAllFilesAndThePrinterAndReturns) {
  TestMachine rig;
  GiveNames(rig.program);
  rig.file_system.files["MANUAL.DAT"] = "text\r\n";
  rig.program.files.OpenForReading(1, "MANUAL.DAT");
  rig.program.files.OpenForReading(2, "MANUAL.DAT");
  rig.console.SetColours(14, 1);
  UndeterminedErrorScreen(rig.program);
  EXPECT_FALSE(rig.files.IsOpen(1));
  EXPECT_FALSE(rig.files.IsOpen(2));
  EXPECT_EQ(rig.printer_device.closes, 1);
  EXPECT_EQ(rig.ends, 0) << "the caller ends the program";
  // Rows 5 and 6 carry text and row 7 is blank, so the cursor rests on row 8.
  EXPECT_EQ(rig.console.row(), 8);
  EXPECT_EQ(Row(rig, 5),
            "Record the above error code and please contact BORNAVE SOFTWARE.                ");
  EXPECT_EQ(Row(rig, 6),
            "List the precise circumstances under which the error occurred.                  ");
  EXPECT_EQ(Row(rig, 7), std::string(80, ' '));
}

// Row 2 of the status box for the entries the table can hold.
struct NameCase {
  std::string label;
  int number;
  std::string entry;  // stored at `number` when it is inside the table
  std::string row2;   // up to the last character written, as glyphs
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class StatusBoxNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(StatusBoxNameTest, ShowsTheNameWithoutItsPaddingOrNothing) {
  const NameCase& c = GetParam();
  TestMachine rig;
  // Every entry holds a name, so a number looked up where it must not be
  // shows one.
  for (std::string& entry : rig.program.error_names) entry = "Wrong entry" + std::string(20, ' ');
  // Numbers outside 0 to kErrorNameCount - 1 have no entry to set. If such a number were looked up
  // anyway, one of the "Wrong entry" names would show.
  if (c.number >= 0 && c.number < kErrorNameCount) {
    rig.program.error_names[static_cast<std::size_t>(c.number)] = c.entry;
  }
  // The handler draws only the status box and retries, so row 2 reflects nothing but the name
  // lookup.
  rig.trap.ArmErrorHandler("status box", [&rig] {
    StatusBox(rig.program, "Run suspended", "Cause");
    rig.trap.RetryFailedStep();
  });
  bool failed = false;
  // Raises the number only on the first run, so the retry ends the step.
  rig.trap.RunStep([&] {
    if (!failed) {
      failed = true;
      RaiseError(c.number);
    }
  });
  const std::string row2 = Row(rig, 2);
  // Row 2 is padded to 80 characters, not bytes, because the expected text may hold multi-byte
  // glyphs.
  EXPECT_EQ(row2, c.row2 + std::string(80 - Utf8Length(c.row2), ' '));
  EXPECT_EQ(Row(rig, 4), kRule);
  EXPECT_EQ(rig.speaker.Bells(), 1);
}

// Only trailing blanks are trimmed. Inner blanks stay, and control bytes stay and show as glyphs.
// A 31-character name has no padding to trim. An all-blank entry gives "()", while an empty entry
// or a number outside the table gives no brackets. A negative number puts its minus sign where the
// blank before the digits would be, as in ":-1".
INSTANTIATE_TEST_SUITE_P(
    Names, StatusBoxNameTest,
    ::testing::Values(NameCase{"PaddedName", 53, "File not found                 ",
                               "ERROR CODE     : 53 (File not found)"},
                      NameCase{"InnerBlanksStay", 75, "Path/File  access   error      ",
                               "ERROR CODE     : 75 (Path/File  access   error)"},
                      NameCase{"OnlyBlanksAreTrimmed", 70, "Denied\t\x01" + std::string(23, ' '),
                               "ERROR CODE     : 70 (Denied\u25cb\u263a)"},
                      NameCase{"FullLengthName", 68, "Device unavailable for printing",
                               "ERROR CODE     : 68 (Device unavailable for printing)"},
                      NameCase{"AllBlanks", 53, std::string(31, ' '), "ERROR CODE     : 53 ()"},
                      NameCase{"EmptyEntry", 24, "", "ERROR CODE     : 24"},
                      NameCase{"LastEntry", 76, "Path not found",
                               "ERROR CODE     : 76 (Path not found)"},
                      NameCase{"PastTheTable", 77, "", "ERROR CODE     : 77"},
                      NameCase{"FarPastTheTable", 32767, "", "ERROR CODE     : 32767"},
                      NameCase{"Negative", -1, "", "ERROR CODE     :-1"}),
    [](const auto& test_case) { return test_case.param.label; });

}  // namespace
}  // namespace korvex
