// Tests of the job bar, progress panel, pause and abort screens.
#include "printjob/print_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printjob/manual_file.h"
#include "screen/primitives.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::DumpScreen;
using testing::KeyScriptExhausted;
using testing::RowText;
using testing::ScriptedKeyboard;
using testing::TestMachine;

const std::string kEsc = "\x1b";
// An extended key built from scan code 59. No print prompt accepts it, so it stands for an ignored
// function key.
const std::string kF1 = ScriptedKeyboard::Extended(59);

// Dots in colours no role uses show which cells a routine wrote.
void FillWithDots(TestMachine& m) {
  // Colours 2 and 3 belong to no role, so any cell a routine redraws shows up in the dump.
  m.console.SetColours(2, 3);
  for (int row = 1; row <= kRows; ++row) {
    // Each row is written from its first column, so all kRows by kColumns cells start as dots.
    m.console.MoveCursor(row, 1);
    m.console.Write(std::string(kColumns, '.'));
  }
}

// A machine in the middle of printing the manual: the file is open and the
// bar and panel are on the screen.
void StartPrinting(TestMachine& m) {
  // The file holds one line and stays open under kManualFile, so the abort and pause tests can
  // check whether it was closed.
  m.file_system.files[kManualFileName] = "line\r\n";
  m.files.OpenForReading(kManualFile, kManualFileName);
  m.program.print_job = PrintJob::kManual;
  FillWithDots(m);
  ShowPrintingPanel(m.program, PrintJob::kManual);
}

struct PanelCase {
  const char* name;
  PrintJob job;
  const char* golden;
  friend void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }
};

class PrintingPanelTest : public ::testing::TestWithParam<PanelCase> {};

// Beyond the drawing, the routine must leave the console in bar colours, since later writes take
// the current colours.
TEST_P(PrintingPanelTest, DrawsBarPanelAndShadowThenLeavesBarColours) {
  TestMachine m;
  FillWithDots(m);
  ShowPrintingPanel(m.program, GetParam().job);
  testing::ExpectMatchesGolden(DumpScreen(m.console.screen()), GetParam().golden);
  EXPECT_EQ(m.console.foreground(), m.program.colours.bar_foreground);
  EXPECT_EQ(m.console.background(), m.program.colours.bar_background);
}

// PrintJob::kNone shares the order form's golden, so with no job the order form panel is drawn.
INSTANTIATE_TEST_SUITE_P(Jobs, PrintingPanelTest,
                         ::testing::Values(PanelCase{"Manual", PrintJob::kManual,
                                                     "tests/printjob/golden/panel_manual.txt"},
                                           PanelCase{"OrderForm", PrintJob::kOrderForm,
                                                     "tests/printjob/golden/panel_order_form.txt"},
                                           PanelCase{"NoJob", PrintJob::kNone,
                                                     "tests/printjob/golden/panel_order_form.txt"}),
                         [](const auto& test) { return std::string(test.param.name); });

// With nothing typed the check polls exactly once, so printing is not slowed. The screen, the
// speaker and the open file stay as they were.
TEST(CheckPrintKeysTest, WithNoKeyPollsOnceAndChangesNothing) {
  TestMachine m;
  StartPrinting(m);
  const std::string before = DumpScreen(m.console.screen());
  EXPECT_EQ(CheckPrintKeys(m.program), PrintKeys::kContinue);
  EXPECT_EQ(m.keyboard.polls(), 1);
  EXPECT_EQ(DumpScreen(m.console.screen()), before);
  EXPECT_EQ(m.speaker.sounds.size(), 0U);
  EXPECT_TRUE(m.files.IsOpen(kManualFile));
}

// Esc, F1, Enter and extended keys are refused during printing like any other non-command key: one
// error tone, no redraw, and the job goes on.
TEST(CheckPrintKeysTest, OtherKeysSoundTheErrorToneAndPrintingGoesOn) {
  for (const std::string& key : {std::string("x"), std::string("X"), kEsc, kF1, std::string("\r"),
                                 ScriptedKeyboard::Extended(30)}) {
    TestMachine m;
    StartPrinting(m);
    const std::string before = DumpScreen(m.console.screen());
    m.keyboard.Type(key);
    EXPECT_EQ(CheckPrintKeys(m.program), PrintKeys::kContinue);
    EXPECT_EQ(m.speaker.ErrorTones(), 1);
    EXPECT_EQ(DumpScreen(m.console.screen()), before);
    EXPECT_TRUE(m.files.IsOpen(kManualFile));
  }
}

// Three keys typed, one taken: two stay pending and only one error tone sounds, so each check
// handles a single key.
TEST(CheckPrintKeysTest, TakesOneKeyPerCheck) {
  TestMachine m;
  StartPrinting(m);
  m.keyboard.Type({"x", "y", "z"});
  EXPECT_EQ(CheckPrintKeys(m.program), PrintKeys::kContinue);
  EXPECT_EQ(m.keyboard.pending(), 2U);
  EXPECT_EQ(m.speaker.ErrorTones(), 1);
}

