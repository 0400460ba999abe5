// Sending the changed cells of the screen to the terminal.
#include "platform/terminal/screen_writer.h"

#include <array>
#include <cstring>

namespace korvex {
namespace {

constexpr char kCsi[] = "\x1b[";
const std::string kResetPen = "0";

// The SGR parameters of a cell's colours. They are worked out once for
// every foreground (0-31) on every background (0-7) at every colour depth:
// a whole screen asks for them 2,000 times.
const std::string& CellSgr(const Cell& cell, ColourDepth depth) {
  using Table = std::array<std::string, 32 * 8>;
  static const std::array<Table, 3> tables = [] {
    std::array<Table, 3> made;
    for (const ColourDepth d : {ColourDepth::kNone, ColourDepth::kEight, ColourDepth::kSixteen}) {
      for (int fg = 0; fg < 32; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
          made[static_cast<std::size_t>(d)][fg * 8 + bg] = SgrParameters(fg, bg, d);
        }
      }
    }
    return made;
  }();
  return tables[static_cast<std::size_t>(depth)][(cell.fg & 31) * 8 + (cell.bg & 7)];
}

// Rows that have not changed are passed over whole.
static_assert(sizeof(Cell) == 3, "a row of cells is compared as bytes");
bool SameRow(const ScreenBuffer& a, const ScreenBuffer& b, int row) {
  return std::memcmp(&a.at(row, 1), &b.at(row, 1), sizeof(Cell) * kColumns) == 0;
}

bool IsSgr(const std::string& sequence) {
  return sequence.starts_with(kCsi) && sequence.ends_with('m');
}

}  // namespace

ScreenWriter::ScreenWriter(WriterOptions options)
    : options_(std::move(options)),
      line_drawing_resets_with_pen_(IsSgr(options_.enter_line_drawing)) {}

void ScreenWriter::Invalidate() {
  shown_.reset();
  cursor_row_ = 0;
  cursor_column_ = 0;
  pen_ = nullptr;
  line_drawing_.reset();
}

std::string ScreenWriter::Update(const ScreenBuffer& screen) {
  std::string out;
  if (!shown_) {
    SetPen(out, kResetPen);
    out += "\x1b[H\x1b[2J";
    cursor_row_ = 1;
    cursor_column_ = 1;
  }
  for (int row = 1; row <= kRows; ++row) {
    if (shown_ && SameRow(*shown_, screen, row)) continue;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      if (!shown_ || shown_->at(row, column) != cell) AppendCell(out, row, column, cell);
    }
  }
  shown_ = screen;
  return out;
}

std::string ScreenWriter::ResetAttributes() {
  std::string out;
  if (line_drawing_ != false && !options_.exit_line_drawing.empty()) {
    out += options_.exit_line_drawing;
  }
  line_drawing_ = false;
  out += "\x1b[0m";
  pen_ = &kResetPen;
  return out;
}

void ScreenWriter::AppendCell(std::string& out, int row, int column, const Cell& cell) {
  if (row != cursor_row_ || column != cursor_column_) MoveTo(out, row, column);
  SetPen(out, CellSgr(cell, options_.depth));
  const Glyph& glyph = options_.glyphs[IsInvisible(cell.fg, cell.bg) ? ' ' : cell.ch];
  SetLineDrawing(out, glyph.alternate);
  out += glyph.bytes;
  // Past the last column the terminal's cursor is left alone: the next
  // cell is always reached by an explicit position.
  cursor_column_ = column == kColumns ? 0 : column + 1;
  if (column == kColumns) cursor_row_ = 0;
}

void ScreenWriter::MoveTo(std::string& out, int row, int column) {
  out += kCsi + std::to_string(row) + ";" + std::to_string(column) + "H";
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenWriter::SetPen(std::string& out, const std::string& sgr) {
  // The same colours come from the same table entry; other entries can
  // still give the same parameters.
  if (pen_ != nullptr && (pen_ == &sgr || *pen_ == sgr)) return;
  out += kCsi;
  out += sgr;
  out += 'm';
  pen_ = &sgr;
  if (line_drawing_resets_with_pen_) line_drawing_.reset();
}

void ScreenWriter::SetLineDrawing(std::string& out, bool on) {
  if (line_drawing_ == on) return;
  const std::string& sequence = on ? options_.enter_line_drawing : options_.exit_line_drawing;
  out += sequence;
  line_drawing_ = on;
}

}  // namespace korvex
