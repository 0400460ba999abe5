// Tests of the manual job: steps, retries, pause and abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manual/manual.h"
#include "platform/printer.h"
#include "printed_pages.h"
#include "printjob/manual_file.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::ClosingBlock;
using testing::KeyScriptExhausted;
using testing::NewPage;
using testing::NumberedLines;
using testing::NumberedTextLines;
using testing::PageHeader;
using testing::TestMachine;
using testing::TextLine;

const std::string kEsc = "\x1b";
const std::string kNoKey;  // an empty poll: no key waiting for that line

// 60 lines: page 1 full, 6 lines on page 2.
const std::string kFile = NumberedLines(1, 60);
const std::string kWholeJob = PageHeader(1) + NumberedTextLines(1, 54) + NewPage(2) +
                              NumberedTextLines(55, 60) + ClosingBlock(false);

void LoadManual(TestMachine& m, const std::string& file = kFile) {
  m.file_system.files[kManualFileName] = file;
}

// Types the set-up keys, then `before` empty polls, then `keys`.
void TypeJobKeys(TestMachine& m, int before, std::initializer_list<std::string> keys) {
  m.keyboard.Type({"O", "P"});
  for (int i = 0; i < before; ++i) m.keyboard.Type(kNoKey);
  m.keyboard.Type(keys);
}

TEST(ManualJobTest, ExitAtSetUpOpensNoFileAndSendsNothing) {
  TestMachine m;
  LoadManual(m);
  m.keyboard.Type({"L", "X"});
  PrintManual(m.program);
  EXPECT_EQ(m.file_system.opens, 0);
  EXPECT_EQ(m.printer_device.attempts, 0);
  EXPECT_EQ(m.printer_device.releases, 0);
  EXPECT_EQ(m.program.printer_kind, PrinterKind::kLaser);
  // The next showing starts afresh: this time the manual prints.
  m.keyboard.Type({"O", "P"});
  PrintManual(m.program);
  EXPECT_EQ(m.printer_device.Output(), kWholeJob);
}

TEST(ManualJobTest, ProbesTheFileThenPrintsReleasesAndTidiesTheScreen) {
  TestMachine m;
  LoadManual(m);
  m.keyboard.Type({"O", "P"});
  PrintManual(m.program);
  EXPECT_EQ(m.printer_device.Output(), kWholeJob);
  EXPECT_EQ(m.file_system.opens, 2);  // the probe, then the reading
  EXPECT_FALSE(m.files.IsOpen(kManualFile));
  EXPECT_EQ(m.printer_device.releases, 1);
  EXPECT_EQ(m.program.print_job, PrintJob::kManual);
  // One poll per line read, none while headers or the closing block go out.
  EXPECT_EQ(m.keyboard.polls(), 2 + 60);
  const ScreenBuffer& screen = m.console.screen();
  const ColourScheme& c = m.program.colours;
  testing::ExpectRowsBlank(screen, 1, 1, c.bar_background);
  testing::ExpectRowsBlank(screen, 12, 15, c.screen_background);
}

TEST(ManualJobTest, ScreenWhilePrinting) {
  testing::TestMachine rig;
  rig.file_system.files[kManualFileName] = kFile;
  rig.keyboard.Type({"O", "P"});
  std::string screen_at_first_line;
  rig.keyboard.before_poll = [&](int poll) {
    if (poll == 3) screen_at_first_line = testing::DumpScreen(rig.console.screen());
  };
  PrintManual(rig.program);
  testing::ExpectMatchesGolden(screen_at_first_line, "tests/manual/golden/printing_screen.txt");
}

// The probe opens the file under the manual-file handler; everything after
// it runs under the manual-printer handler.
TEST(ManualJobTest, ProbeRunsUnderTheFileHandlerAndTheRestUnderThePrinterHandler) {
  testing::TestMachine rig;
  rig.file_system.files[kManualFileName] = kFile;
  rig.keyboard.Type({"O", "P"});
  PrintManual(rig.program);
  EXPECT_EQ(rig.file_system.handlers_at_open,
            (std::vector<std::string>{"ManualFileHandler", "ManualPrinterHandler"}));
  EXPECT_EQ(rig.printer_device.Output(), kWholeJob);
}

