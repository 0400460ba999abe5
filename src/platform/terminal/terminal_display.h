// TerminalDisplay: the program's screen at the top left of the terminal.
#pragma once

#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal.h"

namespace korvex {

// Shows the program's 80 x 25 screen at the top left of the terminal. It
// keeps the latest screen, so that a window too small for it gets a notice
// instead (naming the size that screen needs) and the whole screen comes
// back once the window is large enough.
// A window of 24 rows is large enough while row 25 shows nothing but the
// background of the rows above it. Each present is one write of only the
// cells that changed.
class TerminalDisplay : public Display {
 public:
  TerminalDisplay(TerminalPort& port, ScreenWriter writer, std::string enable_line_drawing = {});

  void Present(const ScreenBuffer& screen) override;

  // Takes the terminal: program mode, autowrap off, cursor hidden, pastes
  // bracketed, and the
  // latest screen drawn whole in the PC's colours (also after a suspension).
  void Acquire();
  // Gives the terminal back showing the last screen, its light grey on
  // black in the terminal's own colours, with the cursor at column 1 of
  // `cursor_row` (where the program's cursor left the next line) or of the
  // first row below everything the screen shows, whichever is lower; so the
  // shell's prompt stands under the screen's text without scrolling it
  // away. A notice is cleared, not left. Then autowrap on, cursor visible,
  // pastes no longer bracketed, the terminal's own settings restored.
  void Release(int cursor_row = 1);
  // The window's size may have changed: the whole screen is drawn again, or
  // the notice while the window is too small.
  void Resized();
  // Sounds the terminal's bell.
  void Bell();
  // True while the "too small" notice covers the screen.
  bool ShowsNotice() const { return notice_shown_; }

 private:
  int NeededRows() const;
  bool TooSmall() const;
  int ShownRows() const;
  int PromptRow() const;
  std::string Notice();
  std::string Redraw();
  std::string ClearOutsideScreen();

  TerminalPort& port_;
  ScreenWriter writer_;
  std::string enable_line_drawing_;
  std::optional<ScreenBuffer> latest_;
  std::optional<WindowSize> size_;
  bool acquired_ = false;
  bool notice_shown_ = false;
  int notice_rows_ = 0;  // the rows the notice shown asks for
};

}  // namespace korvex
