// The drawing routines every screen shares.
#pragma once

namespace korvex {

struct Program;

// Blanks whole rows in `background`; the background stays current.
void ClearRows(Program& program, int first_row, int last_row, int background);
// A full-width rule of "─" on `row`, in the current colours.
void DrawRule(Program& program, int row);
// The drop shadow of the panel at columns left..right, rows top..bottom.
void DrawShadow(Program& program, int left, int top, int right, int bottom, int shadow_colour,
                int background);
// "Esc" in the key colour, then `foreground` made current again.
void WriteEscKey(Program& program, int foreground);
// Light grey on black, screen cleared.
void ResetScreen(Program& program);

}  // namespace korvex
