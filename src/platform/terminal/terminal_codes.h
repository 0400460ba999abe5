// TerminalCode: every control sequence the program sends the terminal, by name.
#pragma once

#include <string>
#include <string_view>

namespace korvex {

// The terminal's control functions the program uses. All of them are
// understood by every terminal in use today (xterm and its descendants,
// VTE, rxvt, tmux, GNU screen, the Linux console); the bytes for each are
// kept in one table, as a terminal description keeps them.
enum class TerminalCode {
  kClearScreen,      // erase every cell in the current background
  kEraseLineRight,   // erase from the cursor to the end of its row
  kEraseBelow,       // erase from the cursor to the end of the screen
  kCursorHome,       // cursor to row 1, column 1
  kResetAttributes,  // the terminal's own colours, no bold, blink or reverse
  kAutowrapOn,
  kAutowrapOff,  // writing the last column leaves the cursor there
  kShowCursor,
  kHideCursor,
  kBracketedPasteOn,  // pasted text comes between CSI 200~ and CSI 201~
  kBracketedPasteOff,
  kBell,
  kNewLine,  // column 1 of the next row; scrolls at the bottom
};

// The bytes of one control function.
std::string_view Code(TerminalCode code);

// Cursor to `row` and `column`, both counted from 1.
std::string CursorTo(int row, int column);

// Select graphic rendition: the attributes and colours named by
// `parameters` ("0;1;97;44" and the like).
std::string Rendition(std::string_view parameters);

// True when `sequence` is a select-graphic-rendition sequence.
bool IsRendition(std::string_view sequence);

}  // namespace korvex
