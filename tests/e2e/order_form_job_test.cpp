// The order-form job run by the real program in a terminal: the form
// printed to a file, the blank bar and progress panel while the printer
// is busy, and the main menu afterwards.
#include <string>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

TEST(OrderFormJobTest, PrintsTheFormToAFilePrinterAndComesBackToTheMenu) {
  for (const char* kind : {"L", "O"}) {
    SCOPED_TRACE(std::string("printer kind ") + kind);
    KorvexSession session;
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", kind));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
    EXPECT_EQ(RenderedPrint(session.PrinterOutput()), OrderFormGolden(kind));
    EXPECT_TRUE(ExitFromMenu(t));
  }
}

TEST(OrderFormJobTest, BlankBarAndPanelStayWhileThePrinterIsBusy) {
  KorvexSession session;
  FifoPrinter printer(session.printer_path());
  // The pipe is full before the job starts: the first line waits.
  printer.OpenReader(4096);
  printer.Fill(0);
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintingPanel(t); })) << t.ScreenText();
  EXPECT_TRUE(MatchesGolden(t, ScreenGolden("tests/manual/golden/panel_order_form.txt", true)));
  // The keyboard is not read while the form prints: X is left for the menu.
  t.SendKeys("X");
  ASSERT_TRUE(t.WaitUntil([&] {
    printer.ReadAvailable();
    return t.output_closed();
  })) << t.ScreenText();
  ASSERT_TRUE(EndsWithStatusZero(t));
  ASSERT_TRUE(printer.ReadToEnd());
  EXPECT_EQ(RenderedPrint(printer.received()), OrderFormGolden("O"));
}

}  // namespace
}  // namespace korvex::e2e
