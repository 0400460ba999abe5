// Gives the screen writer any screen contents and any sequence of changes,
// for terminals with and without UTF-8, colours and a line-drawing set.
// Checks that its output holds no control character outside its own
// sequences and, taken by a terminal model, shows exactly the screen.
//
// Input: the first byte picks the terminal; then commands of six bytes
// (what, row, column, character, colours, count). The low two bits of
// `what` say what to do:
//   0: write `count % 80 + 1` cells from (row, column) on, wrapping to the
//      next rows: the character (counting up from it when bit 2 is set) in
//      foreground `colours & 31` on background `colours >> 5`;
//   1: send the writer's update to the terminal and compare the cells that
//      changed on the screen or on the terminal since the last comparison
//      (the others were equal then and stayed so);
//   2: the terminal was changed outside: scribble on it, Invalidate;
//   3: send the writer's attribute reset and check the terminal's pen.
// The writer's final update is always sent, and every cell compared.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/screen_buffer.h"
#include "platform/terminal/screen_writer.h"
#include "terminal_model.h"

namespace {

using korvex::ColourDepth;
using korvex::ScreenBuffer;
using korvex::ScreenWriter;
using korvex::WriterOptions;
using korvex::fuzzing::TerminalModel;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The VT100 line-drawing pairs most terminals announce.
constexpr char kVt100Pairs[] = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// A locale with Latin-1 characters, or with ASCII alone.
std::string LatinOne(char32_t code_point) {
  if (code_point >= 0x100 || (code_point >= 0x80 && code_point < 0xa0)) return {};
  return std::string(1, static_cast<char>(code_point));
}
std::string AsciiOnly(char32_t code_point) {
  return code_point < 0x80 ? std::string(1, static_cast<char>(code_point)) : std::string();
}

// The kinds of terminal: UTF-8; Latin-1 without a line-drawing set; Latin-1
// with the VT100 set entered by ESC ( 0; ASCII with the set entered by
// Shift Out, as the Linux console does. Each with every colour depth.
struct Terminal {
  WriterOptions options;
  bool utf8 = true;
  // By foreground * 16 + background; backgrounds above 7 are those of
  // blocks drawn by their colour.
  std::array<TerminalModel::Pen, 32 * 16> pens;
};

Terminal MakeTerminal(int kind, ColourDepth depth) {
  Terminal terminal;
  korvex::GlyphOptions glyphs;
  glyphs.utf8 = kind == 0;
  terminal.utf8 = glyphs.utf8;
  if (kind == 1 || kind == 2) glyphs.locale_encode = LatinOne;
  if (kind == 3) glyphs.locale_encode = AsciiOnly;
  if (kind == 2) {
    glyphs.line_drawing_pairs = kVt100Pairs;
    terminal.options.enter_line_drawing = "\x1b(0";
    terminal.options.exit_line_drawing = "\x1b(B";
  }
  if (kind == 3) {
    glyphs.line_drawing_pairs = kVt100Pairs;
    terminal.options.enter_line_drawing = "\x0e";
    terminal.options.exit_line_drawing = "\x0f";
  }
  terminal.options.depth = depth;
  terminal.options.glyphs = korvex::MakeGlyphTable(glyphs);
  for (int fg = 0; fg < 32; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      bool ok = false;
      terminal.pens[fg * 16 + bg] = TerminalModel::PenOf(korvex::SgrParameters(fg, bg, depth), ok);
      Check(ok);
    }
  }
  return terminal;
}

const Terminal& TerminalFor(std::uint8_t choice) {
  constexpr int kDepths = 5;
  static const std::array<std::unique_ptr<Terminal>, 4 * kDepths> terminals = [] {
    std::array<std::unique_ptr<Terminal>, 4 * kDepths> made;
    const ColourDepth depths[] = {ColourDepth::kNone, ColourDepth::kEight, ColourDepth::kSixteen,
                                  ColourDepth::k256, ColourDepth::kDirect};
    for (int kind = 0; kind < 4; ++kind) {
      for (int d = 0; d < kDepths; ++d) {
        made[kind * kDepths + d] = std::make_unique<Terminal>(MakeTerminal(kind, depths[d]));
      }
    }
    return made;
  }();
  return *terminals[(choice & 3) * kDepths + (choice >> 2) % kDepths];
}

