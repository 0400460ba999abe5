// korvex in a real terminal: the first screen, the ways the run ends, a
// terminal that is too small, and keys that mean nothing at the main menu;
// and --help and --version on a standard output that takes nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>

#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

bool ShowsTitleScreen(const Terminal& t) { return ShowsMenuBar(t) && ShowsTitlePanel(t); }

// The screen's words in reading order, one blank between them, so that a
// text can be found however it was wrapped.
std::string ScreenWords(const Terminal& t) {
  std::istringstream text(t.ScreenText());
  std::string words;
  for (std::string word; text >> word;) words += (words.empty() ? "" : " ") + word;
  return words;
}

// Starts korvex with `options` and waits for the main menu's title screen.
Terminal& StartAtMainMenu(KorvexSession& session) {
  Terminal& t = session.Start();
  EXPECT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.Dump();
  return t;
}

// Echo and canonical input back on, the cursor shown, and the normal screen
// (not the alternate one) left in place.
void ExpectTerminalRestored(const Terminal& t) {
  const termios modes = t.Modes();
  EXPECT_TRUE(modes.c_lflag & ECHO) << "echo left off";
  EXPECT_TRUE(modes.c_lflag & ICANON) << "canonical input left off";
  EXPECT_TRUE(t.screen().cursor_visible()) << "cursor left hidden";
  EXPECT_FALSE(t.screen().used_alternate_screen());
}

// The program's last screen is still in the terminal, moved up at most one
// line when the cursor was left below it.
void ExpectLastScreen(const Terminal& t, const ExpectedScreen& screen) {
  EXPECT_LE(t.screen().scrolled_lines(), 1);
  EXPECT_TRUE(screen.MatchesScrolledUp(t, t.screen().scrolled_lines()));
}

TEST(StartUpTest, FirstScreenIsTheMenuBarAndTitlePanelOnBlue) {
  struct Case {
    const char* term;
    Rendering rendering;
  };
  // A terminal of 256 colours; terminals of eight, where bright white
  // shows as bold light grey.
  const Case cases[] = {{"xterm-256color", Rendering::kColours},
                        {"xterm", Rendering::kEightColours},
                        {"linux", Rendering::kEightColours}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    KorvexSession session(KorvexOptions().Set("TERM", c.term));
    Terminal& t = StartAtMainMenu(session);
    EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t, c.rendering));
    EXPECT_EQ(t.screen().scrolled_lines(), 0);
    // Only escape sequences and UTF-8 text reach the terminal.
    EXPECT_EQ(Describe(StrayBytes(t.output())), "") << Visible(t.output());
  }
}

// A terminal that TERM does not describe, or describes as one that does not
// take the ANSI sequences the screen is drawn with, is refused before
// anything is sent to it: one line on standard error that names TERM,
// quoted so that it cannot drive the terminal, and exit status 1.
TEST(StartUpTest, TerminalsThatCannotBeDrivenAreRefusedWithOneLine) {
  struct Case {
    std::optional<std::string> term;  // nullopt: not set
    const char* named;                // how the message names it
  };
  const Case cases[] = {
      {"no-such-terminal", "TERM=\"no-such-terminal\" names no terminal described in terminfo"},
      {"vt52", "TERM=\"vt52\" names a terminal that does not take ANSI cursor positioning"},
      {"dumb", "TERM=\"dumb\" names a terminal that does not take ANSI cursor positioning"},
      {"", "TERM is not set"},
      {std::nullopt, "TERM is not set"},
      {"\x1b[2J\x1b]0;owned\a",
       "TERM=\"\\x1b[2J\\x1b]0;owned\\x07\" names no terminal described in terminfo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    KorvexOptions options;
    if (c.term) {
      options.Set("TERM", *c.term);
    } else {
      options.Unset("TERM");
    }
    KorvexSession session(options);
    Terminal& t = session.Start();
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(1));
    const std::string expected =
        "korvex: " + std::string(c.named) +
        "; KORVEX needs an ANSI terminal (xterm, VTE, tmux, GNU screen, the Linux console and "
        "the like)\r\n";
    EXPECT_EQ(t.output(), expected) << Visible(t.output());
  }
}

// Also while the program waits for the terminal's answers to its palette
// query (TERM=xterm): the key is read with them and kept.
TEST(StartUpTest, KeyTypedBeforeTheFirstScreenIsKept) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(term);
    KorvexSession session(KorvexOptions().Set("TERM", term));
    Terminal& t = session.Start();
    t.SendKeys("x");
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
    ExpectTerminalRestored(t);
  }
}

