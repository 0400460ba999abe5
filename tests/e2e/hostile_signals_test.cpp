// Signals from a hostile world: a file-size limit reached while printing,
// and a stop (Ctrl+Z) longer than the printer's timeout while it waits.
#include <chrono>
#include <string>
#include <thread>

#include "job_fixtures.h"
#include "korvex_session.h"

namespace korvex::e2e {
namespace {

TEST(HostileSignalsTest, FileSizeLimitReachedWhilePrintingIsOutOfPaper) {
  // `ulimit -f 8`: the printer file may not grow beyond 4096 bytes, less
  // than the manual.
  KorvexSession session(
      KorvexOptions().LaunchedBy({"/bin/sh", "-c", "ulimit -f 8 && exec \"$0\" \"$@\""}));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  EXPECT_TRUE(MatchesEndScreen(t, ScreenGolden("tests/errors/golden/manual_out_of_paper.txt")));
  EXPECT_EQ(session.PrinterOutput().size(), 4096u);
}

TEST(HostileSignalsTest, TimeSpentStoppedDoesNotCountTowardsThePrintersTimeout) {
  // Under a job-control shell, so that Ctrl+Z stops the program; the
  // printer is a FIFO with no room, and the program is stopped longer than
  // the printer's timeout while it waits for room.
  constexpr auto kStopped = std::chrono::milliseconds(2500);
  KorvexSession session(
      KorvexOptions().LaunchedBy({KORVEX_JOB_SHELL}).Set("KORVEX_PRINTER_TIMEOUT", "1.5"));
  FifoPrinter printer(session.printer_path());
  printer.OpenReader(4096);
  printer.Fill(0);
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintingPanel(t); })) << t.ScreenText();
  t.SendKeys("\x1a");  // Ctrl+Z
  ASSERT_TRUE(t.WaitUntil([&] { return t.ScreenText().find("[stopped]") != std::string::npos; }))
      << t.ScreenText();
  std::this_thread::sleep_for(kStopped);
  t.SendKeys("fg\r");
  // Back on the screen, the program looks at its printer again; the
  // printer takes data a moment later, and the job goes on to its end.
  ASSERT_TRUE(t.WaitUntil([&] {
    return t.ScreenText().find("[stopped]") == std::string::npos && ShowsPrintingPanel(t);
  })) << t.ScreenText();
  t.Pump(Duration{300});
  ASSERT_TRUE(t.WaitUntil([&] {
    printer.ReadAvailable();
    return ShowsMenuAgain(t) || t.output_closed();
  })) << t.ScreenText();
  EXPECT_TRUE(ShowsMenuAgain(t)) << t.ScreenText();
  printer.ReadAvailable();
  EXPECT_EQ(RenderedPrint(printer.received()), OrderFormGolden("O"));
  EXPECT_TRUE(ExitFromMenu(t));
}

}  // namespace
}  // namespace korvex::e2e