// The screens shown while the job waits for Esc.
struct MessageCase {
  const char* name;
  std::string key;
  const char* golden;
  friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class PrintKeysMessageTest : public ::testing::TestWithParam<MessageCase> {};

// After A or P the routine waits for Esc. The empty script throws there, so the dump shows the
// message screen the user would read.
TEST_P(PrintKeysMessageTest, ScreenWhileWaitingForEsc) {
  TestMachine m;
  StartPrinting(m);
  m.keyboard.Type(GetParam().key);
  EXPECT_THROW(CheckPrintKeys(m.program), KeyScriptExhausted);
  testing::ExpectMatchesGolden(DumpScreen(m.console.screen()), GetParam().golden);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PrintKeysMessageTest,
    ::testing::Values(MessageCase{"Abort", "a", "tests/printjob/golden/abort_message.txt"},
                      MessageCase{"Pause", "P", "tests/printjob/golden/pause_message.txt"}),
    [](const auto& test) { return std::string(test.param.name); });

// Both cases of A abort. The file is already closed and the printer released once, with no further
// steps, by the time the wait for Esc throws.
TEST(CheckPrintKeysTest, AbortClosesTheFileAndReleasesThePrinterBeforeItsMessage) {
  for (const std::string key : {"A", "a"}) {
    TestMachine m;
    StartPrinting(m);
    m.keyboard.Type(key);
    EXPECT_THROW(CheckPrintKeys(m.program), KeyScriptExhausted);
    EXPECT_FALSE(m.files.IsOpen(kManualFile));
    EXPECT_EQ(m.printer_device.releases, 1);
    EXPECT_TRUE(m.printer_device.steps.empty());
  }
}

// Pause only flushes the printer; it neither releases it nor closes the file.
TEST(CheckPrintKeysTest, PauseFlushesThePrinterBeforeItsMessage) {
  TestMachine m;
  StartPrinting(m);
  m.keyboard.Type("p");
  EXPECT_THROW(CheckPrintKeys(m.program), KeyScriptExhausted);
  EXPECT_EQ(m.printer_device.flushes, 1);
  EXPECT_EQ(m.printer_device.releases, 0);
}

// Trace: a aborts. x, F1 and p each sound a tone while waiting, because p is not a pause here. Esc
// ends the wait and z is left pending. The bar row and rows 3 and 12 to 15 end blank.
TEST(CheckPrintKeysTest, AbortWaitsForEscAndLeavesBlankBarAndNoPanel) {
  TestMachine m;
  StartPrinting(m);
  m.keyboard.Type({"a", "x", kF1, "p", kEsc, "z"});
  EXPECT_EQ(CheckPrintKeys(m.program), PrintKeys::kAbort);
  EXPECT_EQ(m.speaker.ErrorTones(), 3);
  EXPECT_EQ(m.keyboard.pending(), 1U);
  const ScreenBuffer& screen = m.console.screen();
  const ColourScheme& c = m.program.colours;
  testing::ExpectRowsBlank(screen, 1, 1, c.bar_background);
  testing::ExpectRowsBlank(screen, 3, 3, c.screen_background);
  testing::ExpectRowsBlank(screen, 12, 15, c.screen_background);
}

// Trace: p pauses. a, x and F1 each sound a tone during the wait, so A aborts nothing here. Esc
// resumes and z stays pending; the file and printer are kept.
TEST(CheckPrintKeysTest, PauseWaitsForEscThenBringsBarAndPanelBack) {
  TestMachine m;
  StartPrinting(m);
  m.keyboard.Type({"p", "a", "x", kF1, kEsc, "z"});
  EXPECT_EQ(CheckPrintKeys(m.program), PrintKeys::kContinue);
  // Keys typed behind the P, the A included, meet the wait for Esc.
  EXPECT_EQ(m.speaker.ErrorTones(), 3);
  EXPECT_EQ(m.keyboard.pending(), 1U);
  EXPECT_TRUE(m.files.IsOpen(kManualFile));
  EXPECT_EQ(m.printer_device.releases, 0);
  // Row 3 is blank in the text colours; rows 12 to 15 were blanked in the
  // bar foreground, then the bar and panel were drawn again.
  TestMachine expected;
  // The expected screen is built by replaying the pause's clearing steps and redraw on a second
  // machine.
  FillWithDots(expected);
  const ColourScheme& c = expected.program.colours;
  expected.console.SetColours(c.text_foreground, c.screen_background);
  ClearRows(expected.program.console, 3, 3, c.screen_background);
  expected.console.SetForeground(c.bar_foreground);
  ClearRows(expected.program.console, 12, 15, c.screen_background);
  ShowPrintingPanel(expected.program, PrintJob::kManual);
  EXPECT_EQ(DumpScreen(m.console.screen()), DumpScreen(expected.console.screen()));
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

// A HandedJob is built here positionally as stage, jobs ahead, page index counted from zero, and
// total pages, with -1 meaning unknown. So index 11 of 24 reads "page 12 of 24", and one job ahead
// takes the singular.
TEST(HandedJobTextTest, SaysHowTheJobStandsInThePanelsWidth) {
  using Stage = HandedJob::Stage;
  struct Case {
    HandedJob state;
    std::string text;
  };
  // Zero or unknown jobs ahead read as waiting for the printer. With an unknown total the page
  // stands alone.
  const Case cases[] = {
      {{Stage::kWaiting, 2, -1, 24}, "waiting: 2 jobs ahead"},
      {{Stage::kWaiting, 1, -1, 24}, "waiting: 1 job ahead"},
      {{Stage::kWaiting, 0, -1, 24}, "waiting for the printer"},
      {{Stage::kWaiting, -1, -1, -1}, "waiting for the printer"},
      {{Stage::kHeld, -1, -1, 24}, "held by the spooler"},
      {{Stage::kPrinting, -1, -1, 24}, "printing"},
      {{Stage::kPrinting, -1, 11, 24}, "printing page 12 of 24"},
      // The last page stays the last once it has been counted.
      {{Stage::kPrinting, -1, 24, 24}, "printing page 24 of 24"},
      {{Stage::kPrinting, -1, 3, -1}, "printing page 4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HandedJobText(c.state), c.text);
    // Every text must fit the panel's 28 characters.
    EXPECT_LE(HandedJobText(c.state).size(), 28u);
  }
}

}  // namespace
}  // namespace korvex
