// The drawing routines every screen shares.
#pragma once

#include "platform/console.h"
#include "platform/pc_colour.h"
#include "screen/colour_scheme.h"

namespace korvex {

// A panel's place on the screen, rows and columns counted from 1, edges
// included.
struct Rect {
  int left = 1;
  int top = 1;
  int right = 1;
  int bottom = 1;
  constexpr int width() const { return right - left + 1; }
};

// Blanks whole rows in `background`; the background stays current.
void ClearRows(Console& console, int first_row, int last_row, PcColour background);
// A full-width rule of "─" on `row`, in the current colours.
void DrawRule(Console& console, int row);
// The drop shadow of `panel`: a column right of it and a row below it,
// shifted one column right.
void DrawShadow(Console& console, Rect panel, PcColour shadow_colour, PcColour background);
// "Esc" in the key colour, then `foreground` made current again.
void WriteEscKey(Console& console, const ColourScheme& colours, PcColour foreground);
// Light grey on black, screen cleared.
void ResetScreen(Console& console);

}  // namespace korvex
