// Tests of the console's writing, wrapping and scrolling rules.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_dump.h"

namespace korvex {
namespace {

using testing::RowText;

// Rows come back as their full text, 80 characters per row in these tests, with blank cells as
// spaces, so whole rows can be compared at once.
std::string Text(const Console& console, int row) { return RowText(console.screen(), row); }

TEST(ConsoleTest, ClearScreenBlanksEveryCellInCurrentColoursAndHomesCursor) {
  Console console;
  console.SetColours(7, 1);
  console.MoveCursor(10, 10);
  // ClearScreen fills every cell with a space in the colours set just before (7 on 1), and returns
  // the cursor to row 1, column 1; rows and columns count from 1.
  console.ClearScreen();
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 1);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) ASSERT_EQ(console.screen().at(r, c), (Cell{' ', 7, 1}));
  }
}

TEST(ConsoleTest, ColoursOmittedKeepTheirValue) {
  Console console;
  console.SetColours(14, 3);
  // An omitted colour keeps its old value: after (14, 3) and then (nullopt, 5) the colours are 14
  // on 5, and after (20, nullopt) they are 20 on 5, which is what the written x carries.
  console.SetColours(std::nullopt, 5);
  EXPECT_EQ(console.foreground(), 14);
  console.SetColours(20, std::nullopt);
  EXPECT_EQ(console.background(), 5);
  console.Write("x");
  EXPECT_EQ(console.screen().at(1, 1), (Cell{'x', 20, 5}));
}

TEST(ConsoleTest, TextThatDoesNotFitStartsOnTheNextRow) {
  Console console;
  console.MoveCursor(5, 78);  // 77 columns used
  // From column 78 only 3 columns are free, so the 52 characters don't fit; instead of being
  // split, they all start on row 6, row 5 stays blank, and the cursor ends at column 1 + 52 = 53.
  console.Write(std::string(52, 'a'));
  EXPECT_EQ(Text(console, 5), std::string(80, ' '));
  EXPECT_EQ(Text(console, 6), std::string(52, 'a') + std::string(28, ' '));
  EXPECT_EQ(console.row(), 6);
  EXPECT_EQ(console.column(), 53);
}

TEST(ConsoleTest, TextLongerThanARowFromColumnOneWrapsCharacterByCharacter) {
  Console console;
  console.MoveCursor(3, 1);
  // Text that can't fit on any row, even from column 1, wraps one character at a time: 80
  // characters fill row 3 and the other 5 start row 4.
  console.Write(std::string(85, 'b'));
  EXPECT_EQ(Text(console, 3), std::string(80, 'b'));
  EXPECT_EQ(Text(console, 4).substr(0, 6), "bbbbb ");
}

TEST(ConsoleTest, LineEndRightAfterAFullRowMovesDownOnce) {
  Console console;
  console.MoveCursor(7, 1);
  // The true argument adds a line end after the text. The full row leaves the cursor just past
  // column 80, and the line end moves it down one row, to row 8, not two.
  console.Write(std::string(80, 'c'), true);
  EXPECT_EQ(console.row(), 8);
  EXPECT_EQ(console.column(), 1);
}

TEST(ConsoleTest, CursorStaysPastTheEndUntilTheNextCharacter) {
  Console console;
  console.MoveCursor(2, 1);
  // After a full row the cursor stays at column 81 on the same row; the move to the next row
  // happens only when the next character is written.
  console.Write(std::string(80, 'd'));
  EXPECT_EQ(console.row(), 2);
  EXPECT_EQ(console.column(), 81);
  console.Write("e");
  EXPECT_EQ(console.screen().at(3, 1).ch, 'e');
}

TEST(ConsoleTest, FullRow25WithoutLineEndDoesNotScroll) {
  Console console;
  console.MoveCursor(1, 1);
  console.Write("top");
  console.MoveCursor(25, 1);
  // Filling row 25 without a line end scrolls nothing, so row 1 still holds "top".
  console.Write(std::string(80, 'z'));
  EXPECT_EQ(Text(console, 1).substr(0, 3), "top");
  EXPECT_EQ(Text(console, 25), std::string(80, 'z'));
}

TEST(ConsoleTest, LineEndOnRow24Or25ScrollsRowsOneTo24Only) {
  for (const int row : {24, 25}) {
    Console console;
    console.SetColours(7, 1);
    console.ClearScreen();
    console.MoveCursor(1, 1);
    console.Write("first");
    console.MoveCursor(2, 1);
    console.Write("second");
    console.MoveCursor(25, 1);
    console.Write("bottom");
    console.SetColours(7, 4);
    console.MoveCursor(row, 70);
    // A line end on row 24 or 25 scrolls rows 1 to 24 up by one, so "second" reaches row 1 and the
    // cursor goes to row 24, column 1. The new row 24 is blank in the colours set just before (7
    // on 4), and row 25 is outside the scroll and keeps "bottom".
    console.Write("x", true);
    EXPECT_EQ(Text(console, 1).substr(0, 6), "second") << row;
    EXPECT_EQ(console.row(), 24) << row;
    EXPECT_EQ(console.column(), 1) << row;
    EXPECT_EQ(console.screen().at(24, 1), (Cell{' ', 7, 4}))
        << "new row 24 blank in current colours";
    EXPECT_EQ(Text(console, 25).substr(0, 6), "bottom") << row;
  }
}

TEST(ConsoleTest, NumbersCarryASignPosition) {
  Console console;
  // Each number gets a sign position (a space when it is not negative) and a trailing space: 25
  // gives " 25 ", -3 gives "-3 " and 0 gives " 0 ", which joined make " 25 -3  0 ".
  console.WriteNumber(25);
  console.WriteNumber(-3);
  console.WriteNumber(0);
  EXPECT_EQ(Text(console, 1).substr(0, 10), " 25 -3  0 ");
}

}  // namespace
}  // namespace korvex