TEST(ManualJobTest, FailedProbeSendsNothing) {
  TestMachine m;
  LoadManual(m);
  m.file_system.open_failures[kManualFileName] = 70;  // ends the program
  m.keyboard.Type({"O", "P"});
  EXPECT_THROW(PrintManual(m.program), ProgramEnd);
  EXPECT_EQ(m.printer_device.attempts, 0);
  EXPECT_EQ(m.trap.armed_handler_name(), "ManualFileHandler");
}

// Counts what reaches the terminal and keeps the last screen shown.
class CountingDisplay : public Display {
 public:
  void Present(const ScreenBuffer& screen) override {
    ++presents;
    shown = testing::DumpScreen(screen);
  }
  int presents = 0;
  std::string shown;
};

// The printing screen is shown before the first line is read; lines that
// change nothing on the screen send nothing to the terminal.
TEST(ManualJobTest, ShowsThePrintingScreenOnceWhileLinesPrint) {
  testing::TestMachine rig;
  CountingDisplay display;
  rig.console.set_display(&display);
  rig.file_system.files[kManualFileName] = kFile;
  rig.keyboard.Type({"O", "P"});
  int presents_at_first_line = 0;
  std::string shown_at_first_line;
  rig.keyboard.before_poll = [&](int poll) {
    if (poll != 3) return;
    presents_at_first_line = display.presents;
    shown_at_first_line = display.shown;
  };
  PrintManual(rig.program);
  EXPECT_EQ(presents_at_first_line, 1);
  testing::ExpectMatchesGolden(shown_at_first_line, "tests/manual/golden/printing_screen.txt");
  EXPECT_EQ(display.presents, 1);
}

// Every printer step belongs to the manual-printer handler: a text line is
// one step (indent, line and line end), each header line and each line of
// the closing block is one, and a form feed is one.
TEST(ManualJobTest, EachPrinterStepIsOneLineUnderTheManualPrinterHandler) {
  TestMachine m;
  LoadManual(m, "one\r\n\r\ntwo\r\n");
  m.keyboard.Type({"L", "P"});
  PrintManual(m.program);
  std::vector<std::string> expected = {"\r\n", "\r\n", "\r\n"};
  const std::string header = PageHeader(1);
  std::size_t start = 6;
  for (int i = 0; i < 3; ++i) {
    const std::size_t end = header.find("\r\n", start) + 2;
    expected.push_back(header.substr(start, end - start));
    start = end;
  }
  for (const char* line : {"", "", "", "          one\r\n", "          \r\n", "          two\r\n",
                           "", "          " /* rule */, "", "          BORNAVE SOFTWARE\r\n",
                           "          P.O. Box 2207   \r\n", "          Kamloops, BC    \r\n",
                           "          Canada  V2C 5N6 \r\n", "\f", "\f"}) {
    expected.push_back(*line == '\0' ? "\r\n" : line);
  }
  expected[13] = "          " + std::string(58, '_') + "\r\n";
  std::vector<std::string> actual;
  for (const auto& step : m.printer_device.steps) {
    actual.push_back(step.bytes);
    EXPECT_EQ(step.handler, "ManualPrinterHandler");
  }
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(m.trap.armed_handler_name(), "ManualPrinterHandler");
}

TEST(ManualJobTest, AbortStopsAtOnceWithoutFormFeedOrClosingBlock) {
  TestMachine m;
  LoadManual(m);
  TypeJobKeys(m, 5, {"a", "x", kEsc});
  PrintManual(m.program);
  EXPECT_EQ(m.printer_device.Output(), PageHeader(1) + NumberedTextLines(1, 5));
  EXPECT_EQ(m.speaker.ErrorTones(), 1);
  EXPECT_EQ(m.keyboard.pending(), 0U);
  EXPECT_FALSE(m.files.IsOpen(kManualFile));
  EXPECT_EQ(m.printer_device.releases, 1);
  EXPECT_EQ(testing::RowText(m.console.screen(), 3), std::string(80, ' '));
  // The next job starts again from page 1.
  m.keyboard.Type({"O", "P"});
  PrintManual(m.program);
  EXPECT_EQ(m.printer_device.Output(), PageHeader(1) + NumberedTextLines(1, 5) + kWholeJob);
  EXPECT_EQ(m.printer_device.releases, 2);
}

