// Tests of start-up and the main menu loop.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/error_trap.h"
#include "screen/panels.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::DumpScreen;
using testing::ExpectMatchesGolden;
using testing::RowForegrounds;
using testing::RowText;
using testing::ScriptedKeyboard;
using testing::TestMachine;

// Builds the key text that ScriptedKeyboard uses for an extended key with the given scan code. For
// example, 59 is used below as F1.
std::string Ext(int scan_code) { return ScriptedKeyboard::Extended(scan_code); }
std::string SchemeName(bool colour) { return colour ? "colour" : "mono"; }
// The golden file for the parameter's scheme, for example tests/shell/golden/top_level_colour.txt.
std::string TopLevelGolden(bool colour) {
  return "tests/shell/golden/top_level_" + SchemeName(colour) + ".txt";
}

// A machine whose screen is cleared in the scheme's text colours, as
// start-up leaves it, with the main menu run over `keys` (ending with x).
std::unique_ptr<TestMachine> RunMenu(bool colour, const std::vector<std::string>& keys) {
  // The screen is cleared in the scheme's colours before MainMenu runs, so the first screen
  // matches what start-up leaves.
  auto m = std::make_unique<TestMachine>(colour);
  const ColourScheme& c = m->program.colours;
  m->console.SetColours(c.text_foreground, c.screen_background);
  m->console.ClearScreen();
  for (const auto& key : keys) m->keyboard.Type(key);
  MainMenu(m->program);
  // Keys still pending mean the menu left before reading its closing x.
  EXPECT_EQ(m->keyboard.pending(), 0U) << "the menu ended before the last key";
  return m;
}

// Row 1's foregrounds as the menu bar draws them in the given state.
std::string BarForegrounds(bool colour, bool help_shown) {
  // The expected row-1 colours come from drawing the bar alone on a second machine.
  TestMachine other(colour);
  other.program.help_shown = help_shown;
  DrawMenuBar(other.program.console, other.program.colours, other.program.help_shown);
  return RowForegrounds(other.console.screen(), 1);
}

// The parameter is true for the colour scheme and false for monochrome.
class MainMenuTest : public ::testing::TestWithParam<bool> {};

TEST_P(MainMenuTest, StartsWithMenuBarAndTitlePanel) {
  const auto m = RunMenu(GetParam(), {"x"});
  // Each key read records a snapshot, so snapshots[0] is the screen before the first key.
  ExpectMatchesGolden(DumpScreen(m->keyboard.snapshots[0]), TopLevelGolden(GetParam()));
  EXPECT_FALSE(m->program.help_shown);
  EXPECT_EQ(m->speaker.ErrorTones(), 0);
}

TEST_P(MainMenuTest, HelpKeysShowTheHelpPanelAndDimHelpOnTheBar) {
  for (const std::string& key : {std::string("h"), std::string("H"), Ext(59)}) {
    SCOPED_TRACE("key text \"" + key + "\"");
    const auto m = RunMenu(GetParam(), {key, "x"});
    // snapshots[1] is the screen as the x is read, after the help key was handled.
    const ScreenBuffer& shown = m->keyboard.snapshots[1];
    EXPECT_TRUE(m->program.help_shown);
    EXPECT_EQ(m->speaker.ErrorTones(), 0);
    EXPECT_EQ(RowText(shown, 9).substr(20, 44), " │ H, F1 display HELP                 │ ");
    EXPECT_EQ(RowForegrounds(shown, 1), BarForegrounds(GetParam(), true));
  }
}

struct RefusedCase {
  const char* what;
  std::string key;
};

TEST_P(MainMenuTest, RefusedKeysSoundTheToneAndChangeNothing) {
  // Keys refused while the title is shown. With help shown, the help keys themselves are refused
  // too.
  const std::vector<RefusedCase> with_title = {
      {"Esc", "\x1b"}, {"up arrow", Ext(72)}, {"F2", Ext(60)}, {"F10", Ext(68)}, {"letter a", "a"},
      {"digit", "1"},  {"Enter", "\r"},       {"P", "p"},      {"blank", " "},
  };
  const std::vector<RefusedCase> with_help = {
      {"H", "H"}, {"h", "h"}, {"F1", Ext(59)}, {"down arrow", Ext(80)}, {"letter q", "q"},
  };
  for (const bool help : {false, true}) {
    for (const RefusedCase& c : help ? with_help : with_title) {
      SCOPED_TRACE(std::string(c.what) + (help ? " with help shown" : " with the title shown"));
      std::vector<std::string> keys = {c.key, "x"};
      // A leading h brings the menu into the help state before the key under test.
      if (help) keys.insert(keys.begin(), "h");
      const auto m = RunMenu(GetParam(), keys);
      const auto& shots = m->keyboard.snapshots;
      // The screen before x equals the screen before the refused key, so the key drew nothing. The
      // single tone comes from it.
      EXPECT_EQ(shots[shots.size() - 1], shots[shots.size() - 2]);
      EXPECT_EQ(m->speaker.ErrorTones(), 1);
      EXPECT_EQ(m->program.help_shown, help);
    }
  }
}

