// Blanking rows, rules, shadows and resetting the screen.
#include "screen/primitives.h"

#include <string>

#include "app/program.h"

namespace korvex {
namespace {

constexpr unsigned char kHorizontalLine = 196;
constexpr unsigned char kLowerHalfBlock = 220;
constexpr unsigned char kFullBlock = 219;
constexpr unsigned char kUpperHalfBlock = 223;

}  // namespace

void ClearRows(Program& program, int first_row, int last_row, int background) {
  Console& console = program.console;
  console.SetBackground(background);
  const std::string blanks(kColumns, ' ');
  for (int row = first_row; row <= last_row; ++row) {
    console.MoveCursor(row, 1);
    console.Write(blanks);
  }
}

void DrawRule(Program& program, int row) {
  program.console.MoveCursor(row, 1);
  program.console.Write(std::string(kColumns, static_cast<char>(kHorizontalLine)));
}

void DrawShadow(Program& program, int left, int top, int right, int bottom, int shadow_colour,
                int background) {
  Console& console = program.console;
  console.SetColours(shadow_colour, background);
  console.MoveCursor(top, right + 1);
  console.WriteLine(std::string(1, static_cast<char>(kLowerHalfBlock)));
  for (int row = top + 1; row <= bottom; ++row) {
    console.MoveCursor(row, right + 1);
    console.WriteLine(std::string(1, static_cast<char>(kFullBlock)));
  }
  static const std::string kUpperHalves(kColumns, static_cast<char>(kUpperHalfBlock));
  console.MoveCursor(bottom + 1, left + 1);
  console.WriteLine(
      std::string_view(kUpperHalves).substr(0, static_cast<std::size_t>(right - left + 1)));
}

void WriteEscKey(Program& program, int foreground) {
  program.console.SetForeground(program.colours.key_foreground);
  program.console.Write("Esc");
  program.console.SetForeground(foreground);
}

void ResetScreen(Program& program) {
  program.console.SetColours(7, 0);
  program.console.ClearScreen();
}

}  // namespace korvex