TEST(ManualJobTest, AbortOnTheFirstLineOfPage2) {
  TestMachine m;
  LoadManual(m);
  TypeJobKeys(m, 54, {"A", kEsc});
  PrintManual(m.program);
  EXPECT_EQ(m.printer_device.Output(), PageHeader(1) + NumberedTextLines(1, 54) + NewPage(2));
}

TEST(ManualJobTest, PauseLosesNoLineAndRepeatsNone) {
  for (const int before : {0, 30, 53, 54, 59}) {
    SCOPED_TRACE(before);
    TestMachine m;
    LoadManual(m);
    TypeJobKeys(m, before, {"p", "q", kEsc});
    PrintManual(m.program);
    EXPECT_EQ(m.printer_device.Output(), kWholeJob);
    EXPECT_EQ(m.speaker.ErrorTones(), 1);
    EXPECT_EQ(m.keyboard.pending(), 0U);
  }
}

// Keys typed ahead are taken one per line; keys behind a P meet the wait
// for Esc.
TEST(ManualJobTest, KeysTypedAheadAreTakenOnePerLine) {
  TestMachine m;
  LoadManual(m);
  TypeJobKeys(m, 0, {"x", "p", "z", "a", kEsc, testing::ScriptedKeyboard::Extended(59), "a", kEsc});
  PrintManual(m.program);
  // Line 1 after X, line 2 after the pause (Z and A sound the tone while
  // paused), line 3 after F1, then the abort before line 4.
  EXPECT_EQ(m.printer_device.Output(), PageHeader(1) + NumberedTextLines(1, 3));
  EXPECT_EQ(m.speaker.ErrorTones(), 4);
  EXPECT_EQ(m.keyboard.pending(), 0U);
}

// A stand-in for the manual-printer handler that retries at once, armed
// under its name once the job has armed the real one.
void RetryFailedPrinterSteps(testing::TestMachine& rig, int& handled) {
  rig.keyboard.before_poll = [&rig, &handled](int) {
    if (rig.trap.armed_handler_name() != "ManualPrinterHandler") return;
    rig.trap.ArmErrorHandler("ManualPrinterHandler", [&rig, &handled] {
      ++handled;
      rig.trap.RetryFailedStep();
    });
  };
}

