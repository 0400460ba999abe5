// Sending the changed cells of the screen to the terminal.
#include "platform/terminal/screen_writer.h"

#include <array>
#include <cstring>

#include "platform/terminal/terminal_codes.h"

namespace korvex {
namespace {

constexpr int kLightGrey = 7;
constexpr int kBlack = 0;
constexpr int kRed = 4;
constexpr int kBrightWhite = 15;
constexpr int kBlink = 16;
constexpr int kDepths = 5;
// SGR parameters of the terminal's own colours and no attributes.
const std::string kResetPen = "0";

// The SGR parameters of a foreground (0-31) on a background (0-15, above 7
// only for a block drawn by its colour). They are worked out once for every
// pair at every colour depth: a whole screen asks for them 2,000 times.
const std::string& ColourSgr(int foreground, int background, ColourDepth depth) {
  using Table = std::array<std::string, 32 * 16>;
  static const std::array<Table, kDepths> tables = [] {
    std::array<Table, kDepths> made;
    for (int d = 0; d < kDepths; ++d) {
      for (int fg = 0; fg < 32; ++fg) {
        for (int bg = 0; bg < 16; ++bg) {
          made[static_cast<std::size_t>(d)][static_cast<std::size_t>(fg * 16 + bg)] =
              SgrParameters(fg, bg, static_cast<ColourDepth>(d));
        }
      }
    }
    return made;
  }();
  return tables[static_cast<std::size_t>(depth)]
               [static_cast<std::size_t>((foreground & 31) * 16 + (background & 15))];
}

// Rows that have not changed are passed over whole.
static_assert(sizeof(Cell) == 3, "a row of cells is compared as bytes");
bool SameRow(const ScreenBuffer& a, const ScreenBuffer& b, int row) {
  return std::memcmp(&a.at(row, 1), &b.at(row, 1), sizeof(Cell) * kColumns) == 0;
}

}  // namespace

ScreenWriter::ScreenWriter(WriterOptions options)
    : options_(std::move(options)),
      line_drawing_resets_with_pen_(IsRendition(options_.enter_line_drawing)) {}

void ScreenWriter::Invalidate() {
  shown_.reset();
  cursor_row_ = 0;
  cursor_column_ = 0;
  pen_ = nullptr;
  line_drawing_.reset();
}

void ScreenWriter::UseTerminalColoursForDefaultPair(bool on) {
  terminal_colours_for_default_pair_ = on;
  Invalidate();
}

std::string ScreenWriter::Update(const ScreenBuffer& screen, int rows) {
  std::string out;
  // After Invalidate every cell is written over what the terminal shows.
  const bool whole = !shown_;
  for (int row = 1; row <= rows && row <= kRows; ++row) {
    if (!whole && SameRow(*shown_, screen, row)) continue;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      if (!whole && shown_->at(row, column) == cell) continue;
      AppendCell(out, row, column, LookOf(cell));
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
  out += Code(TerminalCode::kResetAttributes);
  pen_ = &kResetPen;
  return out;
}

ScreenWriter::Look ScreenWriter::LookOf(const Cell& cell) const {
  const Glyph& glyph = options_.glyphs[IsInvisible(cell.fg, cell.bg) ? ' ' : cell.ch];
  int foreground = cell.fg;
  int background = cell.bg;
  if (glyph.filled) foreground = background = cell.fg & 15;
  if (options_.readable_hot_letters && (foreground & 15) == kBrightWhite &&
      background == kLightGrey) {
    foreground = kRed | (foreground & kBlink);
  }
  const bool blank = glyph.bytes == " " && !glyph.alternate;
  if (terminal_colours_for_default_pair_ && background == kBlack &&
      (blank || foreground == kLightGrey)) {
    return {&kResetPen, &glyph};
  }
  return {&ColourSgr(foreground, background, options_.depth), &glyph};
}

void ScreenWriter::AppendCell(std::string& out, int row, int column, const Look& look) {
  if (row != cursor_row_ || column != cursor_column_) MoveTo(out, row, column);
  SetPen(out, *look.sgr);
  SetLineDrawing(out, look.glyph->alternate);
  out += look.glyph->bytes;
  // Past the last column the terminal's cursor is left alone: the next
  // cell is always reached by an explicit position.
  cursor_column_ = column == kColumns ? 0 : column + 1;
  if (column == kColumns) cursor_row_ = 0;
}

void ScreenWriter::MoveTo(std::string& out, int row, int column) {
  out += CursorTo(row, column);
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenWriter::SetPen(std::string& out, const std::string& sgr) {
  // The same colours come from the same table entry; other entries can
  // still give the same parameters.
  if (pen_ != nullptr && (pen_ == &sgr || *pen_ == sgr)) return;
  out += Rendition(sgr);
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
