// Tests of the shared drawing routines.
#include "screen/primitives.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/colour_scheme.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::FillWithMarks;
using testing::RowBackgrounds;
using testing::RowForegrounds;
using testing::RowText;
using testing::TestMachine;

// The cell that FillWithMarks is expected to leave everywhere: '.' in foreground 14 on background
// 5.
const Cell kMark{'.', 14, 5};

struct SchemeCase {
  bool colour_display;
  ColourScheme expected;
};

TEST(ColourSchemeTest, FillsEveryRoleFromTheChosenColumn) {
  // screen_bg, text_fg, key_fg, bar_fg, bar_bg, panel_fg, panel_bg, banner_fg, banner_bg, shadow
  constexpr PcColour k0 = PcColour::kBlack, k1 = PcColour::kBlue, k7 = PcColour::kLightGrey,
                     k15 = PcColour::kWhite;
  // The two schemes differ only in the screen background (black or blue) and in the bar, whose
  // foreground and background are swapped.
  const SchemeCase cases[] = {
      {false, {k0, k7, k15, k7, k0, k7, k0, k0, k7, k0}},
      {true, {k1, k7, k15, k0, k7, k7, k0, k0, k7, k0}},
  };
  for (const auto& [colour_display, e] : cases) {
    // Starting from the other scheme means that a role ChooseColourScheme fails to set would still
    // hold the other scheme's value and fail the check.
    TestMachine machine(!colour_display);  // start from the other scheme
    machine.program.colour_display = colour_display;
    machine.program.colours = ChooseColourScheme(machine.program.colour_display);
    const ColourScheme& c = machine.program.colours;
    SCOPED_TRACE(colour_display ? "colour" : "monochrome");
    EXPECT_EQ(c.screen_background, e.screen_background);
    EXPECT_EQ(c.text_foreground, e.text_foreground);
    EXPECT_EQ(c.key_foreground, e.key_foreground);
    EXPECT_EQ(c.bar_foreground, e.bar_foreground);
    EXPECT_EQ(c.bar_background, e.bar_background);
    EXPECT_EQ(c.panel_foreground, e.panel_foreground);
    EXPECT_EQ(c.panel_background, e.panel_background);
    EXPECT_EQ(c.banner_foreground, e.banner_foreground);
    EXPECT_EQ(c.banner_background, e.banner_background);
    EXPECT_EQ(c.shadow_foreground, e.shadow_foreground);
  }
}

TEST(ClearRowsTest, BlanksWholeRowsDownToTheLastCellOfRow25WithoutScrolling) {
  TestMachine machine;
  Console& console = machine.console;
  FillWithMarks(console);
  console.SetForeground(PcColour::kLightBlue);
  // Rows 11 to 25 become blanks in the current foreground (light blue, 9) on black, down to cell
  // 25,80 with no scroll; rows 1 to 10 keep their marks.
  ClearRows(machine.program.console, 11, 25, PcColour::kBlack);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell expected = row >= 11 ? Cell{' ', 9, 0} : kMark;
      ASSERT_EQ(console.screen().at(row, column), expected) << row << "," << column;
    }
  }
  // The console is left with background 0 and foreground 9, the colours that ClearRows used.
  EXPECT_EQ(console.background(), 0);
  EXPECT_EQ(console.foreground(), 9);
}

TEST(ClearRowsTest, SingleRowIsBlankedAndItsBackgroundStaysCurrent) {
  TestMachine machine;
  Console& console = machine.console;
  FillWithMarks(console);
  // After the clear, text written on row 1 still lands on the bar background, shown here as '7' in
  // every column; row 2 keeps its marks.
  ClearRows(machine.program.console, 1, 1, machine.program.colours.bar_background);
  console.MoveCursor(1, 5);
  console.Write("Hi");
  EXPECT_EQ(RowText(console.screen(), 1), "    Hi" + std::string(74, ' '));
  EXPECT_EQ(RowBackgrounds(console.screen(), 1), std::string(80, '7'));
  EXPECT_EQ(RowText(console.screen(), 2), std::string(80, '.'));
}

TEST(ClearRowsTest, FirstRowAfterLastWritesNothingButSetsTheBackground) {
  TestMachine machine;
  Console& console = machine.console;
  FillWithMarks(console);
  const ScreenBuffer before = console.screen();
  // With first row 12 and last row 11 there are no rows to blank, yet the background is still set
  // to 3.
  ClearRows(machine.program.console, 12, 11, PcColour::kCyan);
  EXPECT_EQ(console.screen(), before);
  EXPECT_EQ(console.background(), 3);
}

