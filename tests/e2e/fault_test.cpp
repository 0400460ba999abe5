// Real faults met by the real program: data files missing, a printer that
// is out of paper (/dev/full), a FIFO printer whose reader goes away, and a
// printer that stalls. Each shows its error screen; some recover after Esc
// once the fault is put right, the others end the run.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

const char* const kErrorGoldens = "tests/errors/golden/";

GoldenScreen ErrorScreen(const std::string& name) {
  return ScreenGolden(kErrorGoldens + name + ".txt");
}

// Waits until the whole screen is the error screen.
::testing::AssertionResult WaitForErrorScreen(Terminal& t, const GoldenScreen& screen) {
  if (t.WaitUntil([&] { return ShowsGolden(t, screen); })) return ::testing::AssertionSuccess();
  return MatchesGolden(t, screen);
}

// Makes `link` a symbolic link to `target` in one step, so the program never
// finds the printer missing.
void PointLink(const fs::path& link, const fs::path& target) {
  const fs::path fresh = link.string() + ".new";
  fs::remove(fresh);
  fs::create_symlink(target, fresh);
  fs::rename(fresh, link);
}

// The bell sounded by a status box, counted by the terminal.
::testing::AssertionResult WaitForAnotherBell(Terminal& t, int bells_before) {
  if (t.WaitUntil([&] { return t.screen().bells() > bells_before; })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no bell after " << bells_before;
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FaultTest, MissingErrorTableShowsTheWrongDirectoryScreenFirstAndEnds) {
  KorvexSession session(KorvexOptions().DataFiles({"MANUAL.DAT"}));
  Terminal& t = session.Start();
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  // The screen stays readable in the terminal after the end: the program
  // used no alternate screen and did not clear it on leaving.
  EXPECT_TRUE(MatchesEndScreen(t, ErrorScreen("wrong_directory")));
  EXPECT_FALSE(t.screen().used_alternate_screen());
  // Nothing was drawn before it: no menu, no title.
  EXPECT_EQ(t.output().find("Printing Utility"), std::string::npos) << Visible(t.output());
  EXPECT_EQ(t.output().find("anual"), std::string::npos) << Visible(t.output());
  // Nothing was created: no empty table, no printer file.
  EXPECT_EQ(FolderEntries(session.folder().path()), std::vector<std::string>{"MANUAL.DAT"});
}

TEST(FaultTest, MissingManualShowsTheWrongDisketteScreenUntilTheFileIsThere) {
  KorvexSession session(KorvexOptions().DataFiles({"ERRORS.DAT"}));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "L"));
  const GoldenScreen wrong_diskette = ErrorScreen("wrong_diskette");
  ASSERT_TRUE(WaitForErrorScreen(t, wrong_diskette));

  // Esc with the file still missing: the probe fails again, the same screen.
  const int bells = t.screen().bells();
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(WaitForAnotherBell(t, bells));
  ASSERT_TRUE(WaitForErrorScreen(t, wrong_diskette));
  EXPECT_FALSE(session.folder().Exists(KorvexSession::kPrinterFile));

  session.folder().CopyIn(fs::path(KORVEX_RUN_DIR) / "MANUAL.DAT");
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(SameBytes(session.PrinterOutput(), ManualGolden("L")));
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST(FaultTest, OutOfPaperDuringTheManualEndsTheRun) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "/dev/full"));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  EXPECT_TRUE(MatchesEndScreen(t, ErrorScreen("manual_out_of_paper")));
}

TEST(FaultTest, OutOfPaperOnTheOrderFormsFirstLineIsRetriedOnceThePrinterIsBack) {
  KorvexSession session;
  const fs::path paper = session.folder() / "PAPER.OUT";
  PointLink(session.printer_path(), "/dev/full");
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  const GoldenScreen fault = ErrorScreen("order_form_printer_fault");
  ASSERT_TRUE(WaitForErrorScreen(t, fault));

  // Esc while the printer is still out of paper: the same screen again.
  const int bells = t.screen().bells();
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(WaitForAnotherBell(t, bells));
  ASSERT_TRUE(WaitForErrorScreen(t, fault));

  PointLink(session.printer_path(), paper);
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
  EXPECT_EQ(RenderedPrint(session.folder().ReadFile("PAPER.OUT")), OrderFormGolden("O"));
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST(FaultTest, PrinterGoneAfterTheOrderFormsFirstLineStopsTheRun) {
  KorvexSession session;
  FifoPrinter printer(session.printer_path());
  // Room for the first line (an empty line, CR LF) and no more.
  const int capacity = printer.OpenReader(4096);
  printer.Fill(2);
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return printer.Queued() == capacity; })) << t.ScreenText();
  printer.CloseReader();
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  EXPECT_TRUE(MatchesEndScreen(t, ErrorScreen("order_form_stopped")));
}

TEST(FaultTest, PrinterGoneMidManualIsRetriedOnceAReaderIsBackWithNothingLost) {
  KorvexSession session;
  FifoPrinter printer(session.printer_path());
  printer.OpenReader(4096);
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  const std::string golden = ManualGolden("O");
  // A few pages go through.
  ASSERT_TRUE(t.WaitUntil([&] {
    printer.ReadAvailable();
    return printer.received().size() > golden.size() / 4;
  }));
  // The reader goes away while the program is held, so that whatever it
  // sent is read first and nothing is lost with the pipe.
  ASSERT_TRUE(StopProgram(t.pid()));
  printer.ReadAvailable();
  const std::size_t break_at = printer.received().size();
  printer.CloseReader();
  ContinueProgram(t.pid());
  ASSERT_TRUE(WaitForErrorScreen(t, ErrorScreen("manual_printer_fault")));

  // Esc with a reader back: the error screen gives way to the bar and the
  // panel alone, and the failed step is sent again.
  printer.OpenReader(4096);
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintingPanel(t) && printer.Queued() > 0; }))
      << t.ScreenText();
  EXPECT_TRUE(MatchesGoldenOnBlanks(t, ScreenGolden("tests/printjob/golden/panel_manual.txt", true),
                                    kColourScheme.screen_background));
  ASSERT_TRUE(t.WaitUntil([&] {
    printer.ReadAvailable();
    return ShowsMenuAgain(t);
  })) << t.ScreenText();
  ASSERT_TRUE(printer.ReadToEnd());
  EXPECT_TRUE(EqualsWithAtMostTheBrokenStepRepeated(printer.received(), golden, break_at));
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST(FaultTest, StalledPrinterEndsTheRunWithTheDeviceTimeout) {
  struct Case {
    const char* job;
    int room;  // left in the pipe before the job starts
  };
  // The manual stalls once a page or so fills the pipe, the order form on
  // its first line.
  const Case cases[] = {{"M", 4096}, {"O", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("job ") + c.job);
    KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER_TIMEOUT", "0.2"));
    FifoPrinter printer(session.printer_path());
    printer.OpenReader(4096);
    printer.Fill(c.room);
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, c.job, "O"));
    ASSERT_TRUE(EndsAfterAnErrorScreen(t));
    EXPECT_TRUE(MatchesEndScreen(t, ErrorScreen("undetermined")));
  }
}

}  // namespace
}  // namespace korvex::e2e
