// Drawing and answering the print set-up screen.
#include "printjob/setup_screen.h"

#include <string>

#include "app/program.h"
#include "platform/cp437.h"
#include "screen/centring.h"
#include "screen/keys.h"
#include "screen/panels.h"
#include "screen/primitives.h"

namespace korvex {
namespace {

// Runs the set-up screen in two stages. The first draws a bar and help box asking Laser or Other
// and stores the answer in program.printer_kind. The second draws a Print/Exit bar and a box
// chosen by that answer, titled by the caller. The second bar is only 40 characters, so it needs
// the first stage's 80-character bar to have blanked the rest of row 1. The second stage draws
// over what the first left, repainting only the cells that change.
constexpr KeyCode kPrintKey = 'P';
constexpr KeyCode kExitKey = 'X';

// The first letter of each word is left out; DrawChoiceBar writes L at column 4 and O at column 11
// into the gaps in the key colour.
constexpr std::string_view kKindBar = "    aser   ther                         ";
constexpr std::string_view kChoiceBar = "    rint  E it                          ";
constexpr std::string_view kHalfRowBlanks = "                                        ";

// The texts with box characters are kept as their glyphs and turned into
// code page 437 once.
struct SetUpTexts {
  std::string help_box[3];
  std::string help_label;
  std::string paper_box[7];
  std::string ready_row;
  // The horizontal border glyph as its single code-page byte, repeated to build border runs.
  char line_character;
};

const SetUpTexts& Texts() {
  static const SetUpTexts texts = {
      {Utf8ToCp437(" ┌────────────────────────────────────┐ "),
       Utf8ToCp437(" │   adds a form feed after printing. │ "),
       Utf8ToCp437(" └────────────────────────────────────┘ ")},
      " HELP: Select Printer ",
      {Utf8ToCp437(" ┌──────────────────────────────────────────────┐ "),
       Utf8ToCp437(" │ To set top of paper on a dot-matrix printer: │ "),
       Utf8ToCp437(" │        ∙ Switch printer off                  │ "),
       Utf8ToCp437(" │        ∙ Roll paper to proper position       │ "),
       Utf8ToCp437(" │        ∙ Switch printer on                   │ "),
       Utf8ToCp437(" │        ∙ Set desired font                    │ "),
       Utf8ToCp437(" └──────────────────────────────────────────────┘ ")},
      "    Ready to begin printing...    ",
      Utf8ToCp437("─")[0],
  };
  return texts;
}

void SetBarColours(Program& program) {
  program.console.SetColours(program.colours.bar_foreground, program.colours.bar_background);
}
void SetPanelColours(Program& program) {
  program.console.SetColours(program.colours.panel_foreground, program.colours.panel_background);
}
void SetLabelColours(Program& program) {
  program.console.SetColours(program.colours.panel_background, program.colours.panel_foreground);
}

// Row 1 as a bar of two words whose first letters are written in the key
// colour into their gaps.
void DrawChoiceBar(Program& program, std::string_view bar, std::string_view first_key,
                   int first_column, std::string_view second_key, int second_column) {
  SetBarColours(program);
  program.console.WriteAt(1, 1, bar);
  program.console.SetForeground(program.colours.key_foreground);
  program.console.WriteAt(1, first_column, first_key);
  program.console.WriteAt(1, second_column, second_key);
}

void DrawPrinterKindStage(Program& program) {
  const SetUpTexts& texts = Texts();
  // The 40-character kind bar plus 40 blanks fills all 80 columns, which the shorter choice bar
  // drawn later relies on.
  DrawChoiceBar(program, std::string(kKindBar) + std::string(kHalfRowBlanks), "L", 4, "O", 11);
  ClearRows(program.console, 5, 22, program.colours.screen_background);
  SetPanelColours(program);
  for (int i = 0; i < 3; ++i) program.console.WriteAt(12 + i, 21, texts.help_box[i]);
  SetLabelColours(program);
  program.console.WriteAt(12, 30, texts.help_label);
  program.console.SetColours(program.colours.key_foreground, program.colours.panel_background);
  // The L fills the blank left before "adds" in the help line, in the key colour.
  program.console.WriteAt(13, 24, "L");
}

// The title's label turns the help box into a box named after the job.
void DrawLaserBox(Program& program, std::string_view title) {
  const SetUpTexts& texts = Texts();
  // The runs restore the ends of the 22-character help label (columns 30 to 51) that the title
  // does not cover: a 14-character title gives half 7, runs of 4 at columns 30 and 48, and the
  // title at column 34, so columns 30 to 51 are filled exactly.
  const double half = static_cast<double>(title.size()) / 2.0;
  const std::string run(static_cast<std::size_t>(RoundHalfEven(11.0 - half)), texts.line_character);
  program.console.WriteAt(12, 30, run);
  program.console.WriteAt(12, RoundHalfEven(52.0 - (11.0 - half)), run);
  // The ready row replaces the help text from column 24, in the panel colours the caller set.
  program.console.WriteAt(13, 24, texts.ready_row);
  SetLabelColours(program);
  program.console.WriteAt(12, RoundHalfEven(41.0 - half), title);
}

void DrawTopOfPaperBox(Program& program, std::string_view title) {
  const SetUpTexts& texts = Texts();
  // The 50-column paper box on rows 10 to 16 covers the whole help box on rows 12 to 14.
  for (int i = 0; i < 7; ++i) program.console.WriteAt(10 + i, 16, texts.paper_box[i]);
  SetLabelColours(program);
  const double half = static_cast<double>(title.size()) / 2.0;
  program.console.WriteAt(10, RoundHalfEven(41.0 - half), title);
}

SetUpChoice ReadPrintOrExit(Program& program) {
  for (;;) {
    const KeyCode key = ReadKeyCode(program.keys());
    // Single-character keys are upper-cased by ReadKeyCode, so p and x count too; any other key
    // gets the error tone and the wait goes on.
    if (key == kPrintKey) return SetUpChoice::kPrint;
    if (key == kExitKey) return SetUpChoice::kExit;
    ErrorTone(program.speaker);
  }
}

}  // namespace

SetUpChoice PrintSetUpScreen(Program& program, std::string_view title) {
  DrawPrinterKindStage(program);
  // WaitForEitherKey upper-cases the key, so l and o are accepted as well.
  program.printer_kind =
      WaitForEitherKey(program.keys(), "L", "O") == "L" ? PrinterKind::kLaser : PrinterKind::kOther;

  // The lower-case x completes "E it" to "Exit".
  DrawChoiceBar(program, kChoiceBar, "P", 4, "x", 12);
  SetPanelColours(program);
  if (program.printer_kind == PrinterKind::kLaser) {
    DrawLaserBox(program, title);
  } else {
    DrawTopOfPaperBox(program, title);
  }
  const SetUpChoice choice = ReadPrintOrExit(program);
  ClearSetupMargins(program.console, program.colours);
  return choice;
}

}  // namespace korvex
