// The screen's cells: characters and colours.
#pragma once

#include <array>
#include <cstdint>

namespace korvex {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// One character cell: a code page 437 character and its colours.
// Foreground 0-15, or 16-31 for the same colour blinking; background 0-7.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80 x 25 text screen, rows and columns counted from 1.
class ScreenBuffer {
 public:
  Cell& at(int row, int column) { return cells_[Index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[Index(row, column)]; }
  friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kRows * kColumns> cells_{};
};

}  // namespace korvex
