// Tests of the menu bar, title and help panels.
#include "screen/panels.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::DumpRows;
using testing::ExpectMatchesGolden;
using testing::FillWithMarks;
using testing::TestMachine;

// Turns the test parameter into the suffix of the golden file and into the name of the
// instantiated test: true gives "colour", false gives "mono".
std::string SchemeName(bool colour) { return colour ? "colour" : "mono"; }

class PanelsTest : public ::testing::TestWithParam<bool> {
 protected:
  // The screen is filled with marks before each test, so any cell that a drawing routine leaves
  // alone shows in the dump.
  PanelsTest() : machine(GetParam()) { FillWithMarks(machine.console); }
  // With the parameter true, Golden("menu_bar") gives "tests/screen/golden/menu_bar_colour.txt".
  std::string Golden(const std::string& name) const {
    return "tests/screen/golden/" + name + "_" + SchemeName(GetParam()) + ".txt";
  }
  TestMachine machine;
  // Declared after machine so that machine is built first; the reference is bound to it during
  // construction.
  Program& program = machine.program;
};

TEST_P(PanelsTest, MenuBarInBothStates) {
  program.help_shown = false;
  DrawMenuBar(program.console, program.colours, program.help_shown);
  // Both states go into one dump, checked against one golden file.
  std::string dump = "help not shown:\n" + DumpRows(machine.console.screen(), 1, 2);
  program.help_shown = true;
  DrawMenuBar(program.console, program.colours, program.help_shown);
  dump += "help shown:\n" + DumpRows(machine.console.screen(), 1, 2);
  ExpectMatchesGolden(dump, Golden("menu_bar"));
}

TEST_P(PanelsTest, MenuBarDrawnTwiceGivesTheSameScreen) {
  DrawMenuBar(program.console, program.colours, program.help_shown);
  const ScreenBuffer once = machine.console.screen();
  // Drawing the bar over its own output must change no cell.
  DrawMenuBar(program.console, program.colours, program.help_shown);
  EXPECT_EQ(machine.console.screen(), once);
}

TEST_P(PanelsTest, TitlePanelWithItsShadow) {
  DrawTitlePanel(program.console, program.colours);
  ExpectMatchesGolden(DumpRows(machine.console.screen(), 10, 17), Golden("title_panel"));
}

TEST_P(PanelsTest, HelpPanelErasedThenTitleDrawn) {
  const ColourScheme& c = program.colours;
  DrawHelpPanel(program.console, c.panel_foreground, c.panel_background, c.key_foreground);
  std::string dump = "shown:\n" + DumpRows(machine.console.screen(), 7, 19);
  // Drawing the panel with all three colours set to the screen background erases it; the loop
  // below checks that no cell in rows 8 to 18, columns 21 to 60, keeps another colour.
  DrawHelpPanel(program.console, c.screen_background, c.screen_background, c.screen_background);
  for (int row = 8; row <= 18; ++row) {
    for (int column = 21; column <= 60; ++column) {
      const Cell& cell = machine.console.screen().at(row, column);
      ASSERT_EQ(cell.fg, c.screen_background) << row << "," << column;
      ASSERT_EQ(cell.bg, c.screen_background) << row << "," << column;
    }
  }
  DrawTitlePanel(program.console, program.colours);
  dump += "erased, then the title panel:\n" + DumpRows(machine.console.screen(), 7, 19);
  ExpectMatchesGolden(dump, Golden("help_panel"));
}

TEST_P(PanelsTest, ClearSetupMarginsBlanksAroundTheTitlePanelsPlace) {
  // The foreground is set to red first; the test then checks that the background is left at the
  // screen background.
  machine.console.SetForeground(PcColour::kRed);
  ClearSetupMargins(program.console, program.colours);
  EXPECT_EQ(machine.console.background(), program.colours.screen_background);
  ExpectMatchesGolden(DumpRows(machine.console.screen(), 9, 17), Golden("setup_margins"));
}

// Bool() gives the parameters false and true; the lambda names the instances "mono" and "colour".
INSTANTIATE_TEST_SUITE_P(Schemes, PanelsTest, ::testing::Bool(),
                         [](const auto& param_info) { return SchemeName(param_info.param); });

}  // namespace
}  // namespace korvex