TEST(EndOfRunTest, ExitKeyEndsWithStatusZeroOnAClearedGreyOnBlackScreen) {
  for (const char* key : {"X", "x"}) {
    SCOPED_TRACE(key);
    KorvexSession session;
    Terminal& t = StartAtMainMenu(session);
    t.SendKeys(key);
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
    ExpectLastScreen(t, ClearedScreen(0));
    ExpectTerminalRestored(t);
    EXPECT_EQ(Describe(StrayBytes(t.output(), "\r\n")), "") << Visible(t.output());
  }
}

TEST(EndOfRunTest, InterruptAndTerminationEndWithTheSignalsStatus) {
  struct Case {
    const char* name;
    void (*act)(Terminal&);
    int status;
  };
  const Case cases[] = {
      {"Ctrl+C typed", [](Terminal& t) { t.SendKeys(keys::kCtrlC); }, 128 + SIGINT},
      {"SIGINT", [](Terminal& t) { t.Signal(SIGINT); }, 128 + SIGINT},
      {"SIGTERM", [](Terminal& t) { t.Signal(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](Terminal& t) { t.Signal(SIGHUP); }, 128 + SIGHUP},
      {"Ctrl+\\ typed", [](Terminal& t) { t.SendKeys("\x1c"); }, 128 + SIGQUIT},
      {"SIGQUIT", [](Terminal& t) { t.Signal(SIGQUIT); }, 128 + SIGQUIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KorvexSession session;
    Terminal& t = StartAtMainMenu(session);
    c.act(t);
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(c.status));
    ExpectTerminalRestored(t);
  }
}

TEST(TerminalSizeTest, SmallTerminalAsksForTheSizeTheScreenNeedsUntilResized) {
  KorvexSession session(KorvexOptions().Size(70, 20));
  Terminal& t = session.Start();
  auto shows_notice = [&] { return ScreenWords(t).find("at least 80 x 24") != std::string::npos; };
  ASSERT_TRUE(t.WaitUntil(shows_notice)) << t.ScreenText();
  EXPECT_FALSE(ShowsTitleScreen(t));
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
  // Too small again, and back.
  t.Resize(79, 25);
  ASSERT_TRUE(t.WaitUntil(shows_notice)) << t.ScreenText();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
  t.SendKeys("x");
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
}

TEST(MainMenuKeysTest, UnacceptedKeyChangesNothingAndSendsAlmostNothing) {
  const std::string unaccepted[] = {
      "Q", "1", " ", std::string(keys::kUp), std::string(keys::kEsc), "\x1bOQ" /* F2 */};
  KorvexSession session;
  Terminal& t = StartAtMainMenu(session);
  ASSERT_TRUE(t.WaitForQuiet(Duration{300}));
  const std::string before = t.Dump();
  for (const std::string& key : unaccepted) {
    SCOPED_TRACE(Visible(key));
    const std::size_t mark = t.output_size();
    const int bells = t.screen().bells();
    t.SendKeys(key);
    // The error tone is the only answer; wait for it when it is the
    // terminal's bell, then for the output to pause.
    t.WaitUntil([&] { return t.screen().bells() > bells; }, Duration{2000});
    t.WaitForQuiet(Duration{300});
    EXPECT_EQ(t.Dump(), before);
    EXPECT_LE(t.output_size() - mark, 8u) << Visible(t.OutputSince(mark));
    EXPECT_EQ(Describe(StrayBytes(t.OutputSince(mark), "\a")), "");
  }
  // Still at the main menu and answering.
  t.SendKeys("X");
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
}

// How the program ends with `option`, its standard output on a full disk,
// and what it says on standard error.
struct InfoRun {
  int status = -1;
  std::string errors;
};
InfoRun RunWithOutputOnAFullDisk(const char* option) {
  int error_pipe[2];
  if (::pipe(error_pipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, STDOUT_FILENO);
    ::dup2(error_pipe[1], STDERR_FILENO);
    ::execl(KORVEX_BINARY, "korvex", option, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(error_pipe[1]);
  InfoRun run;
  char buffer[512];
  for (ssize_t n; (n = ::read(error_pipe[0], buffer, sizeof buffer)) > 0;)
    run.errors.append(buffer, n);
  ::close(error_pipe[0]);
  int wait_status = 0;
  if (pid > 0 && ::waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    run.status = WEXITSTATUS(wait_status);
  }
  return run;
}

TEST(InfoOptionTest, OutputOnAFullDiskExitsOneWithAMessage) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const InfoRun run = RunWithOutputOnAFullDisk(option);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "korvex: cannot write to standard output: No space left on device\n");
  }
}

}  // namespace
}  // namespace korvex::e2e
