// The menu bar, title panel and help panel.
#pragma once

namespace korvex {

struct Program;

// Row 1: Manual, Order, Exit and Help, as `help_shown` says.
void DrawMenuBar(Program& program);
// The H of Help on the menu bar in `foreground`: the key colour while H
// shows help, the bar's own colour while help is on the screen.
void DrawHelpHotLetter(Program& program, int foreground);
// The title panel with its shadow, rows 11 to 15.
void DrawTitlePanel(Program& program);
// The help panel, rows 8 to 18; drawn in the screen background it erases.
void DrawHelpPanel(Program& program, int frame_foreground, int frame_background, int key_colour);
// Blanks what the print set-up screen drew outside the title panel's place.
void ClearSetupMargins(Program& program);
// The column at which a text of `length` characters stands centred on the
// 80-column screen: 41 minus half the length, rounded to the nearest column.
int CentredColumn(int length);

}  // namespace korvex
