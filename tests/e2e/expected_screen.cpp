#include "expected_screen.h"

#include <sstream>
#include <stdexcept>

namespace korvex::e2e {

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

ExpectedScreen::ExpectedScreen(int background, int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {
  for (Expected& cell : cells_) cell.background = background;
}

ExpectedScreen::Expected& ExpectedScreen::At(int row, int column) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("expected cell outside the screen");
  }
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

const ExpectedScreen::Expected& ExpectedScreen::At(int row, int column) const {
  return const_cast<ExpectedScreen*>(this)->At(row, column);
}

ExpectedScreen& ExpectedScreen::Put(int row, int column, std::string_view text, int foreground,
                                    int background) {
  for (const std::string& glyph : Glyphs(text)) {
    At(row, column++) = Expected{glyph, foreground, background};
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::Blank(int row, int column, int length, int background) {
  return Put(row, column, std::string(static_cast<std::size_t>(length), ' '), kAnyColour,
             background);
}

::testing::AssertionResult ExpectedScreen::Matches(const Terminal& terminal,
                                                   int report_limit) const {
  return MatchesRows(terminal, 1, rows_, report_limit);
}

::testing::AssertionResult ExpectedScreen::MatchesRows(const Terminal& terminal, int first,
                                                       int last, int report_limit) const {
  if (terminal.columns() != columns_ || terminal.rows() != rows_) {
    return ::testing::AssertionFailure()
           << "the terminal is " << terminal.columns() << " x " << terminal.rows();
  }
  std::ostringstream differences;
  int count = 0;
  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const Expected& want = At(row, column);
      const ScreenCell got = terminal.Cell(row, column);
      const bool text_ok = got.text == want.text;
      const bool fg_ok =
          want.foreground == kAnyColour || want.text == " " || got.foreground == want.foreground;
      const bool bg_ok = want.background == kAnyColour || got.background == want.background;
      if (text_ok && fg_ok && bg_ok) continue;
      if (++count > report_limit) continue;
      differences << "  row " << row << ", column " << column << ": want \"" << want.text << "\" "
                  << want.foreground << " on " << want.background << ", got \"" << got.text << "\" "
                  << got.foreground << " on " << got.background << "\n";
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:\n"
                                       << differences.str() << "screen:\n"
                                       << terminal.Dump();
}

}  // namespace korvex::e2e
