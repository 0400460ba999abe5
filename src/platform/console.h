// Console: the 80 x 25 text screen the program writes to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/pc_colour.h"
#include "platform/screen_buffer.h"

namespace korvex {

// The text console: an 80 x 25 screen with one current foreground and
// background and a cursor. Writing follows the PC console's rules: a text
// that does not fit in the rest of a row starts on the next one, the cursor
// stays past the end of a filled row until the next character, and a line
// end on row 24 or 25 scrolls rows 1 to 24.
class Console {
 public:
  explicit Console(Display* display = nullptr) : display_(display) {}

  // Colour numbers as the console keeps them: foreground 0-15, or 16-31
  // for the same colour blinking; background 0-7.
  void SetColours(std::optional<int> foreground, std::optional<int> background);
  void SetColours(PcColour foreground, PcColour background) {
    SetColours(ColourNumber(foreground), ColourNumber(background));
  }
  void SetForeground(PcColour foreground) { SetColours(ColourNumber(foreground), std::nullopt); }
  void SetBackground(PcColour background) { SetColours(std::nullopt, ColourNumber(background)); }
  void MoveCursor(int row, int column);
  void ClearScreen();
  void Write(std::string_view text, bool end_line = false);
  void WriteLine(std::string_view text) { Write(text, true); }
  // Text at a cursor position set just before it, without or with a line end.
  void WriteAt(int row, int column, std::string_view text) {
    MoveCursor(row, column);
    Write(text);
  }
  void WriteLineAt(int row, int column, std::string_view text) {
    MoveCursor(row, column);
    WriteLine(text);
  }
  void EndLine();
  // Sign position, digits and one blank: 25 gives " 25 ".
  void WriteNumber(int number);

  // Shows the screen on the display if anything changed since the last flush.
  void Flush();
  void set_display(Display* display) { display_ = display; }

  const ScreenBuffer& screen() const { return screen_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int row() const { return row_; }
  // 1 to 80, or 81 when the cursor stands past the end of the row.
  int column() const { return column_; }

 private:
  // `ch` in the current colours.
  Cell CellOf(unsigned char ch) const;
  void PutCharacter(unsigned char ch);
  void ScrollUp();

  Display* display_;
  ScreenBuffer screen_;
  int foreground_ = 7;
  int background_ = 0;
  int row_ = 1;
  int column_ = 1;
  bool dirty_ = true;
};

}  // namespace korvex
