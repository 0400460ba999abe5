// Drawing the menu bar, title panel and help panel.
#include "screen/panels.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "screen/primitives.h"
#include "app/product.h"
#include "app/program.h"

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

constexpr int kTitleLeft = 24;
constexpr int kTitleTop = 11;
constexpr int kTitleRight = 57;
constexpr int kTitleBottom = 15;
constexpr int kTitleWidth = kTitleRight - kTitleLeft + 1;
constexpr int kProductRow = 12;
constexpr int kUtilityRow = 14;
constexpr std::string_view kUtilityLine = "       - Printing Utility -       ";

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

// A half column is rounded up: a text of odd length stands half a column
// right of the centre.
int CentredColumn(int length) { return 41 - length / 2; }

void DrawMenuBar(Program& program) {
  Console& console = program.console;
  const ColourScheme& c = program.colours;
  console.SetColours(c.bar_foreground, c.bar_background);
  console.MoveCursor(kBarRow, 1);
  console.Write(kBarLeft);
  console.Write(std::string(kBarGap, ' '));
  console.WriteLine(program.help_shown ? kHelpUnavailable : kHelpAvailable);
  console.SetForeground(c.key_foreground);
  console.WriteLineAt(kBarRow, 4, "M");
  console.WriteLineAt(kBarRow, 12, "O");
  console.WriteLineAt(kBarRow, 20, "x");  // the x of Exit
  if (!program.help_shown) console.WriteLineAt(kBarRow, kHelpHotLetterColumn, "H");
}

void DrawHelpHotLetter(Program& program, int foreground) {
  program.console.SetColours(foreground, program.colours.bar_background);
  program.console.WriteAt(kBarRow, kHelpHotLetterColumn, "H");
}

void DrawTitlePanel(Program& program) {
  Console& console = program.console;
  const ColourScheme& c = program.colours;
  console.SetColours(c.banner_foreground, c.banner_background);
  const std::string blanks(kTitleWidth, ' ');
  for (int row = kTitleTop; row < kUtilityRow; ++row) console.WriteLineAt(row, kTitleLeft, blanks);
  console.WriteLineAt(kUtilityRow, kTitleLeft, kUtilityLine);
  console.WriteLineAt(kTitleBottom, kTitleLeft, blanks);
  const std::string product = ProductLine();
  console.WriteLineAt(kProductRow, CentredColumn(static_cast<int>(product.size())), product);
  DrawShadow(program, kTitleLeft, kTitleTop, kTitleRight, kTitleBottom, c.shadow_foreground,
             c.screen_background);
}

void DrawHelpPanel(Program& program, int frame_foreground, int frame_background, int key_colour) {
  Console& console = program.console;
  console.SetColours(frame_foreground, frame_background);
  WriteHelpFrame(console);
  console.SetColours(frame_background, frame_foreground);  // inverse title
  console.WriteLineAt(kHelpTop, kHelpTitleColumn, " HELP: " + std::string(kProgramName) + " ");
  console.SetColours(key_colour, frame_background);
  WriteHelpKeys(console);
}

void ClearSetupMargins(Program& program) {
  Console& console = program.console;
  ClearRows(program, 10, 10, program.colours.screen_background);
  // Left of the title panel, and left of its shadow's bottom row.
  for (int row = 11; row <= 15; ++row) console.WriteLineAt(row, 16, std::string(8, ' '));
  console.WriteLineAt(16, 16, std::string(9, ' '));
  // Right of the shadow.
  for (int row = 11; row <= 16; ++row) console.WriteLineAt(row, 59, std::string(7, ' '));
}

}  // namespace korvex
