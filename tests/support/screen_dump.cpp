// Dumping the console's screen as text and colour maps.
#include "support/screen_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/cp437_text.h"

namespace korvex::testing {

std::string RowText(const ScreenBuffer& screen, int row) {
  std::string text;
  // Columns run from 1 to kColumns; each cell's character is taken as a code page 437 byte and
  // converted to UTF-8, which may use several bytes.
  for (int c = 1; c <= kColumns; ++c) text += static_cast<char>(screen.at(row, c).ch);
  return Cp437ToUtf8(text);
}

std::string RowForegrounds(const ScreenBuffer& screen, int row) {
  static const char* const kDigits = "0123456789abcdefGHIJKLMNOPQRSTUV";
  std::string text;
  // Masking to five bits indexes the 32-character table: 12 gives 'c', 17 gives 'H'.
  for (int c = 1; c <= kColumns; ++c) text += kDigits[screen.at(row, c).fg & 31];
  return text;
}

std::string RowBackgrounds(const ScreenBuffer& screen, int row) {
  std::string text;
  // Only the low three bits count: background 4 gives '4'.
  for (int c = 1; c <= kColumns; ++c) text += static_cast<char>('0' + (screen.at(row, c).bg & 7));
  return text;
}

std::string DumpRows(const ScreenBuffer& screen, int first_row, int last_row) {
  std::string out;
  char number[8];
  for (int row = first_row; row <= last_row; ++row) {
    // Row numbers are zero-padded to two digits, row 7 as "07", and each row yields three lines.
    std::snprintf(number, sizeof number, "%02d", row);
    out += std::string(number) + " |" + RowText(screen, row) + "|\n";
    out += "fg |" + RowForegrounds(screen, row) + "|\n";
    out += "bg |" + RowBackgrounds(screen, row) + "|\n";
  }
  return out;
}

std::string DumpScreen(const ScreenBuffer& screen) { return DumpRows(screen, 1, kRows); }

// Sets the colours before writing so every dot carries them, and starts each row at column 1 so
// every cell is written once.
void FillWithMarks(Console& console) {
  console.SetColours(14, 5);
  for (int row = 1; row <= kRows; ++row) {
    console.MoveCursor(row, 1);
    console.Write(std::string(kColumns, '.'));
  }
}

void ExpectRowsBlank(const ScreenBuffer& screen, int first_row, int last_row, PcColour background) {
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Each failure names row and column so the wrong cell can be found.
      EXPECT_EQ(screen.at(row, column).ch, ' ') << row << "," << column;
      EXPECT_EQ(screen.at(row, column).bg, background) << row << "," << column;
    }
  }
}

void ExpectMatchesGolden(const std::string& actual, const std::string& path) {
  const std::string full = std::string(KORVEX_SOURCE_DIR) + "/" + path;
  const char* update = std::getenv("KORVEX_UPDATE_GOLDEN");
  // Only the exact value "1" rewrites the golden, and then nothing is compared.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(full, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(full, std::ios::binary);
  // Binary mode compares bytes exactly; a missing golden ends only this helper, through
  // ASSERT_TRUE.
  ASSERT_TRUE(in.good()) << "missing golden " << full;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(expected.str(), actual) << "differs from golden " << path;
}

}  // namespace korvex::testing
