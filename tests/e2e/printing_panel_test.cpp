// The job bar and the progress panel while a printer keeps the program
// waiting on the very first step of a job: a FIFO whose pipe the test has
// filled, read only once the screen has been checked.
#include <string>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

struct Case {
  const char* job;
  const char* panel_golden;
  // X typed while the job prints: the manual reads the keyboard between
  // lines and refuses it; the order form does not read the keyboard, so X
  // waits for the main menu, which ends the run.
  bool x_ends_the_run;
};

TEST(PrintingPanelTest, ShownWhileThePrinterHoldsTheFirstStep) {
  const Case cases[] = {
      {"M", "tests/printjob/golden/panel_manual.txt", false},
      {"O", "tests/printjob/golden/panel_order_form.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("job ") + c.job);
    KorvexSession session;
    FifoPrinter printer(session.printer_path());
    printer.OpenReader(4096);
    printer.Fill(0);
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, c.job, "O"));
    const GoldenScreen panel = ScreenGolden(c.panel_golden, true);
    EXPECT_TRUE(t.WaitUntil([&] { return ShowsGolden(t, panel); }))
        << MatchesGolden(t, panel).message();

    t.SendKeys("X");
    ASSERT_TRUE(t.WaitUntil([&] {
      printer.ReadAvailable();
      return c.x_ends_the_run ? t.output_closed() : ShowsMenuAgain(t);
    })) << t.ScreenText();
    if (!c.x_ends_the_run) t.SendKeys("X");
    ASSERT_TRUE(EndsWithStatusZero(t));
    ASSERT_TRUE(printer.ReadToEnd());
    if (c.job == std::string("M")) {
      EXPECT_TRUE(SameBytes(printer.received(), ManualGolden("O")));
    } else {
      EXPECT_EQ(RenderedPrint(printer.received()), OrderFormGolden("O"));
    }
  }
}

}  // namespace
}  // namespace korvex::e2e
