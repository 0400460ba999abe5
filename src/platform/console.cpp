// The console's cursor, colours, line-end and scrolling rules.
#include "platform/console.h"

#include "platform/text.h"

namespace korvex {

void Console::SetColours(std::optional<int> foreground, std::optional<int> background) {
  // A foreground of 37 becomes 5 and a background of 9 becomes 1; an empty optional leaves that
  // colour unchanged.
  if (foreground) foreground_ = *foreground & 31;
  if (background) background_ = *background & 7;
}

void Console::MoveCursor(int row, int column) {
  // Each coordinate is checked alone, so a bad row still lets a valid column move.
  if (row >= 1 && row <= kRows) row_ = row;
  if (column >= 1 && column <= kColumns) column_ = column;
}

Cell Console::CellOf(unsigned char ch) const {
  return Cell{ch, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
}

void Console::ClearScreen() {
  const Cell blank = CellOf(' ');
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) screen_.at(r, c) = blank;
  }
  row_ = 1;
  column_ = 1;
  dirty_ = true;
}

void Console::Write(std::string_view text, bool end_line) {
  const int columns_left = kColumns + 1 - column_;
  // At column 75 six columns remain, so a seven-character text starts the next row; from column 1
  // a long text instead breaks inside PutCharacter.
  if (column_ != 1 && static_cast<int>(text.size()) > columns_left) EndLine();
  for (const char ch : text) PutCharacter(static_cast<unsigned char>(ch));
  if (end_line) EndLine();
}

void Console::EndLine() {
  column_ = 1;
  // Row 25 is never scrolled into: a line end from row 24 or 25 scrolls rows 1 to 24 and leaves
  // the cursor on row 24.
  if (row_ >= kRows - 1) {
    ScrollUp();
    row_ = kRows - 1;
  } else {
    ++row_;
  }
}

void Console::WriteNumber(int number) { Write(NumberToText(number) + " "); }

void Console::PutCharacter(unsigned char ch) {
  if (column_ > kColumns) EndLine();
  screen_.at(row_, column_) = CellOf(ch);
  ++column_;
  dirty_ = true;
}

void Console::ScrollUp() {
  for (int r = 1; r < kRows - 1; ++r) {
    for (int c = 1; c <= kColumns; ++c) screen_.at(r, c) = screen_.at(r + 1, c);
  }
  const Cell blank = CellOf(' ');
  for (int c = 1; c <= kColumns; ++c) screen_.at(kRows - 1, c) = blank;
  dirty_ = true;
}

void Console::Flush() {
  // Without a display the screen stays dirty, so it is shown at the first flush after set_display.
  if (!dirty_ || display_ == nullptr) return;
  display_->Present(screen_);
  dirty_ = false;
}

}  // namespace korvex
