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
// instead and the whole screen comes back once the window is large enough.
// Each present is one write of only the cells that changed.
class TerminalDisplay : public Display {
 public:
  TerminalDisplay(TerminalPort& port, ScreenWriter writer, std::string enable_line_drawing = {});

  void Present(const ScreenBuffer& screen) override;

  // Takes the terminal: program mode, autowrap off, cursor hidden, and the
  // latest screen drawn whole (also after a suspension).
  void Acquire();
  // Gives the terminal back showing the last screen: colours reset, cursor
  // at the start of the first row below everything the screen shows (so the
  // shell's prompt stands under an error screen's text without scrolling
  // it away), autowrap on, cursor visible, the terminal's own settings
  // restored.
  void Release();
  // The window's size may have changed: the whole screen is drawn again, or
  // the notice while the window is too small.
  void Resized();
  // Sounds the terminal's bell.
  void Bell();

  bool acquired() const { return acquired_; }

 private:
  bool TooSmall() const;
  int PromptRow() const;
  std::string Notice() const;
  std::string Redraw();

  TerminalPort& port_;
  ScreenWriter writer_;
  std::string enable_line_drawing_;
  std::optional<ScreenBuffer> latest_;
  std::optional<WindowSize> size_;
  bool acquired_ = false;
};

}  // namespace korvex
