// Blanking rows, rules, shadows and resetting the screen.
#include "screen/primitives.h"

#include <string>

namespace korvex {
namespace {

// Code page 437 bytes for the rule and the shadow, each cast to char when written.
constexpr unsigned char kHorizontalLine = 196;
constexpr unsigned char kLowerHalfBlock = 220;
constexpr unsigned char kFullBlock = 219;
constexpr unsigned char kUpperHalfBlock = 223;

}  // namespace

// Each row is overwritten from column 1 with kColumns blanks. The foreground is left as it was,
// and a first_row past last_row writes nothing.
void ClearRows(Console& console, int first_row, int last_row, PcColour background) {
  console.SetBackground(background);
  const std::string blanks(kColumns, ' ');
  for (int row = first_row; row <= last_row; ++row) {
    console.MoveCursor(row, 1);
    console.Write(blanks);
  }
}

void DrawRule(Console& console, int row) {
  console.MoveCursor(row, 1);
  console.Write(std::string(kColumns, static_cast<char>(kHorizontalLine)));
}

// For kTitlePanel {24, 11, 57, 15}: a lower half block at row 11 column 58, full blocks down
// column 58 on rows 12 to 15, then 34 upper halves on row 16 from column 25 to 58.
void DrawShadow(Console& console, Rect panel, PcColour shadow_colour, PcColour background) {
  console.SetColours(shadow_colour, background);
  console.MoveCursor(panel.top, panel.right + 1);
  console.WriteLine(std::string(1, static_cast<char>(kLowerHalfBlock)));
  for (int row = panel.top + 1; row <= panel.bottom; ++row) {
    console.MoveCursor(row, panel.right + 1);
    console.WriteLine(std::string(1, static_cast<char>(kFullBlock)));
  }
  // Built once; substr limits a panel wider than kColumns to one full row.
  static const std::string kUpperHalves(kColumns, static_cast<char>(kUpperHalfBlock));
  console.MoveCursor(panel.bottom + 1, panel.left + 1);
  console.WriteLine(
      std::string_view(kUpperHalves).substr(0, static_cast<std::size_t>(panel.width())));
}

void WriteEscKey(Console& console, const ColourScheme& colours, PcColour foreground) {
  console.SetForeground(colours.key_foreground);
  console.Write("Esc");
  console.SetForeground(foreground);
}

void ResetScreen(Console& console) {
  console.SetColours(PcColour::kLightGrey, PcColour::kBlack);
  console.ClearScreen();
}

}  // namespace korvex
