// How korvex answers in a real terminal: Esc and a key passed on together,
// keys while the "too small" notice shows, a flood of keys, Ctrl+Z and fg
// under a job-control shell, and where the shell's prompt lands.
#include <signal.h>

#include <string>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

bool ShowsTitleScreen(const Terminal& t) { return ShowsMenuBar(t) && ShowsTitlePanel(t); }

bool ShowsNotice(const Terminal& t) {
  return t.ScreenText().find("at least 80 x 24") != std::string::npos;
}

// Whether the program's last word on pasting asked the terminal to bracket
// pastes.
bool BracketsPastes(const std::string& output) {
  const auto on = output.rfind("\x1b[?2004h");
  const auto off = output.rfind("\x1b[?2004l");
  return on != std::string::npos && (off == std::string::npos || off < on);
}

// Text pasted at the menu holds letters of the menu's keys; none of them
// acts. The paste is answered by one error tone, and keys typed after it
// count. The terminal stops bracketing pastes when the program ends.
TEST(PasteTest, PasteAtTheMenuIsDroppedWithOneTone) {
  KorvexSession session;
  Terminal& t = session.Start();
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  ASSERT_TRUE(t.WaitForQuiet(Duration{200}));
  EXPECT_TRUE(BracketsPastes(t.output()));
  const int bells = t.screen().bells();
  t.Paste("The next example shows it: x, m, o and h.\r\x1b");
  ASSERT_TRUE(t.WaitUntil([&] { return t.screen().bells() > bells; })) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(Duration{300}), std::nullopt) << "the paste's x ended the run";
  EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t)) << "the paste acted on the menu";
  EXPECT_EQ(t.screen().bells(), bells + 1);
  t.SendKeys("h");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsHelpPanel(t); })) << t.ScreenText();
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return !ShowsHelpPanel(t) && ShowsTitlePanel(t); }))
      << t.ScreenText();
  t.SendKeys("x");
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  EXPECT_FALSE(BracketsPastes(t.output()));
}

// tmux and GNU screen hold an Esc until the next key and pass both on in
// one write: Esc, then the key.
TEST(KeysTest, EscAndALetterInOneReadAreEscThenTheLetter) {
  KorvexSession session;
  Terminal& t = session.Start();
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  t.SendKeys("H");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsHelpPanel(t); })) << t.ScreenText();
  const int bells = t.screen().bells();
  t.SendKeys("\x1bm");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrinterKindChoice(t); })) << t.ScreenText();
  EXPECT_EQ(t.screen().bells(), bells) << "a key was refused";
  t.SendKeys("o");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintOrExit(t); })) << t.ScreenText();
  t.SendKeys("x");  // Exit
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST(KeysTest, KeysUnderTheNoticeRingTheBellAndDoNothing) {
  KorvexSession session;
  Terminal& t = session.Start();
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  t.Resize(70, 20);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsNotice(t); })) << t.ScreenText();
  const int bells = t.screen().bells();
  t.SendKeys("hx");
  ASSERT_TRUE(t.WaitUntil([&] { return t.screen().bells() >= bells + 2; })) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(Duration{300}), std::nullopt) << "X ended the run unseen";
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t)) << "H showed help unseen";

  // Signals still act, and the notice is not left behind.
  t.Resize(70, 20);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsNotice(t); })) << t.ScreenText();
  t.PressCtrl('c');
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(128 + SIGINT));
  EXPECT_FALSE(ShowsNotice(t)) << t.ScreenText();
  EXPECT_TRUE(ShowsBlankScreen(t)) << t.ScreenText();
}

// The PC's keyboard buffer holds 15 keys: a flood keeps 15, drops the rest
// with one bell, and a key typed once those have been answered acts.
TEST(KeysTest, AFloodOfKeysKeepsFifteenAndXActsSoonAfter) {
  KorvexSession session;
  Terminal& t = session.Start();
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  ASSERT_TRUE(t.WaitForQuiet(Duration{200}));
  const int bells = t.screen().bells();
  t.SendKeys(std::string(2000, 'q'));
  // Each kept key sounds the error tone; X is typed until it is taken.
  std::optional<ProcessEnd> end;
  for (int tries = 0; tries < 50 && !end; ++tries) {
    t.SendKeys("X");
    end = t.WaitForExit(Duration{200});
  }
  EXPECT_EQ(end, ProcessEnd::Exited(0)) << "X was not taken within 10 s";
  // The error tone rings at most once a kept key, the flood once.
  EXPECT_LE(t.screen().bells() - bells, 15 + 1);
}

// Ctrl+Z under a shell with job control gives the terminal back (cursor
// shown, the shell's own modes) and stops the program; fg draws the whole
// screen again and the program goes on.
TEST(KeysTest, CtrlZStopsTheProgramAndFgBringsItsScreenBack) {
  KorvexSession session;
  PtyLaunch launch;
  launch.argv = {"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"};
  launch.environment = session.Environment();
  launch.environment.push_back("PS1=shell$ ");
  launch.directory = session.folder().path().string();
  Terminal t(launch);
  ASSERT_TRUE(t.WaitForText(1, "shell$"));
  t.SendKeys(std::string(KORVEX_BINARY) + "\r");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  t.SendKeys("h");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsHelpPanel(t); })) << t.ScreenText();

  t.PressCtrl('z');
  ASSERT_TRUE(t.WaitUntil([&] { return t.ScreenText().find("Stopped") != std::string::npos; }))
      << t.ScreenText();
  ASSERT_TRUE(t.WaitUntil([&] { return t.screen().cursor_visible(); }));
  const termios modes = t.Modes();
  EXPECT_FALSE(BracketsPastes(t.output())) << "pastes left bracketed for the shell";
  EXPECT_TRUE(modes.c_lflag & ECHO) << "echo left off for the shell";
  EXPECT_TRUE(modes.c_lflag & ICANON) << "canonical input left off for the shell";

  t.SendKeys("fg\r");
  ASSERT_TRUE(t.WaitUntil([&] { return HelpScreen(kColourScheme).Matches(t); }))
      << HelpScreen(kColourScheme).Matches(t);
  EXPECT_FALSE(t.screen().cursor_visible());
  EXPECT_TRUE(BracketsPastes(t.output()));
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return !ShowsHelpPanel(t) && ShowsTitlePanel(t); }))
      << t.ScreenText();
  t.SendKeys("x");
  ASSERT_TRUE(t.WaitUntil([&] { return t.RowText(1).find("shell$") != std::string::npos; }))
      << t.ScreenText();
  t.SendKeys("exit $?\r");
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
}

// The "Run aborted" screens end with an empty row 7 and leave the cursor on
// row 8: the prompt starts there and nothing scrolls away. The screen's
// light grey on black is left in the terminal's own colours.
TEST(PromptTest, PromptAfterARunAbortedScreenLandsBelowTheLineThatNamesTheFailure) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "/dev/full"));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  EXPECT_EQ(t.screen().scrolled_lines(), 0);
  EXPECT_EQ(t.RowText(7), std::string(80, ' '));
  EXPECT_TRUE(t.RowText(8).starts_with("korvex: run ended on error 27: \"/dev/full\": "))
      << t.ScreenText();
  EXPECT_EQ(t.screen().cursor_row(), 9);
  EXPECT_EQ(t.screen().cursor_column(), 1);
  EXPECT_TRUE(InTerminalColours(t, 1, t.rows()));
}

}  // namespace
}  // namespace korvex::e2e
