// Expected top-level screens in both colour schemes.
#pragma once

#include "expected_screen.h"
#include "terminal_harness.h"

namespace korvex::e2e {

// The colour roles of one scheme, as PC colour numbers.
struct SchemeColours {
  int screen_background;
  int text_foreground;
  int key_foreground;
  int bar_foreground;
  int bar_background;
  int panel_foreground;
  int panel_background;
  int banner_foreground;
  int banner_background;
  int shadow_foreground;
};

inline constexpr SchemeColours kColourScheme{1, 7, 15, 0, 7, 7, 0, 0, 7, 0};
inline constexpr SchemeColours kMonochromeScheme{0, 7, 15, 7, 0, 7, 0, 0, 7, 0};

// The product line of the title panel.
inline constexpr const char* kProductLine = "DARVOS WISPREN  Version 1.40";
inline constexpr const char* kBrightnessPrompt =
    "Adjust your monitor's brightness and contrast if necessary. . .";

// The whole top-level screen: menu bar on row 1 and, on the screen
// background, the title panel with its shadow or the help panel.
ExpectedScreen TitleScreen(const SchemeColours& scheme);
ExpectedScreen HelpScreen(const SchemeColours& scheme);
// The brightness check screen of the monochrome scheme.
ExpectedScreen BrightnessCheckScreen();
// Blanks everywhere on `background`.
ExpectedScreen ClearedScreen(int background);

// The menu bar, the title panel and the help panel drawn into `screen`.
void DrawExpectedMenuBar(ExpectedScreen& screen, const SchemeColours& scheme, bool help_shown);
void DrawExpectedTitlePanel(ExpectedScreen& screen, const SchemeColours& scheme);
void DrawExpectedHelpPanel(ExpectedScreen& screen, const SchemeColours& scheme);

// Conditions to wait for: the texts of each screen are in place.
bool ShowsMenuBar(const Terminal& terminal);
bool ShowsTitlePanel(const Terminal& terminal);
bool ShowsHelpPanel(const Terminal& terminal);
bool ShowsBrightnessCheck(const Terminal& terminal);
// Every cell blank.
bool ShowsBlankScreen(const Terminal& terminal);

}  // namespace korvex::e2e
