// Tests of the print set-up screen.
#include "printjob/setup_screen.h"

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
using testing::RowForegrounds;
using testing::RowText;
using testing::ScriptedKeyboard;
using testing::TestMachine;

constexpr std::string_view kManualTitle = " PRINT MANUAL ";
constexpr std::string_view kOrderFormTitle = " PRINT ORDER FORM ";

// Covers the whole screen with dots in colours no role uses, so a dump shows
// which cells the set-up screen wrote and which it left alone.
void FillWithDots(TestMachine& m) {
  m.console.SetColours(2, 3);
  for (int row = 1; row <= kRows; ++row) {
    m.console.MoveCursor(row, 1);
    m.console.Write(std::string(kColumns, '.'));
  }
}

// Runs the set-up screen until it waits for a key the script lacks; the
// screen then shows the stage reached.
void ShowUntilWaiting(TestMachine& m, std::string_view title,
                      std::initializer_list<std::string> keys) {
  FillWithDots(m);
  m.keyboard.Type(keys);
  EXPECT_THROW(PrintSetUpScreen(m.program, title), KeyScriptExhausted);
}

struct StageCase {
  const char* name;
  std::string_view title;
  std::vector<std::string> keys;
  const char* golden;
  friend void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }
};

class SetUpStageTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(SetUpStageTest, ScreenMatchesGolden) {
  const StageCase& c = GetParam();
  TestMachine m;
  FillWithDots(m);
  for (const auto& key : c.keys) m.keyboard.Type(key);
  EXPECT_THROW(PrintSetUpScreen(m.program, c.title), KeyScriptExhausted);
  testing::ExpectMatchesGolden(DumpScreen(m.console.screen()), c.golden);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SetUpStageTest,
    ::testing::Values(
        StageCase{"PrinterKind", kManualTitle, {}, "tests/printjob/golden/setup_kind.txt"},
        StageCase{
            "LaserManual", kManualTitle, {"L"}, "tests/printjob/golden/setup_laser_manual.txt"},
        StageCase{"LaserOrderForm",
                  kOrderFormTitle,
                  {"l"},
                  "tests/printjob/golden/setup_laser_order_form.txt"},
        StageCase{
            "OtherManual", kManualTitle, {"o"}, "tests/printjob/golden/setup_other_manual.txt"},
        StageCase{"OtherOrderForm",
                  kOrderFormTitle,
                  {"O"},
                  "tests/printjob/golden/setup_other_order_form.txt"}),
    [](const auto& test) { return std::string(test.param.name); });

// Columns first..last of a row as code page 437 characters.
std::string Cells(const TestMachine& m, int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(m.console.screen().at(row, c).ch);
  return text;
}

// The title's place follows from its length: on the laser path row 12 holds
// a run of "─", the title and the same run, covering columns 30 to 51; on the
// other path the title labels row 10 at the same columns as the laser label.
struct TitlePlaceCase {
  std::string_view title;
  std::string laser_columns_30_to_51;  // as glyphs
  int label_column;
};

TEST(SetUpTitlePlaceTest, RunsAndLabelFollowTheTitleLength) {
  const std::vector<TitlePlaceCase> cases = {
      {kManualTitle, "────" + std::string(kManualTitle) + "────", 34},
      {kOrderFormTitle, "──" + std::string(kOrderFormTitle) + "──", 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title));
    const int last = c.label_column + static_cast<int>(c.title.size()) - 1;
    TestMachine laser;
    ShowUntilWaiting(laser, c.title, {"L"});
    EXPECT_EQ(Cells(laser, 12, 30, 51), Utf8ToCp437(c.laser_columns_30_to_51));
    TestMachine other;
    ShowUntilWaiting(other, c.title, {"O"});
    EXPECT_EQ(Cells(other, 10, c.label_column, last), std::string(c.title));
    for (const TestMachine* m : {&laser, &other}) {
      const int row = m == &laser ? 12 : 10;
      const ColourScheme& colours = m->program.colours;
      for (int col = c.label_column; col <= last; ++col) {
        const Cell cell = m->console.screen().at(row, col);
        EXPECT_EQ(cell.fg, colours.panel_background) << row << "," << col;
        EXPECT_EQ(cell.bg, colours.panel_foreground) << row << "," << col;
      }
      EXPECT_EQ(m->console.screen().at(row, c.label_column - 1).fg, colours.panel_foreground);
      EXPECT_EQ(m->console.screen().at(row, last + 1).fg, colours.panel_foreground);
    }
  }
}

