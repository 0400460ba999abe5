// Tests of the login panel: its look, the masked input, Enter, Esc and
// what it leaves on the screen.
#include "printjob/login_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::DumpScreen;
using testing::KeyScriptExhausted;
using testing::RowText;
using testing::ScriptedKeyboard;
using testing::TestMachine;

const std::string kBackspace = "\b";
const std::string kEnter = "\r";
const std::string kEsc = "\x1b";

// Covers the whole screen with dots in colours no role uses, so a dump
// shows which cells the panel wrote and which it left alone.
void FillWithDots(TestMachine& m) {
  m.console.SetColours(2, 3);
  for (int row = 1; row <= kRows; ++row) m.console.WriteAt(row, 1, std::string(kColumns, '.'));
}

// `count` cells of `row` from `column` on, as UTF-8 glyphs.
std::string Cells(const ScreenBuffer& screen, int row, int column, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Utf8(Cp437ToUnicode(screen.at(row, column + i).ch));
  return text;
}

// A row of the panel with `text` inside its frame.
std::string PanelRow(const std::string& text) {
  return " │ " + text + std::string(44 - text.size(), ' ') + " │ ";
}

LoginQuestion Question(int attempt = 1) { return {"alice", "print.example.com", attempt}; }

// The panel as it stands while it waits for the key after `keys`.
ScreenBuffer PanelAfter(TestMachine& m, const std::vector<std::string>& keys,
                        const LoginQuestion& question) {
  FillWithDots(m);
  for (const auto& key : keys) m.keyboard.Type(key);
  std::string password;
  EXPECT_THROW(AskPasswordOnPanel(m.program, question, password), KeyScriptExhausted);
  EXPECT_TRUE(password.empty());
  return m.console.screen();
}

TEST(LoginPanelTest, ShowsTheUserTheServerAndAStarForEachCharacterTyped) {
  TestMachine m;
  testing::ExpectMatchesGolden(DumpScreen(PanelAfter(m, {"s", "3", "!"}, Question())),
                               "tests/printjob/golden/login_panel.txt");
}

TEST(LoginPanelTest, AskingAgainSaysWhichTryItIs) {
  TestMachine m;
  const ScreenBuffer screen = PanelAfter(m, {}, Question(2));
  EXPECT_EQ(Cells(screen, 14, 16, 50), PanelRow("Not accepted; try again (2 of 3)."));
}

// Outside names are shown quoted, so that no byte of them reaches the
// terminal as a control, and cut to the panel's width.
TEST(LoginPanelTest, NamesAreQuotedAndCut) {
  TestMachine m;
  const ScreenBuffer screen =
      PanelAfter(m, {}, {"eve\x1b]0;owned\x07", std::string(60, 'h') + ".example.com", 1});
  EXPECT_EQ(Cells(screen, 11, 16, 50), PanelRow("User:     \"eve\\x1b]0;owned\\x07\""));
  EXPECT_EQ(Cells(screen, 12, 16, 50), PanelRow("Server:   \"" + std::string(30, 'h') + "..."));
}

struct KeysCase {
  const char* name;
  std::vector<std::string> keys;
  bool given;
  std::string password;
  int error_tones;
  friend void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }
};

class LoginPanelKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(LoginPanelKeysTest, GivesWhatWasTyped) {
  const KeysCase& c = GetParam();
  TestMachine m;
  FillWithDots(m);
  const ScreenBuffer before = m.console.screen();
  const int foreground = m.console.foreground();
  const int background = m.console.background();
  for (const auto& key : c.keys) m.keyboard.Type(key);
  m.keyboard.snapshot_console = &m.console;
  std::string password;
  EXPECT_EQ(AskPasswordOnPanel(m.program, Question(), password), c.given);
  EXPECT_EQ(password, c.password);
  EXPECT_EQ(m.speaker.ErrorTones(), c.error_tones);
  EXPECT_EQ(m.keyboard.pending(), 0u);
  // What the panel covered is back, in the colours that were current.
  EXPECT_EQ(m.console.screen(), before);
  EXPECT_EQ(m.console.foreground(), foreground);
  EXPECT_EQ(m.console.background(), background);
  // No character typed was ever on the screen.
  for (const ScreenBuffer& shown : m.keyboard.snapshots) {
    EXPECT_EQ(Cells(shown, 13, 29, 34).find_first_not_of("* "), std::string::npos)
        << RowText(shown, 13);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LoginPanelKeysTest,
    ::testing::Values(
        KeysCase{"EnterSends", {"s", "E", "c", " ", "7", kEnter}, true, "sEc 7", 0},
        KeysCase{"EmptyPassword", {kEnter}, true, "", 0},
        KeysCase{"EscGivesUp", {"s", "e", kEsc}, false, "", 0},
        KeysCase{"BackspaceTakesTheLastBack", {"a", "b", kBackspace, "c", kEnter}, true, "ac", 0},
        KeysCase{"BackspaceOnNothingIsRefused", {kBackspace, "x", kEnter}, true, "x", 1},
        KeysCase{
            "KeysThatTypeNothingAreRefused",
            {"\t", ScriptedKeyboard::Extended(59), ScriptedKeyboard::Extended(72), "k", kEnter},
            true,
            "k",
            3},
        // A character beyond ASCII reaches the server in UTF-8.
        KeysCase{"CodePageCharactersAsUtf8", {"\x81", "\xE1", kEnter}, true, "üß", 0}),
    [](const auto& test) { return std::string(test.param.name); });

// A long password is masked within the field, and characters past what the
// server's library can carry are refused.
TEST(LoginPanelTest, ALongPasswordStaysInItsField) {
  TestMachine m;
  for (int i = 0; i < 130; ++i) m.keyboard.Type("x");
  m.keyboard.Type(kEnter);
  std::string password;
  m.keyboard.before_poll = [&](int poll) {
    if (poll == 60) {
      EXPECT_EQ(Cells(m.console.screen(), 13, 16, 50),
                PanelRow("Password: " + std::string(34, '*')));
    }
  };
  ASSERT_TRUE(AskPasswordOnPanel(m.program, Question(), password));
  EXPECT_EQ(password, std::string(127, 'x'));
  EXPECT_EQ(m.speaker.ErrorTones(), 3);
}

}  // namespace
}  // namespace korvex