// A printer step that fails is sent again whole, once, and the job goes on
// where it was: the printed bytes are those of a run without the fault.
TEST(ManualJobTest, RetriedStepRepeatsExactlyThatStep) {
  const std::string file = NumberedLines(1, 54) + "SECTION 2\r\n";
  struct FailureCase {
    int attempt;  // counted over all printer writes of the job
    std::string step;
  };
  // Steps: header of page 1 (1-9), lines (10-63), form feed (64), header of
  // page 2 (65-73), the marker (74), closing block (75-81), form feed (82).
  const std::vector<FailureCase> cases = {
      {10, TextLine("line 1")},
      {40, TextLine("line 31")},
      {64, "\f"},
      {68, PageHeader(2).substr(6, 72)},
      {74, TextLine("SECTION 2")},
      {79, "          P.O. Box 2207   \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attempt);
    testing::TestMachine rig;
    int handled = 0;
    RetryFailedPrinterSteps(rig, handled);
    rig.file_system.files[kManualFileName] = file;
    rig.printer_device.FailStep(c.attempt, 25);
    rig.keyboard.Type({"O", "P"});
    PrintManual(rig.program);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(rig.printer_device.Output(), PageHeader(1) + NumberedTextLines(1, 54) + NewPage(2) +
                                               TextLine("SECTION 2") + ClosingBlock(false));
    ASSERT_EQ(rig.printer_device.steps.size(), 82U);
    EXPECT_EQ(rig.printer_device.attempts, 83);
    EXPECT_EQ(rig.printer_device.steps[static_cast<std::size_t>(c.attempt - 1)].bytes, c.step);
  }
}

// A line of 200,000 characters goes out in pieces, a step each.
const std::string kLongLine(200000, 'x');
const std::string kLongLineFile = "a\r\n" + kLongLine + "\r\nb\r\n";
const std::string kLongLineJob = [] {
  int column = 0;
  return PageHeader(1) + TextLine("a") +
         Printer::LayOut(column, {testing::Blanks(10), kLongLine}, true) + TextLine("b") +
         ClosingBlock(false);
}();

// A piece of a long line that fails is sent again exactly as before, and
// the job goes on with the next piece: the bytes of a run without the fault.
TEST(ManualJobTest, RetriedPieceOfALongLineRepeatsExactlyThatPiece) {
  // Steps: header (1-9), line a (10), the long line's pieces (11-14).
  for (const int attempt : {11, 12, 14}) {
    SCOPED_TRACE(attempt);
    testing::TestMachine rig;
    int handled = 0;
    RetryFailedPrinterSteps(rig, handled);
    rig.file_system.files[kManualFileName] = kLongLineFile;
    rig.printer_device.FailStep(attempt, 25);
    rig.keyboard.Type({"O", "P"});
    PrintManual(rig.program);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(rig.printer_device.Output() == kLongLineJob);
    EXPECT_EQ(rig.printer_device.attempts, static_cast<int>(rig.printer_device.steps.size()) + 1);
  }
}

// Keys are seen between the pieces of a long line: an abort stops it after
// the piece under way, a pause holds it and loses nothing.
TEST(ManualJobTest, KeysActBetweenThePiecesOfALongLine) {
  // Polls: before line a, before the long line, then between its pieces.
  const std::string before_long_line = PageHeader(1) + TextLine("a");
  {
    TestMachine m;
    LoadManual(m, kLongLineFile);
    TypeJobKeys(m, 2, {"A", kEsc});
    PrintManual(m.program);
    const std::string printed = m.printer_device.Output();
    EXPECT_GT(printed.size(), before_long_line.size());
    EXPECT_LT(printed.size(), before_long_line.size() + kLongLine.size());
    EXPECT_EQ(printed, kLongLineJob.substr(0, printed.size()));
    EXPECT_FALSE(m.files.IsOpen(kManualFile));
  }
  {
    TestMachine m;
    LoadManual(m, kLongLineFile);
    TypeJobKeys(m, 3, {"P", kEsc});
    PrintManual(m.program);
    EXPECT_TRUE(m.printer_device.Output() == kLongLineJob);
    EXPECT_EQ(m.keyboard.pending(), 0U);
  }
}

// With the printer switched off while line 3 is sent, the manual-printer
// handler waits for Esc and the job sends line 3 again, whole, and goes on.
TEST(ManualJobTest, PrinterFaultOnALineIsRetriedAfterEsc) {
  TestMachine m;
  LoadManual(m);
  m.printer_device.FailStep(12, 25);  // 9 header lines, then lines 1 to 3
  TypeJobKeys(m, 3, {"x", kEsc});
  PrintManual(m.program);
  EXPECT_EQ(m.printer_device.Output(), kWholeJob);
  EXPECT_EQ(m.printer_device.attempts, static_cast<int>(m.printer_device.steps.size()) + 1);
  EXPECT_EQ(m.printer_device.steps[11].bytes, TextLine("line 3"));
  EXPECT_EQ(m.speaker.Bells(), 1);
  EXPECT_EQ(m.speaker.ErrorTones(), 1);  // the X during the wait
  EXPECT_EQ(m.keyboard.pending(), 0U);
}

// MANUAL.DAT missing at the probe: after Esc with the file back in place the
// manual prints from the header of page 1, and nothing was sent before.
TEST(ManualJobTest, MissingFileAtTheProbeIsOpenedAgainAfterEsc) {
  testing::TestMachine rig;
  rig.keyboard.Type({"O", "P", kEsc, kEsc});
  // Polls 3 and 4 are the waits for Esc of two wrong-diskette screens; the
  // file is back before the second Esc.
  rig.keyboard.before_poll = [&rig](int poll) {
    if (poll > 4) return;
    EXPECT_EQ(rig.printer_device.attempts, 0) << poll;
    if (poll == 4) rig.file_system.files[kManualFileName] = kFile;
  };
  PrintManual(rig.program);
  EXPECT_EQ(rig.printer_device.Output(), kWholeJob);
  // The probe failed twice, then opened; the job opened the file once more.
  EXPECT_EQ(rig.file_system.handlers_at_open,
            (std::vector<std::string>{"ManualFileHandler", "ManualFileHandler", "ManualFileHandler",
                                      "ManualPrinterHandler"}));
}

}  // namespace
}  // namespace korvex
