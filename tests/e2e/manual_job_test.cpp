// The manual job run by the real program in a terminal: the sample manual
// printed to a file, Exit at the set-up screen, and a printer that takes
// the manual slowly (a FIFO the test reads at its own pace) while the
// progress panel shows and the user pauses or aborts.
#include <string>
#include <string_view>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

// A pipe this small holds a page or so of the manual, so the program waits
// for the test's reads for most of the job.
constexpr int kSmallPipe = 4096;

// Where the printed manual's closing block begins: an empty line, then the
// indented rule.
std::size_t ClosingBlockStart(const std::string& golden) {
  return golden.rfind("\r\n\r\n" + std::string(10, ' ') + std::string(58, '_')) + 2;
}

// The program waits for the printer with the pipe full.
bool WaitsForPrinter(const Terminal& t, const FifoPrinter& printer) {
  return ShowsPrintingPanel(t) && printer.Queued() > 0;
}

// Starts the manual for an Other printer on a printer that takes it slowly.
Terminal& StartManualOnSlowPrinter(KorvexSession& session, FifoPrinter& printer) {
  printer.OpenReader(kSmallPipe);
  return session.Start();
}

// Presses `key` while the printer holds a step, then reads what the printer
// takes until `shown` is on the screen.
::testing::AssertionResult PressWhilePrinterHolds(Terminal& t, FifoPrinter& printer,
                                                  std::string_view key,
                                                  bool (*shown)(const Terminal&)) {
  if (!t.WaitUntil([&] { return WaitsForPrinter(t, printer); })) {
    return ::testing::AssertionFailure() << "the printer never held a step; screen:\n"
                                         << t.ScreenText();
  }
  t.SendKeys(key);
  if (!t.WaitUntil([&] {
        printer.ReadAvailable();
        return shown(t);
      })) {
    return ::testing::AssertionFailure() << "no answer to " << key << "; screen:\n"
                                         << t.ScreenText();
  }
  return ::testing::AssertionSuccess();
}

// Reads the FIFO while the job goes on, until the main menu is back, then
// until the program has released the printer.
::testing::AssertionResult ReadUntilJobEnds(Terminal& t, FifoPrinter& printer) {
  if (!t.WaitUntil([&] {
        printer.ReadAvailable();
        return ShowsMenuAgain(t);
      })) {
    return ::testing::AssertionFailure() << "the job did not end; screen:\n" << t.ScreenText();
  }
  if (!printer.ReadToEnd()) return ::testing::AssertionFailure() << "the printer was not released";
  return ::testing::AssertionSuccess();
}

TEST(ManualJobTest, PrintsTheSampleManualToAFilePrinterAndComesBackToTheMenu) {
  for (const char* kind : {"L", "O"}) {
    SCOPED_TRACE(std::string("printer kind ") + kind);
    KorvexSession session;
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "M", kind));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
    EXPECT_TRUE(SameBytes(session.PrinterOutput(), ManualGolden(kind)));
    EXPECT_TRUE(ExitFromMenu(t));
  }
}

TEST(ManualJobTest, ExitAtTheSetUpScreenPrintsNothing) {
  for (const char* kind : {"L", "O"}) {
    SCOPED_TRACE(std::string("printer kind ") + kind);
    KorvexSession session;
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    t.SendKeys("M");
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrinterKindChoice(t); })) << t.ScreenText();
    t.SendKeys(kind);
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintOrExit(t); })) << t.ScreenText();
    t.SendKeys("X");
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
    EXPECT_TRUE(ExitFromMenu(t));
    EXPECT_FALSE(session.folder().Exists(KorvexSession::kPrinterFile));
  }
}

TEST(ManualJobTest, ProgressPanelStaysWhileASlowPrinterTakesTheManual) {
  KorvexSession session;
  FifoPrinter printer(session.printer_path());
  Terminal& t = StartManualOnSlowPrinter(session, printer);
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  const GoldenScreen panel = ScreenGolden("tests/printjob/golden/panel_manual.txt", true);
  const std::string golden = ManualGolden("O");
  // Page by page: while the printer has not taken what it was sent, the
  // bar and the panel are on the screen.
  while (printer.received().size() < golden.size() / 2) {
    ASSERT_TRUE(t.WaitUntil([&] { return WaitsForPrinter(t, printer); })) << t.ScreenText();
    EXPECT_TRUE(MatchesGoldenOnBlanks(t, panel, kColourScheme.screen_background));
    printer.ReadAvailable();
  }
  ASSERT_TRUE(ReadUntilJobEnds(t, printer));
  EXPECT_TRUE(SameBytes(printer.received(), golden));
  EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST(ManualJobTest, AbortStopsTheManualBetweenLinesWithoutFormFeedOrClosingBlock) {
  KorvexSession session;
  FifoPrinter printer(session.printer_path());
  Terminal& t = StartManualOnSlowPrinter(session, printer);
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  // The key waits while the printer is busy; it is taken before the next
  // line once the printer takes what it was sent.
  ASSERT_TRUE(PressWhilePrinterHolds(t, printer, "A", ShowsAbortMessage));
  EXPECT_TRUE(ShowsTextAt(t, 1, 1, std::string(80, ' ')));
  EXPECT_EQ(t.Cell(1, 40).background, kColourScheme.bar_background);
  EXPECT_FALSE(ShowsPrintingPanel(t));
  // The printer was released before the message: it has everything.
  ASSERT_TRUE(printer.ReadToEnd());

  const std::string golden = ManualGolden("O");
  const std::string printed = printer.received();
  ASSERT_FALSE(printed.empty());
  EXPECT_TRUE(SameBytes(printed, golden.substr(0, printed.size())));
  EXPECT_LT(printed.size(), ClosingBlockStart(golden));
  EXPECT_TRUE(printed.ends_with("\r\n")) << Visible(printed.substr(printed.size() - 20));

  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
  EXPECT_TRUE(ExitFromMenu(t));
  // Nothing more reached the printer after the abort, up to the end.
  const std::size_t at_abort = printed.size();
  ASSERT_TRUE(printer.ReadToEnd());
  EXPECT_EQ(printer.received().size(), at_abort) << Visible(printer.received().substr(at_abort));
}

TEST(ManualJobTest, PauseHoldsThePrinterAndEscResumesWithNothingLost) {
  KorvexSession session;
  FifoPrinter printer(session.printer_path());
  Terminal& t = StartManualOnSlowPrinter(session, printer);
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(PressWhilePrinterHolds(t, printer, "P", ShowsPauseMessage));
  EXPECT_FALSE(ShowsPrintingPanel(t));
  EXPECT_FALSE(ShowsAbortPauseBar(t));

  // Other keys keep the pause; nothing more reaches the printer meanwhile.
  printer.ReadAvailable();
  const std::size_t at_pause = printer.received().size();
  t.SendKeys("X");
  t.SendKeys("A");
  t.WaitForQuiet(Duration{300});
  EXPECT_TRUE(ShowsPauseMessage(t)) << t.ScreenText();
  printer.ReadAvailable();
  EXPECT_EQ(printer.received().size(), at_pause);

  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintingPanel(t) && ShowsAbortPauseBar(t); }))
      << t.ScreenText();
  EXPECT_FALSE(ShowsPauseMessage(t));
  ASSERT_TRUE(ReadUntilJobEnds(t, printer));
  EXPECT_TRUE(SameBytes(printer.received(), ManualGolden("O")));
  EXPECT_TRUE(ExitFromMenu(t));
}

}  // namespace
}  // namespace korvex::e2e
