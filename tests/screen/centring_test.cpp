// Tests of centring: halfway-to-even rounding, centred columns and titles.
#include "screen/centring.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "manual/manual.h"
#include "platform/cp437.h"
#include "printjob/setup_screen.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::KeyScriptExhausted;
using testing::TestMachine;

TEST(RoundHalfEvenTest, HalfwayGoesToTheEvenNeighbour) {
  const struct {
    double value;
    int rounded;
  } cases[] = {{2.5, 2},  {3.5, 4},   {38.5, 38}, {27.5, 28}, {45.5, 46}, {6.5, 6},  {0.5, 0},
               {-0.5, 0}, {-1.5, -2}, {4.4, 4},   {4.6, 5},   {33.0, 33}, {-2.6, -3}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

// Even lengths centre exactly; an odd length leaves half a column, which
// goes to the even column: 5 characters stand from 38 (41 - 2.5 = 38.5),
// 7 from 38 (37.5), 9 from 36 (36.5).
TEST(CentredColumnTest, FortyOneMinusHalfTheLengthWithHalvesToEven) {
  const struct {
    int length;
    int column;
  } cases[] = {{28, 27}, {80, 1}, {0, 41}, {5, 38}, {7, 38}, {9, 36}, {1, 40}, {79, 2}};
  for (const auto& c : cases) EXPECT_EQ(CentredColumn(c.length), c.column) << c.length;
}

TEST(RoundHalfEvenTest, DoesNotDependOnTheRoundingMode) {
  const int mode = std::fegetround();
  std::fesetround(FE_UPWARD);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(2.4), 2);
  std::fesetround(FE_DOWNWARD);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(3.6), 4);
  std::fesetround(mode);
}

// A title of odd length puts the blank counts exactly halfway.
TEST(RoundHalfEvenTest, PageHeaderWithATitleOfOddLength) {
  TestMachine m;
  PrintPageHeader(m.program, "ABC", 7);  // 40 - 1.5 and 30 - (1.5 + 1)
  ASSERT_GE(m.printer_device.steps.size(), 4U);
  EXPECT_EQ(m.printer_device.steps[3].bytes,
            std::string(38, ' ') + "ABC" + std::string(28, ' ') + "7\r\n");
}

TEST(RoundHalfEvenTest, LaserBoxWithATitleOfOddLength) {
  TestMachine m;
  m.keyboard.Type("L");
  EXPECT_THROW(PrintSetUpScreen(m.program, " PRINT X "), KeyScriptExhausted);
  // n = round(6.5) = 6 from column 30, the title from round(36.5) = 36, the
  // second run from round(45.5) = 46; column 45 keeps the "r" of the help
  // box's label, which only the two titles in use cover exactly.
  std::string row;
  for (int col = 30; col <= 51; ++col) row += static_cast<char>(m.console.screen().at(12, col).ch);
  EXPECT_EQ(row, Utf8ToCp437("────── PRINT X r──────"));
  EXPECT_EQ(m.console.screen().at(12, 36).fg, m.program.colours.panel_background);
  EXPECT_EQ(m.console.screen().at(12, 46).fg, m.program.colours.panel_foreground);
}

}  // namespace
}  // namespace korvex