class Session {
 public:
  explicit Session(const Terminal& terminal)
      : terminal_(terminal),
        writer_(terminal.options),
        model_(terminal.utf8, terminal.options.enter_line_drawing,
               terminal.options.exit_line_drawing) {}

  void WriteCells(const std::uint8_t* command) {
    int row = command[1] % korvex::kRows + 1;
    int column = command[2] % korvex::kColumns + 1;
    const int count = command[5] % korvex::kColumns + 1;
    const korvex::Cell cell{command[3], static_cast<std::uint8_t>(command[4] & 31),
                            static_cast<std::uint8_t>(command[4] >> 5)};
    for (int k = 0; k < count; ++k) {
      changed_.set(static_cast<std::size_t>((row - 1) * korvex::kColumns + column - 1));
      korvex::Cell& target = screen_.at(row, column);
      target = cell;
      if ((command[0] & 4) != 0) target.ch = static_cast<std::uint8_t>(cell.ch + k);
      if (++column > korvex::kColumns) {
        column = 1;
        row = row % korvex::kRows + 1;
      }
    }
  }

  KORVEX_FUZZ_YARDSTICK void Update(bool every_cell = false) {
    Check(model_.Receive(writer_.Update(screen_)));
    const auto compared = model_.TakeWritten() | changed_;
    changed_.reset();
    for (int row = 1; row <= korvex::kRows; ++row) {
      for (int column = 1; column <= korvex::kColumns; ++column) {
        const auto index = static_cast<std::size_t>((row - 1) * korvex::kColumns + column - 1);
        if (every_cell || compared.test(index)) CheckCell(row, column);
      }
    }
  }

  void ChangedOutside() {
    model_.Scribble();
    writer_.Invalidate();
  }

  void ResetAttributes() {
    Check(model_.Receive(writer_.ResetAttributes()));
    Check(model_.pen() == TerminalModel::Pen{});
    Check(!model_.line_drawing());
  }

 private:
  KORVEX_FUZZ_YARDSTICK void CheckCell(int row, int column) const {
    const korvex::Cell& cell = screen_.at(row, column);
    const unsigned char ch = korvex::IsInvisible(cell.fg, cell.bg) ? ' ' : cell.ch;
    const korvex::Glyph& glyph = terminal_.options.glyphs[ch];
    const TerminalModel::Cell& shown = model_.at(row, column);
    Check(shown.length == glyph.bytes.size());
    for (std::size_t k = 0; k < shown.length; ++k) Check(shown.bytes[k] == glyph.bytes[k]);
    Check(shown.line_drawing == glyph.alternate);
    // A block drawn by its colour is a blank on its foreground colour.
    const int fg = glyph.filled ? cell.fg & 15 : cell.fg;
    const int bg = glyph.filled ? cell.fg & 15 : cell.bg;
    Check(shown.pen == terminal_.pens[fg * 16 + bg]);
  }

  const Terminal& terminal_;
  ScreenBuffer screen_;
  std::bitset<korvex::kRows * korvex::kColumns> changed_;  // cells written since the last update
  ScreenWriter writer_;
  TerminalModel model_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Session session(TerminalFor(data[0]));
  constexpr std::size_t kCommand = 6;
  for (std::size_t at = 1; at + kCommand <= size; at += kCommand) {
    const std::uint8_t* command = data + at;
    switch (command[0] & 3) {
      case 0:
        session.WriteCells(command);
        break;
      case 1:
        session.Update();
        break;
      case 2:
        session.ChangedOutside();
        break;
      default:
        session.ResetAttributes();
        break;
    }
  }
  session.Update(true);
  return 0;
}
