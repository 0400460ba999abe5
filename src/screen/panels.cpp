// Drawing the menu bar, title panel and help panel.
#include "screen/panels.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "product/product.h"
#include "screen/centring.h"
#include "screen/primitives.h"

namespace korvex {
namespace {

// Code page 437 box-drawing characters of the help panel's frame.
constexpr char kTopLeft = '\xDA';      // ┌
constexpr char kTopRight = '\xBF';     // ┐
constexpr char kBottomLeft = '\xC0';   // └
constexpr char kBottomRight = '\xD9';  // ┘
constexpr char kVertical = '\xB3';     // │
constexpr char kHorizontal = '\xC4';   // ─

constexpr int kBarRow = 1;
constexpr int kHelpHotLetterColumn = 75;
// The bar with gaps where its hot letters go: 42 + 32 + 6 = 80 columns.
constexpr std::string_view kBarLeft = "    anual   rder  E it                    ";
constexpr int kBarGap = 32;
constexpr std::string_view kHelpAvailable = " elp  ";
constexpr std::string_view kHelpUnavailable = "Help  ";

constexpr int kProductRow = 12;
constexpr int kUtilityRow = 14;
constexpr std::string_view kUtilityLine = "       - Printing Utility -       ";

// The print set-up screen's widest box spans columns 16 to 65.
constexpr int kSetUpLeft = 16;
constexpr int kSetUpRight = 65;

constexpr int kHelpLeft = 21;
constexpr int kHelpTop = 8;
constexpr int kHelpKeyColumn = 24;
constexpr int kHelpTitleColumn = 34;
// The frame is 40 columns: a blank margin, the frame, 36 columns inside
// it, the frame and a blank margin.
constexpr int kHelpInnerWidth = 36;
// The top border leaves a gap of 14 columns (34 to 47) for the title.
constexpr int kTopBorderRun = 11;
constexpr int kTitleGap = 14;

// What stands inside the frame on rows 9 to 15, with gaps where the key
// names go.
constexpr std::array<std::string_view, 7> kHelpLines = {
    "  ,    display HELP                 ",  // row 9:  H, F1
    "     removes HELP                   ",  // row 10: Esc
    "   prints the                       ",  // row 11: M, then the manual's name
    "   prints the Order Form            ",  // row 12: O
    "   Both of these options allow you  ",  // row 13
    "   another chance to exit without   ",  // row 14
    "   printing.                        ",  // row 15
};

std::string Margined(char left, std::string_view inner, char right) {
  return " " + std::string(1, left) + std::string(inner) + std::string(1, right) + " ";
}

std::string Rule(int length) { return std::string(static_cast<std::size_t>(length), kHorizontal); }

// Rows 8 to 18 of the help panel, from the top border to the bottom border.
std::vector<std::string> HelpRows() {
  std::vector<std::string> rows;
  rows.push_back(Margined(kTopLeft,
                          Rule(kTopBorderRun) + std::string(kTitleGap, ' ') + Rule(kTopBorderRun),
                          kTopRight));
  for (std::string_view line : kHelpLines) rows.push_back(Margined(kVertical, line, kVertical));
  rows.push_back(Margined(kVertical, Rule(kHelpInnerWidth), kVertical));  // row 16: divider
  std::string exits = "   exits " + std::string(kProgramName);
  exits.resize(kHelpInnerWidth, ' ');
  rows.push_back(Margined(kVertical, exits, kVertical));  // row 17: X
  rows.push_back(Margined(kBottomLeft, Rule(kHelpInnerWidth), kBottomRight));
  return rows;
}

std::string ProductLine() {
  return std::string(kFamilyName) + std::string(kEditionName) + "  Version " +
         std::string(kVersion);
}

void WriteHelpFrame(Console& console) {
  int row = kHelpTop;
  for (const std::string& text : HelpRows()) console.WriteLineAt(row++, kHelpLeft, text);
  // Row 11 names the manual that M prints.
  console.MoveCursor(11, 37);
  console.Write(kFamilyName);
  console.Write(kEditionName);
  console.WriteLine(" Manual");
}

// Each key name at the start of the row that explains it.
void WriteHelpKeys(Console& console) {
  console.WriteLineAt(9, kHelpKeyColumn, "H");
  console.WriteLineAt(9, 27, "F1");
  console.WriteLineAt(10, kHelpKeyColumn, "Esc");
  console.WriteLineAt(11, kHelpKeyColumn, "M");
  console.WriteLineAt(12, kHelpKeyColumn, "O");
  console.WriteLineAt(17, kHelpKeyColumn, "X");
}

}  // namespace

void DrawMenuBar(Console& console, const ColourScheme& c, bool help_shown) {
  console.SetColours(c.bar_foreground, c.bar_background);
  console.MoveCursor(kBarRow, 1);
  console.Write(kBarLeft);
  console.Write(std::string(kBarGap, ' '));
  console.WriteLine(help_shown ? kHelpUnavailable : kHelpAvailable);
  console.SetForeground(c.key_foreground);
  console.WriteLineAt(kBarRow, 4, "M");
  console.WriteLineAt(kBarRow, 12, "O");
  console.WriteLineAt(kBarRow, 20, "x");  // the x of Exit
  if (!help_shown) console.WriteLineAt(kBarRow, kHelpHotLetterColumn, "H");
}

void DrawHelpHotLetter(Console& console, const ColourScheme& colours, PcColour foreground) {
  console.SetColours(foreground, colours.bar_background);
  console.WriteAt(kBarRow, kHelpHotLetterColumn, "H");
}

void DrawTitlePanel(Console& console, const ColourScheme& c) {
  const Rect& panel = kTitlePanel;
  console.SetColours(c.banner_foreground, c.banner_background);
  const std::string blanks(static_cast<std::size_t>(panel.width()), ' ');
  for (int row = panel.top; row < kUtilityRow; ++row) console.WriteLineAt(row, panel.left, blanks);
  console.WriteLineAt(kUtilityRow, panel.left, kUtilityLine);
  console.WriteLineAt(panel.bottom, panel.left, blanks);
  const std::string product = ProductLine();
  console.WriteLineAt(kProductRow, CentredColumn(static_cast<int>(product.size())), product);
  DrawShadow(console, panel, c.shadow_foreground, c.screen_background);
}

void DrawHelpPanel(Console& console, PcColour frame_foreground, PcColour frame_background,
                   PcColour key_colour) {
  console.SetColours(frame_foreground, frame_background);
  WriteHelpFrame(console);
  console.SetColours(frame_background, frame_foreground);  // inverse title
  console.WriteLineAt(kHelpTop, kHelpTitleColumn, " HELP: " + std::string(kProgramName) + " ");
  console.SetColours(key_colour, frame_background);
  WriteHelpKeys(console);
}

void ClearSetupMargins(Console& console, const ColourScheme& colours) {
  const Rect& panel = kTitlePanel;
  const auto blanks = [](int from, int to) {
    return std::string(static_cast<std::size_t>(to - from + 1), ' ');
  };
  ClearRows(console, panel.top - 1, panel.top - 1, colours.screen_background);
  // Left of the title panel, and left of its shadow's bottom row, which
  // starts one column further right.
  for (int row = panel.top; row <= panel.bottom; ++row) {
    console.WriteLineAt(row, kSetUpLeft, blanks(kSetUpLeft, panel.left - 1));
  }
  console.WriteLineAt(panel.bottom + 1, kSetUpLeft, blanks(kSetUpLeft, panel.left));
  // Right of the shadow's column.
  const int beyond_shadow = panel.right + 2;
  for (int row = panel.top; row <= panel.bottom + 1; ++row) {
    console.WriteLineAt(row, beyond_shadow, blanks(beyond_shadow, kSetUpRight));
  }
}

}  // namespace korvex