TEST(SetUpScreenTest, ChoiceBarShowsPrintAndExitThenBlanksToColumn80) {
  TestMachine m;
  ShowUntilWaiting(m, kManualTitle, {"L"});
  EXPECT_EQ(RowText(m.console.screen(), 1), "   Print  Exit" + std::string(66, ' '));
  const ColourScheme& colours = m.program.colours;
  for (int col = 1; col <= kColumns; ++col) {
    const Cell cell = m.console.screen().at(1, col);
    const bool hot = col == 4 || col == 12;
    EXPECT_EQ(cell.fg, hot ? colours.key_foreground : colours.bar_foreground) << col;
    EXPECT_EQ(cell.bg, colours.bar_background) << col;
  }
}

// What the screen leaves for the caller: the margins of rows 10 to 16 around
// the title panel's place are blanked; inside it the boxes stay.
TEST(SetUpScreenTest, LeavesTheBoxesOnlyWithinTheTitlePanelsPlace) {
  for (const auto& [kind, golden] : {std::pair{"L", "tests/printjob/golden/setup_end_laser.txt"},
                                     std::pair{"O", "tests/printjob/golden/setup_end_other.txt"}}) {
    TestMachine m;
    FillWithDots(m);
    m.keyboard.Type({kind, "x"});
    EXPECT_EQ(PrintSetUpScreen(m.program, kManualTitle), SetUpChoice::kExit);
    testing::ExpectMatchesGolden(DumpScreen(m.console.screen()), golden);
  }
}

TEST(SetUpScreenTest, RowsOutsideFiveTo22BelowTheBarAreNeverTouched) {
  for (const std::string kind : {"L", "O"}) {
    TestMachine m;
    FillWithDots(m);
    m.keyboard.Type({kind, "X"});
    PrintSetUpScreen(m.program, kManualTitle);
    for (const int row : {2, 3, 4, 23, 24, 25}) {
      EXPECT_EQ(RowText(m.console.screen(), row), std::string(80, '.')) << kind << row;
      EXPECT_EQ(RowForegrounds(m.console.screen(), row), std::string(80, '2')) << kind << row;
    }
  }
}

struct KeyCase {
  const char* name;
  std::vector<std::string> keys;
  SetUpChoice choice;
  PrinterKind printer_kind;
  int error_tones;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class SetUpKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SetUpKeysTest, AcceptsOnlyTheKeysOfEachStage) {
  const KeyCase& c = GetParam();
  TestMachine m;
  for (const auto& key : c.keys) m.keyboard.Type(key);
  EXPECT_EQ(PrintSetUpScreen(m.program, kManualTitle), c.choice);
  EXPECT_EQ(m.program.printer_kind, c.printer_kind);
  EXPECT_EQ(m.speaker.ErrorTones(), c.error_tones);
  EXPECT_EQ(m.keyboard.pending(), 0U);
}

const std::string kEsc = "\x1b";
const std::string kF1 = ScriptedKeyboard::Extended(59);

INSTANTIATE_TEST_SUITE_P(
    Keys, SetUpKeysTest,
    ::testing::Values(
        KeyCase{"LaserPrint", {"L", "P"}, SetUpChoice::kPrint, PrinterKind::kLaser, 0},
        KeyCase{"LowerCaseOtherExit", {"o", "x"}, SetUpChoice::kExit, PrinterKind::kOther, 0},
        KeyCase{"LowerCaseLaserPrint", {"l", "p"}, SetUpChoice::kPrint, PrinterKind::kLaser, 0},
        KeyCase{"OtherKeysAtBothStages",
                {kEsc, kF1, "\r", "p", "x", "m", "O", kEsc, kF1, "\r", "l", "o", "X"},
                SetUpChoice::kExit,
                PrinterKind::kOther,
                11},
        // Extended keys whose scan codes equal the letters'
        // character codes are no choice.
        KeyCase{"ExtendedKeysWithLetterCodes",
                {"L", ScriptedKeyboard::Extended(80), ScriptedKeyboard::Extended(88), "p"},
                SetUpChoice::kPrint,
                PrinterKind::kLaser,
                2}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace korvex
