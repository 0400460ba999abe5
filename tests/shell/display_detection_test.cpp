// Tests of display detection and the brightness check.
#include "shell/display_detection.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/snapshot_keyboard.h"
#include "support/screen_dump.h"

namespace korvex {
namespace {

using testing::DumpScreen;
using testing::ExpectMatchesGolden;
using testing::ScriptedKeyboard;
using testing::SnapshotMachine;

TEST(BrightnessCheckTest, ScreenWaitsForEnterAndRefusesEveryOtherKey) {
  SnapshotMachine m(false);
  // Junk the check screen must clear away.
  m.machine.console.SetColours(14, 5);
  m.machine.console.MoveCursor(3, 3);
  m.machine.console.Write("left over");
  m.keyboard.Type({"e", "\n", " ", ScriptedKeyboard::Extended(59), ScriptedKeyboard::Extended(28),
                   "\x1b", "\r"});
  BrightnessCheck(m.program);

  ASSERT_EQ(m.keyboard.snapshots.size(), 7U);
  const ScreenBuffer& shown = m.keyboard.snapshots.front();
  ExpectMatchesGolden(DumpScreen(shown), "tests/shell/golden/brightness_check.txt");
  for (const ScreenBuffer& later : m.keyboard.snapshots) EXPECT_EQ(later, shown);
  EXPECT_EQ(m.machine.speaker.ErrorTones(), 6);

  // Enter clears rows 11 to 25 on black; rows 1 to 10 were already blank.
  const ScreenBuffer& after = m.machine.console.screen();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(after.at(row, column).ch, ' ') << row << "," << column;
      ASSERT_EQ(after.at(row, column).bg, 0) << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace korvex
