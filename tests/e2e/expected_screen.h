// ExpectedScreen: what a screen should show, as text and colour maps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_harness.h"

namespace korvex::e2e {

// The full block, which the terminal is sent as a blank on its colour.
inline constexpr std::string_view kFullBlock = "█";

// A colour that a comparison does not look at.
inline constexpr int kAnyColour = -100;

// How the terminal shows PC colours: as sixteen colours; as eight colours
// with bright foregrounds in bold; or, on a terminal without colours, as
// attributes (bright foregrounds bold, light backgrounds in reverse video,
// both on the terminal's own colours).
enum class Rendering { kColours, kEightColours, kAttributes };

// The PC colours a cell shows under `rendering`. The terminal's own
// colours stand for the PC's default pair, light grey on black. With eight
// colours a bold foreground is the bright one; with attributes a plain cell
// reads as light grey on black, bold as bright white, reverse as black on
// light grey.
int ShownForeground(const ScreenCell& cell, Rendering rendering);
int ShownBackground(const ScreenCell& cell, Rendering rendering);

// What a screen should show, cell by cell: a glyph with a foreground and a
// background colour (PC colour numbers). It starts as blanks on one
// background; texts are put at 1-based rows and columns. A blank's
// foreground cannot be seen and is never compared; text in the colour of
// its background cannot be seen either and is expected as a blank; a full
// block is expected as a blank on its colour.
class ExpectedScreen {
 public:
  ExpectedScreen(int background, int columns = 80, int rows = 25);

  // Writes UTF-8 `text` from `column` on, one glyph a cell.
  ExpectedScreen& Put(int row, int column, std::string_view text, int foreground, int background);
  // Paints `length` blanks.
  ExpectedScreen& Blank(int row, int column, int length, int background);
  // Changes every cell: `change` gets its glyph and colours and may alter them.
  using CellChange = std::function<void(std::string& glyph, int& foreground, int& background)>;
  ExpectedScreen& ChangeCells(const CellChange& change);

  // Compares every cell with the terminal; the failure lists the cells that
  // differ (the first twenty) and the screen as it is.
  ::testing::AssertionResult Matches(const Terminal& terminal,
                                     Rendering rendering = Rendering::kColours) const;
  // The same, only on rows `first` to `last` (which a shorter terminal
  // must have).
  ::testing::AssertionResult MatchesRows(const Terminal& terminal, int first, int last,
                                         Rendering rendering = Rendering::kColours) const;
  // Compares with the screen as it stood before the terminal scrolled up
  // `lines` lines (when the program left the cursor below it): expected row
  // r is the terminal's row r - lines, reaching into the scrollback.
  ::testing::AssertionResult MatchesScrolledUp(const Terminal& terminal, int lines,
                                               Rendering rendering = Rendering::kColours) const;

 private:
  struct Expected {
    std::string text = " ";
    int foreground = kAnyColour;
    int background = kAnyColour;
  };
  ::testing::AssertionResult Compare(const Terminal& terminal, int first, int last, int shift,
                                     Rendering rendering) const;
  Expected& At(int row, int column);
  const Expected& At(int row, int column) const;

  int columns_;
  int rows_;
  std::vector<Expected> cells_;
};

// The glyphs of a UTF-8 text, one string each.
std::vector<std::string> Glyphs(std::string_view text);

}  // namespace korvex::e2e
