#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "terminal_harness.h"

namespace korvex::e2e {

// A colour that a comparison does not look at.
inline constexpr int kAnyColour = -100;

// What a screen should show, cell by cell: a glyph with a foreground and a
// background colour (PC colour numbers). It starts as blanks on one
// background; texts are put at 1-based rows and columns. A blank's
// foreground cannot be seen and is never compared.
class ExpectedScreen {
 public:
  ExpectedScreen(int background, int columns = 80, int rows = 25);

  // Writes UTF-8 `text` from `column` on, one glyph a cell.
  ExpectedScreen& Put(int row, int column, std::string_view text, int foreground, int background);
  // Paints `length` blanks.
  ExpectedScreen& Blank(int row, int column, int length, int background);

  // Compares every cell with the terminal; the failure lists the cells that
  // differ (at most `report_limit`) and the screen as it is.
  ::testing::AssertionResult Matches(const Terminal& terminal, int report_limit = 20) const;
  // The same, only on rows `first` to `last`.
  ::testing::AssertionResult MatchesRows(const Terminal& terminal, int first, int last,
                                         int report_limit = 20) const;

 private:
  struct Expected {
    std::string text = " ";
    int foreground = kAnyColour;
    int background = kAnyColour;
  };
  Expected& At(int row, int column);
  const Expected& At(int row, int column) const;

  int columns_;
  int rows_;
  std::vector<Expected> cells_;
};

// The glyphs of a UTF-8 text, one string each.
std::vector<std::string> Glyphs(std::string_view text);

}  // namespace korvex::e2e
