// Comparing an emulated screen with an expected one, cell by cell.
#include "expected_screen.h"

#include <sstream>
#include <stdexcept>

namespace korvex::e2e {

// Bytes are grouped by their top two bits: a byte of the form 10xxxxxx (a UTF-8 continuation byte)
// joins the glyph before it, and any other byte starts a new one. For example, "═d" is e2 95 90
// 64: e2 opens a glyph, 95 and 90 join it, and 64 opens another, giving {"═", "d"}. A continuation
// byte with no glyph before it becomes a glyph of its own.
std::vector<std::string> Glyphs(std::string_view text) {
  std::vector<std::string> glyphs;
  for (const char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xc0) == 0x80 && !glyphs.empty()) {
      glyphs.back() += ch;
    } else {
      glyphs.emplace_back(1, ch);
    }
  }
  return glyphs;
}

namespace {

// All differing cells are counted, but only this many are written out.
constexpr int kReportLimit = 20;
constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kBrightWhite = 15;

}  // namespace

// The terminal's default foreground is first read as light grey. With attributes, the cell's
// colour numbers are ignored, and only reverse and bold decide the result.
int ShownForeground(const ScreenCell& cell, Rendering rendering) {
  const int foreground = cell.foreground == kDefaultColour ? kLightGrey : cell.foreground;
  if (rendering == Rendering::kColours) return foreground;
  if (rendering == Rendering::kEightColours) {
    // Only colours 0 to 7 gain 8 when bold. For example, bold 7 reads as 15, while 8 and above
    // stay as they are.
    const bool brightened = cell.bold && foreground >= 0 && foreground < 8;
    return brightened ? foreground + 8 : foreground;
  }
  if (cell.reverse) return kBlack;
  return cell.bold ? kBrightWhite : kLightGrey;
}

int ShownBackground(const ScreenCell& cell, Rendering rendering) {
  if (rendering != Rendering::kAttributes) {
    return cell.background == kDefaultColour ? kBlack : cell.background;
  }
  return cell.reverse ? kLightGrey : kBlack;
}

// Cells are stored row by row, so 80 by 25 gives 2000 entries. Each cell starts as a blank with
// any foreground.
ExpectedScreen::ExpectedScreen(int background, int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {
  for (Expected& cell : cells_) cell.background = background;
}

ExpectedScreen::Expected& ExpectedScreen::At(int row, int column) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("expected cell outside the screen");
  }
  // Rows and columns are 1-based. Row 2, column 3 on 80 columns is index 1 * 80 + 2 = 82.
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

const ExpectedScreen::Expected& ExpectedScreen::At(int row, int column) const {
  // Goes through the non-const overload so both share one bounds check.
  return const_cast<ExpectedScreen*>(this)->At(row, column);
}

ExpectedScreen& ExpectedScreen::Put(int row, int column, std::string_view text, int foreground,
                                    int background) {
  // Decided once for the whole text. Two kAnyColour values are equal but do not count as invisible
  // text.
  const bool invisible = foreground == background && foreground != kAnyColour;
  for (const std::string& glyph : Glyphs(text)) {
    // A full block shows as a blank on its colour.
    if (glyph == kFullBlock) {
      At(row, column++) = Expected{" ", foreground, foreground};
      continue;
    }
    // A text running past the last column throws from At, and the cells written before that are
    // kept.
    At(row, column++) = Expected{invisible ? " " : glyph, foreground, background};
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::Blank(int row, int column, int length, int background) {
  // The foreground is kAnyColour, so it is never compared, and the blanks are never treated as
  // invisible text.
  return Put(row, column, std::string(static_cast<std::size_t>(length), ' '), kAnyColour,
             background);
}

ExpectedScreen& ExpectedScreen::ChangeCells(const CellChange& change) {
  for (Expected& cell : cells_) change(cell.text, cell.foreground, cell.background);
  return *this;
}

::testing::AssertionResult ExpectedScreen::Matches(const Terminal& terminal,
                                                   Rendering rendering) const {
  return MatchesRows(terminal, 1, rows_, rendering);
}

::testing::AssertionResult ExpectedScreen::MatchesRows(const Terminal& terminal, int first,
                                                       int last, Rendering rendering) const {
  // No shift, so expected row r is compared with the terminal's row r.
  return Compare(terminal, first, last, 0, rendering);
}

::testing::AssertionResult ExpectedScreen::MatchesScrolledUp(const Terminal& terminal, int lines,
                                                             Rendering rendering) const {
  // Expected row 1 maps to terminal row 1 - lines, so that many lines must exist in the
  // scrollback.
  if (lines > terminal.screen().scrolled_lines()) {
    return ::testing::AssertionFailure()
           << "only " << terminal.screen().scrolled_lines() << " lines scrolled, not " << lines;
  }
  return Compare(terminal, 1, rows_, lines, rendering);
}

::testing::AssertionResult ExpectedScreen::Compare(const Terminal& terminal, int first, int last,
                                                   int shift, Rendering rendering) const {
  // A terminal with fewer rows is compared on the rows it has.
  if (terminal.columns() != columns_ || last - shift > terminal.rows()) {
    return ::testing::AssertionFailure()
           << "the terminal is " << terminal.columns() << " x " << terminal.rows();
  }
  std::ostringstream differences;
  int count = 0;
  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const Expected& want = At(row, column);
      // With shift 1, expected row 1 reads terminal row 0, the latest line scrolled off.
      const ScreenCell got = terminal.Cell(row - shift, column);
      const int got_fg = ShownForeground(got, rendering);
      const int got_bg = ShownBackground(got, rendering);
      const bool text_ok = got.text == want.text;
      const bool fg_ok =
          want.foreground == kAnyColour || want.text == " " || got_fg == want.foreground;
      const bool bg_ok = want.background == kAnyColour || got_bg == want.background;
      if (text_ok && fg_ok && bg_ok) continue;
      // The count keeps growing past the limit, so the failure reports the true total.
      if (++count > kReportLimit) continue;
      differences << "  row " << row << ", column " << column << ": want \"" << want.text << "\" "
                  << want.foreground << " on " << want.background << ", got \"" << got.text << "\" "
                  << got_fg << " on " << got_bg << "\n";
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:\n"
                                       << differences.str() << "screen:\n"
                                       << terminal.Dump();
}

}  // namespace korvex::e2e
