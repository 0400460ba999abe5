// Printers that are not what they seem: the program's own data files and
// terminal named as the printer, and spooler commands that write to the
// terminal or hang. Each is met by the real program in a terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "job_fixtures.h"
#include "korvex_session.h"

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnavailable = "ERROR CODE     : 68 (Device unavailable)";

// Prints the order form on `setting` and waits for the job to end: back at
// the menu, or the run ended.
::testing::AssertionResult PrintOrderForm(KorvexSession& session) {
  Terminal& t = session.Start();
  if (auto ready = WaitForMainMenu(t); !ready) return ready;
  if (auto chosen = ChoosePrint(t, "O", "O"); !chosen) return chosen;
  if (t.WaitUntil([&] { return ShowsMenuAgain(t) || t.output_closed(); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the job did not end; screen:\n" << t.ScreenText();
}

TEST(HostilePrinterTest, DataFilesAndTheProgramsOwnTerminalAreRefusedAsPrinters) {
  struct Case {
    const char* what;
    const char* setting;    // relative to the run folder
    const char* link_to;    // made a hard link to this data file first
    const char* unchanged;  // a data file that must keep its bytes
  };
  const Case cases[] = {
      {"the manual", "MANUAL.DAT", nullptr, "MANUAL.DAT"},
      {"the error table", "ERRORS.DAT", nullptr, "ERRORS.DAT"},
      {"another name of the manual", "PRINTER.OUT", "MANUAL.DAT", "MANUAL.DAT"},
      {"the controlling terminal", "/dev/tty", nullptr, nullptr},
      {"standard output", "/dev/stdout", nullptr, nullptr},
      {"standard output by descriptor", "/proc/self/fd/1", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", c.setting));
    if (c.link_to != nullptr) {
      fs::create_hard_link(session.folder() / c.link_to, session.folder() / c.setting);
    }
    const std::string before = c.unchanged ? session.folder().ReadFile(c.unchanged) : "";
    ASSERT_TRUE(PrintOrderForm(session));
    Terminal& t = session.terminal();
    if (ShowsMenuAgain(t)) {
      ADD_FAILURE() << "the order form was printed on it";
      EXPECT_TRUE(ExitFromMenu(t));
      continue;
    }
    ASSERT_TRUE(EndsAfterAnErrorScreen(t));
    EXPECT_NE(t.ScreenText().find(kUnavailable), std::string::npos) << t.ScreenText();
    // Not a line of the order form reached the screen.
    EXPECT_EQ(t.output().find("NEW USER"), std::string::npos);
    if (c.unchanged != nullptr) {
      EXPECT_EQ(session.folder().ReadFile(c.unchanged), before);
    }
  }
}

TEST(HostilePrinterTest, SpoolerCommandThatWritesToTheTerminalCannotReachIt) {
  KorvexSession session(
      KorvexOptions().Set("KORVEX_PRINTER", "|echo STRAY > /dev/tty; cat > spooled.prn"));
  ASSERT_TRUE(PrintOrderForm(session));
  Terminal& t = session.terminal();
  ASSERT_TRUE(ShowsMenuAgain(t)) << t.ScreenText();
  EXPECT_EQ(RenderedPrint(session.folder().ReadFile("spooled.prn")), OrderFormGolden("O"));
  EXPECT_EQ(t.output().find("STRAY"), std::string::npos) << Visible(t.output());
  EXPECT_TRUE(ExitFromMenu(t));
}

// The process id written by a spooler command to `name` in the run folder.
pid_t PidFromFile(KorvexSession& session, const char* name) {
  const std::string text = session.folder().ReadFile(name);
  return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

// True once `pid` has ended, looking for a few seconds.
bool EndsSoon(pid_t pid) {
  for (int tries = 0; tries < 300; ++tries) {
    if (ProcessEnded(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(HostilePrinterTest, HungSpoolerCommandIsEndedWithAllItStartedWhenTheRunEnds) {
  // The command never reads and never ends, and it has started a process
  // of its own. The program runs under a shell, as it would for a user:
  // nothing else hangs the command up when the program ends.
  KorvexSession session(
      KorvexOptions()
          .LaunchedBy({KORVEX_JOB_SHELL})
          .Set("KORVEX_PRINTER", "|sleep 1000 & echo $! > sleep.pid; echo $$ > shell.pid; wait")
          .Set("KORVEX_PRINTER_TIMEOUT", "0.2"));
  ASSERT_TRUE(PrintOrderForm(session));
  Terminal& t = session.terminal();
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  EXPECT_NE(t.ScreenText().find("ERROR CODE     : 24 (Device timeout)"), std::string::npos)
      << t.ScreenText();
  const pid_t shell = PidFromFile(session, "shell.pid");
  const pid_t sleeper = PidFromFile(session, "sleep.pid");
  ASSERT_GT(shell, 0);
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(EndsSoon(shell)) << "the command's shell outlived the program";
  EXPECT_TRUE(EndsSoon(sleeper)) << "what the command started outlived the program";
  for (const pid_t pid : {sleeper, shell}) {
    if (!ProcessEnded(pid)) ::kill(pid, SIGKILL);
  }
}

// A command that ends with part of the manual unread did not print it: the
// error screen says so, and the retry after Esc starts the command again
// with the whole job. Only a job one command took whole is reported sent.
TEST(HostilePrinterTest, ACommandThatLeftPartOfTheJobUnreadGetsTheWholeJobOnTheRetry) {
  // The first command takes 100 bytes and ends; the one started for the
  // retry takes everything.
  const std::string command =
      "if [ -e first.done ]; then cat > got; else : > first.done; head -c 100 > got; fi";
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "|" + command));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTextAt(t, 2, 1, "ERROR CODE     : 25 "); }))
      << t.ScreenText();
  EXPECT_EQ(session.folder().ReadFile("got").size(), 100u);
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(SameBytes(session.folder().ReadFile("got"), ManualGolden("O")));
  ASSERT_TRUE(ExitFromMenu(t));
  const std::string summary = "korvex: manual sent to \"" + command + "\" (24 pages)";
  const std::string rows = t.RowText(1) + t.RowText(2);
  EXPECT_EQ(rows.substr(0, summary.size()), summary) << t.ScreenText();
}

// A command that never reads its job (it ends a moment after it starts,
// its job still in the pipe): every retry starts it again and
// fails again, and a run ended there claims no job.
TEST(HostilePrinterTest, ACommandThatNeverTakesTheJobIsNeverReportedAsSent) {
  KorvexSession session(
      KorvexOptions().Set("KORVEX_PRINTER", "|echo started >> starts; sleep 0.3"));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  const auto starts = [&] {
    const std::string log = session.folder().ReadFile("starts");
    return std::count(log.begin(), log.end(), '\n');
  };
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(t.WaitUntil([&] {
      return starts() == attempt && ShowsTextAt(t, 2, 1, "ERROR CODE     : 25 ");
    })) << "attempt "
        << attempt << "; screen:\n"
        << t.ScreenText();
    if (attempt < 3) t.SendKeys(keys::kEsc);
  }
  t.Signal(SIGTERM);
  ASSERT_TRUE(EndsWithStatus(t, 128 + SIGTERM));
  EXPECT_EQ(t.output().find("sent to"), std::string::npos) << Visible(t.output());
}

// Names from outside (the printer setting, a command) reach the terminal
// quoted: the summary line shows every byte, and no byte of a name drives
// the terminal.
TEST(HostilePrinterTest, NamesWithControlCharactersAreShownQuotedAndNeverDriveTheTerminal) {
  struct Case {
    const char* what;
    std::string setting;  // KORVEX_PRINTER
    std::string shown;    // the summary line after X
  };
  const Case cases[] = {
      {"colour", "\x1b[31mRED.pdf", R"(korvex: order form printed to "\x1b[31mRED.pdf" (2 pages))"},
      {"clear screen and window title", "\x1b[2J\x1b]0;TITLE\aX.pdf",
       R"(korvex: order form printed to "\x1b[2J\x1b]0;TITLE\x07X.pdf" (2 pages))"},
      {"newline", "two\nlines.pdf",
       R"(korvex: order form printed to "two\x0alines.pdf" (2 pages))"},
      {"invalid UTF-8", "\xff\xfe.pdf",
       R"(korvex: order form printed to "\xff\xfe.pdf" (2 pages))"},
      {"command", "|cat > \"a b\"\x1b[2J",
       R"(korvex: order form sent to "cat > \"a b\"\x1b[2J" (2 pages))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", c.setting));
    ASSERT_TRUE(PrintOrderForm(session));
    Terminal& t = session.terminal();
    ASSERT_TRUE(ShowsMenuAgain(t)) << t.ScreenText();
    ASSERT_TRUE(ExitFromMenu(t));
    // A line longer than the row goes on on the next.
    const std::string rows = t.RowText(1) + t.RowText(2) + t.RowText(3);
    EXPECT_EQ(rows.substr(0, c.shown.size()), c.shown) << t.ScreenText();
    EXPECT_EQ(rows.find_first_not_of(' ', c.shown.size()), std::string::npos) << t.ScreenText();
  }
}

// Another run printing on the same file holds it (an advisory lock) for
// its job. This run waits its turn, as for a busy printer, and then prints
// its whole job after the other's; a file held for longer than the printer
// time-out is a device timeout (24), with nothing of the job in it.
TEST(HostilePrinterTest, AFileHeldByAnotherRunIsPrintedOnOnlyOnceThatRunIsDone) {
  const std::string other_job = "the other run's job\r\n\x0c";
  {
    KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER_TIMEOUT", "20"));
    const int other =
        ::open(session.printer_path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "M", "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintingPanel(t); })) << t.ScreenText();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(session.PrinterOutput(), "") << "printed while another run held the file";
    ASSERT_EQ(::write(other, other_job.data(), other_job.size()),
              static_cast<ssize_t>(other_job.size()));
    ::close(other);
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    ASSERT_TRUE(ExitFromMenu(t));
    EXPECT_TRUE(SameBytes(session.PrinterOutput(), other_job + ManualGolden("O")));
  }
  {
    KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER_TIMEOUT", "0.5"));
    const int other =
        ::open(session.printer_path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    ASSERT_TRUE(PrintOrderForm(session));
    Terminal& t = session.terminal();
    ASSERT_TRUE(EndsAfterAnErrorScreen(t));
    EXPECT_NE(t.ScreenText().find("ERROR CODE     : 24 (Device timeout)"), std::string::npos)
        << t.ScreenText();
    EXPECT_EQ(session.PrinterOutput(), "");
    ::close(other);
  }
}

}  // namespace
}  // namespace korvex::e2e
