// Showing the screen on the terminal, the "too small" notice, and release.
#include "platform/terminal/terminal_display.h"

#include <algorithm>
#include <vector>

#include "platform/terminal/terminal_codes.h"

namespace korvex {
namespace {

// The fewest rows that show a screen whose last row holds only background.
constexpr int kFewestRows = kRows - 1;

// `text` broken at blanks into lines of at most `width` characters.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  for (std::string& l : lines) l.resize(std::min(l.size(), static_cast<std::size_t>(width)));
  return lines;
}

// A cell shows a character when it holds one other than a blank in a colour
// other than its background.
bool ShowsCharacter(const Cell& cell) {
  const bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF;
  return !blank && (cell.fg & 15) != cell.bg;
}

// The last row holds something visible: a character, or a background that
// differs from the row above it.
bool LastRowShowsSomething(const ScreenBuffer& screen) {
  for (int column = 1; column <= kColumns; ++column) {
    const Cell& cell = screen.at(kRows, column);
    if (ShowsCharacter(cell) || cell.bg != screen.at(kRows - 1, column).bg) return true;
  }
  return false;
}

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalPort& port, ScreenWriter writer,
                                 std::string enable_line_drawing)
    : port_(port),
      writer_(std::move(writer)),
      enable_line_drawing_(std::move(enable_line_drawing)) {}

void TerminalDisplay::Present(const ScreenBuffer& screen) {
  latest_ = screen;
  if (!acquired_) return;
  const std::string bytes = Redraw();
  if (!bytes.empty()) port_.Write(bytes);
}

void TerminalDisplay::Acquire() {
  port_.EnterProgramMode();
  acquired_ = true;
  size_ = port_.Size();
  writer_.UseTerminalColoursForDefaultPair(false);
  notice_shown_ = false;
  port_.Write(enable_line_drawing_ + std::string(Code(TerminalCode::kAutowrapOff)) +
              std::string(Code(TerminalCode::kHideCursor)) +
              std::string(Code(TerminalCode::kBracketedPasteOn)) + Redraw());
}

void TerminalDisplay::Release(int cursor_row) {
  if (!acquired_) return;
  std::string bytes;
  int prompt_row = 1;
  if (notice_shown_ || !latest_) {
    bytes = writer_.ResetAttributes() + std::string(Code(TerminalCode::kCursorHome)) +
            std::string(Code(TerminalCode::kClearScreen));
  } else {
    writer_.UseTerminalColoursForDefaultPair(true);
    bytes = writer_.Update(*latest_, ShownRows());
    bytes += writer_.ResetAttributes();
    prompt_row = std::max(PromptRow(), cursor_row);
  }
  const int terminal_rows = size_ ? size_->rows : kRows;
  if (prompt_row <= terminal_rows) {
    bytes += CursorTo(prompt_row, 1);
  } else {
    bytes += CursorTo(terminal_rows, 1) + std::string(Code(TerminalCode::kNewLine));
  }
  port_.Write(bytes + std::string(Code(TerminalCode::kAutowrapOn)) +
              std::string(Code(TerminalCode::kShowCursor)) +
              std::string(Code(TerminalCode::kBracketedPasteOff)));
  port_.RestoreMode();
  acquired_ = false;
  notice_shown_ = false;
}

void TerminalDisplay::Resized() {
  if (!acquired_) return;
  size_ = port_.Size();
  writer_.Invalidate();
  notice_shown_ = false;
  const std::string bytes = Redraw();
  if (!bytes.empty()) port_.Write(bytes);
}

void TerminalDisplay::Bell() { port_.Write(Code(TerminalCode::kBell)); }

// The first row below everything the screen shows: a cell shows something
// when its background is not black or it shows a character.
int TerminalDisplay::PromptRow() const {
  for (int row = ShownRows(); row >= 1; --row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = latest_->at(row, column);
      if (cell.bg != 0 || ShowsCharacter(cell)) return row + 1;
    }
  }
  return 1;
}

// The rows the latest screen needs: 24 while its last row shows nothing.
int TerminalDisplay::NeededRows() const {
  return latest_ && !LastRowShowsSomething(*latest_) ? kFewestRows : kRows;
}

bool TerminalDisplay::TooSmall() const {
  if (!size_ || !latest_) return false;
  return size_->columns < kColumns || size_->rows < NeededRows();
}

int TerminalDisplay::ShownRows() const { return size_ ? std::min(size_->rows, kRows) : kRows; }

// The notice while the window is too small, once for each size it asks
// for; the screen otherwise, drawn whole when it replaces the notice.
std::string TerminalDisplay::Redraw() {
  if (TooSmall()) return notice_shown_ && notice_rows_ == NeededRows() ? std::string() : Notice();
  if (notice_shown_) {
    writer_.Invalidate();
    notice_shown_ = false;
  }
  if (!latest_) return {};
  std::string bytes = writer_.Invalidated() ? ClearOutsideScreen() : std::string();
  return bytes + writer_.Update(*latest_, ShownRows());
}

// A window larger than the screen: what stands right of it and below it
// is erased in the terminal's own colours, row by row, without clearing the
// whole window (which tmux and VTE would copy into their history).
std::string TerminalDisplay::ClearOutsideScreen() {
  if (!size_ || (size_->columns <= kColumns && size_->rows <= kRows)) return {};
  std::string bytes = writer_.ResetAttributes();
  if (size_->columns > kColumns) {
    for (int row = 1; row <= ShownRows(); ++row) {
      bytes += CursorTo(row, kColumns + 1) + std::string(Code(TerminalCode::kEraseLineRight));
    }
  }
  if (size_->rows > kRows) {
    bytes += CursorTo(kRows + 1, 1) + std::string(Code(TerminalCode::kEraseBelow));
  }
  return bytes;
}

std::string TerminalDisplay::Notice() {
  notice_rows_ = NeededRows();
  const std::string text = "KORVEX needs a window of at least " + std::to_string(kColumns) + " x " +
                           std::to_string(notice_rows_) + " characters; this one is " +
                           std::to_string(size_->columns) + " x " + std::to_string(size_->rows) +
                           ". Please enlarge it.";
  // Each row of the window is written and erased to its end, so that the
  // window is not cleared as a whole.
  std::string bytes = writer_.ResetAttributes();
  const auto lines = WrapWords(text, size_->columns);
  for (int row = 1; row <= size_->rows; ++row) {
    const auto index = static_cast<std::size_t>(row - 1);
    const std::string line = index < lines.size() ? lines[index] : std::string();
    bytes += CursorTo(row, 1) + line;
    // A full row leaves the cursor on its last character.
    if (static_cast<int>(line.size()) < size_->columns) {
      bytes += Code(TerminalCode::kEraseLineRight);
    }
  }
  writer_.Invalidate();
  notice_shown_ = true;
  return bytes;
}

}  // namespace korvex
