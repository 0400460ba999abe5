// The menu bar, title panel and help panel.
#pragma once

#include "platform/console.h"
#include "platform/pc_colour.h"
#include "screen/colour_scheme.h"
#include "screen/primitives.h"

namespace korvex {

// The title panel's place; its shadow takes one more column and row.
inline constexpr Rect kTitlePanel{24, 11, 57, 15};

// Row 1: Manual, Order, Exit and Help; Help is greyed while help is shown.
void DrawMenuBar(Console& console, const ColourScheme& colours, bool help_shown);
// The H of Help on the menu bar in `foreground`: the key colour while H
// shows help, the bar's own colour while help is on the screen.
void DrawHelpHotLetter(Console& console, const ColourScheme& colours, PcColour foreground);
// The title panel with its shadow, rows 11 to 15.
void DrawTitlePanel(Console& console, const ColourScheme& colours);
// The help panel, rows 8 to 18; drawn in the screen background it erases.
void DrawHelpPanel(Console& console, PcColour frame_foreground, PcColour frame_background,
                   PcColour key_colour);
// Blanks what the print set-up screen drew outside the title panel's place.
void ClearSetupMargins(Console& console, const ColourScheme& colours);

}  // namespace korvex
