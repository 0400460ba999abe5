// ScreenWriter: the bytes that bring the terminal's screen up to date.
#pragma once

#include <optional>
#include <string>

#include "platform/screen_buffer.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_glyphs.h"

namespace korvex {

struct WriterOptions {
  ColourDepth depth = ColourDepth::kSixteen;
  GlyphTable glyphs = MakeGlyphTable({});
  // The terminal's strings that enter and leave its line-drawing set; both
  // are needed when a glyph is `alternate`.
  std::string enter_line_drawing;
  std::string exit_line_drawing;
  // The terminal's light grey is too light for bright white on it: text in
  // bright white on light grey (the menu bar's hot letters) is shown in red
  // on that grey instead, which reads in every palette.
  bool readable_hot_letters = false;
};

// Turns the 80 x 25 screen into the bytes that show it at the top left of
// a terminal: cursor positions, colours and glyphs, and nothing of the
// screen's text as a control character. It keeps what the terminal shows
// and sends only the cells that differ. It never prints in the last column
// and then further, so the terminal neither wraps nor scrolls by itself.
class ScreenWriter {
 public:
  explicit ScreenWriter(WriterOptions options = {});

  // The bytes that make the terminal show rows 1 to `rows` of `screen`.
  // After Invalidate (and at first) they write every cell over what the
  // terminal shows: the terminal is never cleared for it, as tmux and VTE
  // keep a copy of a cleared screen in their history.
  std::string Update(const ScreenBuffer& screen, int rows = kRows);
  // Forgets what the terminal shows: it was cleared or changed outside.
  void Invalidate();
  // True when the next update writes every cell.
  bool Invalidated() const { return !shown_; }
  // From now on the PC's default pair, light grey on black, and blanks on
  // black are shown in the terminal's own colours, as the screen is left
  // to the shell; otherwise every cell shows the PC's colours. The next
  // update draws the whole screen.
  void UseTerminalColoursForDefaultPair(bool on);
  // The bytes that leave the line-drawing set and reset the attributes.
  std::string ResetAttributes();

 private:
  // How one cell is shown: its SGR parameters and glyph.
  struct Look {
    const std::string* sgr;
    const Glyph* glyph;
  };
  Look LookOf(const Cell& cell) const;
  void AppendCell(std::string& out, int row, int column, const Look& look);
  void MoveTo(std::string& out, int row, int column);
  void SetPen(std::string& out, const std::string& sgr);
  void SetLineDrawing(std::string& out, bool on);

  WriterOptions options_;
  bool line_drawing_resets_with_pen_ = false;
  bool terminal_colours_for_default_pair_ = false;
  std::optional<ScreenBuffer> shown_;
  int cursor_row_ = 0;  // 0 when not known
  int cursor_column_ = 0;
  // The SGR parameters in force (a shared table entry, or the reset);
  // null when not known.
  const std::string* pen_ = nullptr;
  std::optional<bool> line_drawing_;
};

}  // namespace korvex
