// The expected top-level screen: menu bar, title and help panels.
#include "top_level_screen.h"

#include <string>

namespace korvex::e2e {
namespace {

constexpr int kBarRow = 1;
// The word "Help" sits in columns 75 to 78 of the bar, so its H is the one hot letter at this
// column.
constexpr int kHelpHotLetterColumn = 75;

// Title panel: rows 11 to 15, columns 24 to 57.
constexpr int kTitleTop = 11;
constexpr int kTitleLeft = 24;
// Columns 24 to 57 are 34 cells, which puts the shadow's right-hand column at 58.
constexpr int kTitleWidth = 34;

// Help panel: rows 8 to 18, columns 21 to 60.
constexpr int kHelpTop = 8;
constexpr int kHelpLeft = 21;
// Eleven rows of 40 cells each, drawn from column 21. The gaps in them are filled later by
// DrawExpectedHelpPanel with the heading, the manual name and the key names.
const char* const kHelpRows[] = {
    " ┌───────────              ───────────┐ ", " │  ,    display HELP                 │ ",
    " │     removes HELP                   │ ", " │   prints the                       │ ",
    " │   prints the Order Form            │ ", " │   Both of these options allow you  │ ",
    " │   another chance to exit without   │ ", " │   printing.                        │ ",
    " │────────────────────────────────────│ ", " │   exits KORVEX                     │ ",
    " └────────────────────────────────────┘ ",
};

// Box and block glyphs are several bytes in UTF-8, so they are appended whole rather than built
// with std::string(count, ch). A count of zero or less gives an empty string.
std::string Repeat(std::string_view glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

}  // namespace

// Later Puts overwrite earlier cells, so the bar text is laid down with its hot letters blank and
// the letters are then overlaid in the key colour.
void DrawExpectedMenuBar(ExpectedScreen& screen, const SchemeColours& s, bool help_shown) {
  const int fg = s.bar_foreground;
  const int bg = s.bar_background;
  // 80 - 22 = 58 blanks from column 23 fill the bar through column 80.
  screen.Put(kBarRow, 1, "    anual   rder  E it", fg, bg).Blank(kBarRow, 23, 80 - 22, bg);
  screen.Put(kBarRow, kHelpHotLetterColumn, help_shown ? "Help" : " elp", fg, bg);
  screen.Put(kBarRow, 4, "M", s.key_foreground, bg)
      .Put(kBarRow, 12, "O", s.key_foreground, bg)
      .Put(kBarRow, 20, "x", s.key_foreground, bg);
  // While help is shown, the H stays in the bar's plain foreground from the text above, so it is
  // no longer a hot letter.
  if (!help_shown) screen.Put(kBarRow, kHelpHotLetterColumn, "H", s.key_foreground, bg);
}

void DrawExpectedTitlePanel(ExpectedScreen& screen, const SchemeColours& s) {
  const int fg = s.banner_foreground;
  const int bg = s.banner_background;
  // Five rows, 11 to 15, of banner background under the texts.
  for (int row = kTitleTop; row < kTitleTop + 5; ++row) {
    screen.Blank(row, kTitleLeft, kTitleWidth, bg);
  }
  screen.Put(14, kTitleLeft, "       - Printing Utility -       ", fg, bg);
  screen.Put(12, 27, kProductLine, fg, bg);
  // The shadow: one column to the right, half a row below.
  const int shadow_column = kTitleLeft + kTitleWidth;
  // A lower half block on the panel's top row makes the shadow begin half a row down.
  screen.Put(kTitleTop, shadow_column, "▄", s.shadow_foreground, s.screen_background);
  for (int row = kTitleTop + 1; row < kTitleTop + 5; ++row) {
    screen.Put(row, shadow_column, "█", s.shadow_foreground, s.screen_background);
  }
  // Row 16, columns 25 to 58: upper half blocks finish the shadow's last half row, one column to
  // the right of the panel.
  screen.Put(kTitleTop + 5, kTitleLeft + 1, Repeat("▀", kTitleWidth), s.shadow_foreground,
             s.screen_background);
}

void DrawExpectedHelpPanel(ExpectedScreen& screen, const SchemeColours& s) {
  const int fg = s.panel_foreground;
  const int bg = s.panel_background;
  // Rows 8 to 18.
  for (int i = 0; i < 11; ++i) screen.Put(kHelpTop + i, kHelpLeft, kHelpRows[i], fg, bg);
  screen.Put(11, 37, "DARVOS WISPREN Manual", fg, bg);
  // Foreground and background are swapped, so the heading shows in reverse video of the panel.
  screen.Put(8, 34, " HELP: KORVEX ", bg, fg);
  const struct {
    int row;
    int column;
    const char* key;
  } keys[] = {{9, 24, "H"},  {9, 27, "F1"}, {10, 24, "Esc"},
              {11, 24, "M"}, {12, 24, "O"}, {17, 24, "X"}};
  // Each key fills a gap in kHelpRows. For example, H at (9, 24) and F1 at (9, 27) give " H, F1
  // display HELP", and X at (17, 24) gives "X exits KORVEX".
  for (const auto& key : keys) screen.Put(key.row, key.column, key.key, s.key_foreground, bg);
}

ExpectedScreen TitleScreen(const SchemeColours& scheme) {
  ExpectedScreen screen(scheme.screen_background);
  DrawExpectedMenuBar(screen, scheme, false);
  DrawExpectedTitlePanel(screen, scheme);
  return screen;
}

ExpectedScreen HelpScreen(const SchemeColours& scheme) {
  ExpectedScreen screen(scheme.screen_background);
  DrawExpectedMenuBar(screen, scheme, true);
  DrawExpectedHelpPanel(screen, scheme);
  return screen;
}

// Grey and bright white on black. The prompt on row 25 means the whole screen needs 25 rows.
ExpectedScreen BrightnessCheckScreen() {
  ExpectedScreen screen(0);
  screen.Put(11, 9, kBrightnessPrompt, 7, 0);
  screen.Put(13, 30, "This should be normal.", 7, 0);
  screen.Put(15, 30, "This should be bright!", 15, 0);
  // 8 + 5 + 1 cells from column 34 read "Press  <Enter>", the 14 characters ShowsBrightnessCheck
  // looks for.
  screen.Put(25, 34, "Press  <", 7, 0).Put(25, 42, "Enter", 15, 0).Put(25, 47, ">", 7, 0);
  return screen;
}

ExpectedScreen ClearedScreen(int background) { return ExpectedScreen(background); }

// Only text is compared, not colours, so this also holds while help is shown, whatever colour the
// H has.
bool ShowsMenuBar(const Terminal& t) {
  return t.TextAt(kBarRow, 1, 22) == "   Manual  Order  Exit" &&
         t.TextAt(kBarRow, kHelpHotLetterColumn, 4) == "Help";
}

// 28 is the length of kProductLine, read from column 27.
bool ShowsTitlePanel(const Terminal& t) {
  return t.TextAt(12, 27, 28) == kProductLine &&
         t.TextAt(14, kTitleLeft, kTitleWidth) == "       - Printing Utility -       ";
}

bool ShowsHelpPanel(const Terminal& t) {
  // "X exits KORV" is true only once the X has been laid over the panel's row 17, not merely when
  // the panel's frame is up.
  return t.TextAt(8, 34, 14) == " HELP: KORVEX " && t.TextAt(17, 24, 12) == "X exits KORV";
}

bool ShowsBrightnessCheck(const Terminal& t) {
  // 63 is the prompt's length. Row 25 must exist, so this is never true in a 24-row terminal.
  return t.TextAt(11, 9, 63) == kBrightnessPrompt && t.TextAt(25, 34, 14) == "Press  <Enter>";
}

// Text only: a screen of blanks in any colours counts.
bool ShowsBlankScreen(const Terminal& t) {
  for (int row = 1; row <= t.rows(); ++row) {
    if (t.RowText(row) != std::string(static_cast<std::size_t>(t.columns()), ' ')) return false;
  }
  return true;
}

}  // namespace korvex::e2e
