// Tests of display detection and the brightness check.
#include "shell/display_detection.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::DumpScreen;
using testing::ExpectMatchesGolden;
using testing::ScriptedKeyboard;
using testing::TestMachine;

TEST(BrightnessCheckTest, ScreenWaitsForEnterAndRefusesEveryOtherKey) {
  TestMachine m(false);
  // Junk the check screen must clear away.
  m.console.SetColours(14, 5);
  m.console.MoveCursor(3, 3);
  m.console.Write("left over");
  m.keyboard.Type({"e", "\n", " ", ScriptedKeyboard::Extended(59), ScriptedKeyboard::Extended(28),
                   "\x1b", "\r"});
  BrightnessCheck(m.program);

  ASSERT_EQ(m.keyboard.snapshots.size(), 7U);
  const ScreenBuffer& shown = m.keyboard.snapshots.front();
  ExpectMatchesGolden(DumpScreen(shown), "tests/shell/golden/brightness_check.txt");
  for (const ScreenBuffer& later : m.keyboard.snapshots) EXPECT_EQ(later, shown);
  EXPECT_EQ(m.speaker.ErrorTones(), 6);

  // Enter clears rows 11 to 25 on black; rows 1 to 10 were already blank.
  const ScreenBuffer& after = m.console.screen();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(after.at(row, column).ch, ' ') << row << "," << column;
      ASSERT_EQ(after.at(row, column).bg, 0) << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace korvex