TEST_P(MainMenuTest, EscRemovesHelpLeavingOnlyInvisibleTraces) {
  const auto m = RunMenu(GetParam(), {"h", "\x1b", "x"});
  EXPECT_EQ(m->speaker.ErrorTones(), 0);
  EXPECT_FALSE(m->program.help_shown);
  const ScreenBuffer& start = m->keyboard.snapshots[0];
  const ScreenBuffer& after = m->keyboard.snapshots[2];
  const PcColour background = m->program.colours.screen_background;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = after.at(row, column);
      if (cell == start.at(row, column)) continue;
      // Only the erased help panel may differ from the first screen, and
      // only by characters in the screen background on the screen background.
      EXPECT_TRUE(row >= 8 && row <= 18 && column >= 21 && column <= 60) << row << "," << column;
      EXPECT_EQ(cell.fg, background) << row << "," << column;
      EXPECT_EQ(cell.bg, background) << row << "," << column;
    }
  }
  EXPECT_EQ(RowForegrounds(after, 1), BarForegrounds(GetParam(), false));
}

TEST_P(MainMenuTest, HelpShownAgainAfterEscLooksAsTheFirstTime) {
  const auto m = RunMenu(GetParam(), {"h", "\x1b", Ext(59), "x"});
  EXPECT_EQ(m->speaker.ErrorTones(), 0);
  EXPECT_TRUE(m->program.help_shown);
  // The screen as x is read after Esc and F1 must equal the one after the first h.
  EXPECT_EQ(m->keyboard.snapshots[3], m->keyboard.snapshots[1]);
}

TEST_P(MainMenuTest, ExitLeavesFromEitherStateInEitherCase) {
  for (const auto& keys :
       std::vector<std::vector<std::string>>{{"x"}, {"X"}, {"h", "x"}, {Ext(59), "X"}}) {
    // RunMenu's pending-key check proves that the menu left at the exit key.
    const auto m = RunMenu(GetParam(), keys);
    EXPECT_EQ(m->speaker.ErrorTones(), 0);
  }
}

// The suffixes "colour" and "mono" name the two instantiations.
INSTANTIATE_TEST_SUITE_P(Schemes, MainMenuTest, ::testing::Bool(),
                         [](const auto& param_info) { return SchemeName(param_info.param); });

// The whole run: start-up, the main menu, and the end after X. ERRORS.DAT
// is there but empty, which loads without error.
struct WholeRun {
  explicit WholeRun(bool monochrome_adapter, std::string tail = "") {
    m.file_system.files["ERRORS.DAT"] = "";
    m.program.monochrome_adapter = monochrome_adapter;
    m.program.command_tail = std::move(tail);
  }
  // Returns the status carried by ProgramEnd, or -1 if RunProgram returned without ending the
  // program.
  int Start(const std::vector<std::string>& keys) {
    for (const auto& key : keys) m.keyboard.Type(key);
    try {
      RunProgram(m.program);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }
  TestMachine m;
};

TEST(RunProgramTest, ColourRunDrawsTheMenuFirstAndEndsClearedLightGreyOnBlack) {
  WholeRun run(false);
  EXPECT_EQ(run.Start({"h", "x"}), 0);
  EXPECT_EQ(run.m.keyboard.pending(), 0U);
  EXPECT_TRUE(run.m.program.colour_display);
  ExpectMatchesGolden(DumpScreen(run.m.keyboard.snapshots[0]), TopLevelGolden(true));
  EXPECT_EQ(run.m.ends, 1);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // The end leaves every cell a blank, light grey (7) on black (0).
      ASSERT_EQ(run.m.console.screen().at(row, column), (Cell{' ', 7, 0}));
    }
  }
}

TEST(RunProgramTest, MonochromeRunShowsTheBrightnessCheckBeforeTheMenu) {
  struct Case {
    const char* what;
    bool adapter;
    const char* tail;
  };
  // Both a monochrome adapter and the tail "m" lead to the monochrome path.
  const Case cases[] = {{"monochrome display", true, ""}, {"option m", false, "m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WholeRun run(c.adapter, c.tail);
    // The first x is refused by the check screen, Enter passes it, and the second x leaves the
    // menu. That makes three snapshots.
    EXPECT_EQ(run.Start({"x", "\r", "x"}), 0);
    EXPECT_EQ(run.m.keyboard.pending(), 0U);
    EXPECT_FALSE(run.m.program.colour_display);
    EXPECT_EQ(run.m.speaker.ErrorTones(), 1);  // x refused by the check screen
    const auto& shots = run.m.keyboard.snapshots;
    ASSERT_EQ(shots.size(), 3U);
    // Row 15 holds the check text in columns 30 to 51.
    EXPECT_EQ(RowText(shots[0], 15).substr(29, 22), "This should be bright!");
    // The check screen's clearing left its blanks in bright white.
    ExpectMatchesGolden(DumpScreen(shots[2]), "tests/shell/golden/top_level_after_check.txt");
  }
}

}  // namespace
}  // namespace korvex
