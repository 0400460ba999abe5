// Showing the screen on the terminal, the "too small" notice, and release.
#include "platform/terminal/terminal_display.h"

#include <algorithm>
#include <vector>

namespace korvex {
namespace {

constexpr char kAutowrapOff[] = "\x1b[?7l";
constexpr char kAutowrapOn[] = "\x1b[?7h";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kClear[] = "\x1b[0m\x1b[H\x1b[2J";

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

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

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalPort& port, ScreenWriter writer,
                                 std::string enable_line_drawing)
    : port_(port),
      writer_(std::move(writer)),
      enable_line_drawing_(std::move(enable_line_drawing)) {}

void TerminalDisplay::Present(const ScreenBuffer& screen) {
  latest_ = screen;
  if (!acquired_ || TooSmall()) return;
  const std::string bytes = writer_.Update(screen);
  if (!bytes.empty()) port_.Write(bytes);
}

void TerminalDisplay::Acquire() {
  port_.EnterProgramMode();
  acquired_ = true;
  size_ = port_.Size();
  writer_.Invalidate();
  port_.Write(enable_line_drawing_ + kAutowrapOff + kHideCursor + Redraw());
}

void TerminalDisplay::Release() {
  if (!acquired_) return;
  const int prompt_row = TooSmall() ? size_->rows + 1 : PromptRow();
  const std::string to_prompt = prompt_row <= kRows && !TooSmall()
                                    ? CursorTo(prompt_row, 1)
                                    : CursorTo(prompt_row - 1, 1) + "\r\n";
  port_.Write(writer_.ResetAttributes() + to_prompt + kAutowrapOn + kShowCursor);
  port_.RestoreMode();
  acquired_ = false;
}

void TerminalDisplay::Resized() {
  if (!acquired_) return;
  size_ = port_.Size();
  writer_.Invalidate();
  const std::string bytes = Redraw();
  if (!bytes.empty()) port_.Write(bytes);
}

void TerminalDisplay::Bell() { port_.Write("\a"); }

// A cell shows something when its background is not black or it holds a
// character in a colour other than its background.
int TerminalDisplay::PromptRow() const {
  if (!latest_) return 1;
  for (int row = kRows; row >= 1; --row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = latest_->at(row, column);
      const bool visible_character = cell.ch != ' ' && cell.ch != 0 && (cell.fg & 15) != cell.bg;
      if (cell.bg != 0 || visible_character) return row + 1;
    }
  }
  return 1;
}

bool TerminalDisplay::TooSmall() const {
  return size_ && (size_->rows < kRows || size_->columns < kColumns);
}

std::string TerminalDisplay::Redraw() {
  if (TooSmall()) return Notice();
  return latest_ ? writer_.Update(*latest_) : std::string();
}

std::string TerminalDisplay::Notice() const {
  const std::string text = "KORVEX needs a window of at least " + std::to_string(kColumns) + " x " +
                           std::to_string(kRows) + " characters; this one is " +
                           std::to_string(size_->columns) + " x " + std::to_string(size_->rows) +
                           ". Please enlarge it.";
  std::string bytes = kClear;
  const auto lines = WrapWords(text, size_->columns);
  for (int i = 0; i < static_cast<int>(lines.size()) && i < size_->rows; ++i) {
    bytes += CursorTo(i + 1, 1) + lines[static_cast<std::size_t>(i)];
  }
  return bytes;
}

}  // namespace korvex