TEST(DrawRuleTest, WritesEightyHorizontalLinesInTheCurrentColours) {
  TestMachine machine;
  Console& console = machine.console;
  FillWithMarks(console);
  // Foreground 7 and background 1; the rule must use them in all 80 cells and leave rows 3 and 5
  // alone.
  console.SetColours(7, 1);
  DrawRule(machine.program.console, 4);
  EXPECT_EQ(RowText(console.screen(), 4), [] {
    std::string rule;
    for (int i = 0; i < kColumns; ++i) rule += "─";
    return rule;
  }());
  EXPECT_EQ(RowForegrounds(console.screen(), 4), std::string(80, '7'));
  EXPECT_EQ(RowBackgrounds(console.screen(), 4), std::string(80, '1'));
  EXPECT_EQ(RowText(console.screen(), 3), std::string(80, '.'));
  EXPECT_EQ(RowText(console.screen(), 5), std::string(80, '.'));
}

struct ShadowCase {
  const char* panel;
  Rect panel_place;
  // Where the shadow must be: the half block above, the full blocks down
  // the right side, and the run of upper halves below.
  int column, last_full_row, bottom_row, run_first, run_last;
};

TEST(DrawShadowTest, DrawsOnlyTheHalfBlockFullBlocksAndUpperHalfRun) {
  // For a panel whose place is given as 24,11,57,15, the shadow column is 58 (one past 57), with a
  // half block on row 11 and full blocks on rows 12 to 15; row 16 gets upper halves from column 25
  // to 58.
  const ShadowCase cases[] = {
      {"title panel", {24, 11, 57, 15}, 58, 15, 16, 25, 58},
      {"progress panel", {27, 12, 54, 14}, 55, 14, 15, 28, 55},
  };
  for (const ShadowCase& s : cases) {
    SCOPED_TRACE(s.panel);
    TestMachine machine;
    Console& console = machine.console;
    FillWithMarks(console);
    DrawShadow(machine.program.console, s.panel_place, PcColour::kBlack, PcColour::kBlue);
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        Cell expected = kMark;
        // 220, 219 and 223 are the code page 437 bytes of the glyphs shown, drawn in foreground 0
        // on background 1, the two colours passed to DrawShadow.
        if (row == s.panel_place.top && column == s.column) expected = {220, 0, 1};  // ▄
        if (row > s.panel_place.top && row <= s.last_full_row && column == s.column) {
          expected = {219, 0, 1};  // █
        }
        if (row == s.bottom_row && column >= s.run_first && column <= s.run_last) {
          expected = {223, 0, 1};  // ▀
        }
        ASSERT_EQ(console.screen().at(row, column), expected) << row << "," << column;
      }
    }
    // DrawShadow leaves the console in the shadow's own colours.
    EXPECT_EQ(console.foreground(), 0);
    EXPECT_EQ(console.background(), 1);
  }
}

TEST(WriteEscKeyTest, EscInKeyColourThenRestoredForegroundOnUnchangedBackground) {
  // Two backgrounds check that WriteEscKey never changes the background it writes on.
  for (const int background : {1, 3}) {
    TestMachine machine;
    Console& console = machine.console;
    console.SetColours(7, background);
    console.MoveCursor(20, 10);
    console.Write("<");
    WriteEscKey(machine.program.console, machine.program.colours,
                machine.program.colours.text_foreground);
    console.Write(">...");
    const std::string bg(8, static_cast<char>('0' + background));
    EXPECT_EQ(RowText(console.screen(), 20).substr(9, 8), "<Esc>...");
    // Index 9 is column 10: "<" is in foreground 7, "Esc" in the key colour 15 (f), and ">..." is
    // back in the text foreground 7 that was passed in.
    EXPECT_EQ(RowForegrounds(console.screen(), 20).substr(9, 8), "7fff7777");
    EXPECT_EQ(RowBackgrounds(console.screen(), 20).substr(9, 8), bg);
  }
}

TEST(ResetScreenTest, ClearsTheWholeScreenLightGreyOnBlack) {
  TestMachine machine;
  FillWithMarks(machine.console);
  // Every cell becomes a blank in foreground 7 on background 0, and the console is left in those
  // colours.
  ResetScreen(machine.program.console);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(machine.console.screen().at(row, column), (Cell{' ', 7, 0}));
    }
  }
  EXPECT_EQ(machine.console.foreground(), 7);
  EXPECT_EQ(machine.console.background(), 0);
}

}  // namespace
}  // namespace korvex
