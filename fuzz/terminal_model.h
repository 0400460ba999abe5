// TerminalModel: a lean terminal that takes exactly the screen writer's sequences.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// The model and the checks are the fuzz target's yardstick, not code under
// test: they get no coverage feedback, which also keeps them fast.
#define KORVEX_FUZZ_YARDSTICK __attribute__((no_sanitize("coverage")))

namespace korvex::fuzzing {

// An 80 x 25 terminal that understands the sequences the screen writer may
// send (cursor position, clear, SGR, and the terminal's own strings that
// enter and leave its line-drawing set) and counts anything else as a
// fault: any other escape sequence, a C0 or C1 control, malformed UTF-8, a
// character printed past the last column (the terminal would wrap) or a
// cursor position off the screen. Kept small and allocation-free so that a
// fuzz target can run it many thousand times a second.
class TerminalModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  struct Pen {
    // ANSI 0-7, 8-15 for 90-97 and 100-107; 0x100 + n for entry n of the
    // 256-colour palette; 0x1000000 + 0xRRGGBB for a 24-bit colour; -1
    // default.
    std::int32_t fg = -1;
    std::int32_t bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  struct Cell {
    std::array<char, 4> bytes{' '};  // the character's bytes as received
    std::uint8_t length = 1;
    Pen pen;
    bool line_drawing = false;
    std::string_view text() const { return {bytes.data(), length}; }
  };

  TerminalModel(bool utf8, std::string_view enter_line_drawing, std::string_view exit_line_drawing)
      : utf8_(utf8), enter_(enter_line_drawing), exit_(exit_line_drawing) {}

  // Takes the bytes; false once anything was a fault.
  KORVEX_FUZZ_YARDSTICK bool Receive(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && faults_ == 0) i = Next(bytes, i);
    return faults_ == 0;
  }

  // The terminal was changed outside the writer: every cell, the pen, the
  // character set and the cursor hold something else.
  KORVEX_FUZZ_YARDSTICK void Scribble() {
    Pen odd{3, 5, true, true, true};
    for (Cell& cell : cells_) cell = Cell{{'#'}, 1, odd, !enter_.empty()};
    pen_ = odd;
    line_drawing_ = !enter_.empty();
    written_.set();
    row_ = 7;
    column_ = 33;
  }

  const Cell& at(int row, int column) const { return cells_[Index(row, column)]; }
  // The cells printed or cleared since the last call, by index
  // (row - 1) * 80 + column - 1.
  std::bitset<kRows * kColumns> TakeWritten() {
    const auto written = written_;
    written_.reset();
    return written;
  }
  const Pen& pen() const { return pen_; }
  bool line_drawing() const { return line_drawing_; }

  // The pen that SGR `parameters` give from the default pen; `ok` is false
  // when they hold anything the model does not know.
  KORVEX_FUZZ_YARDSTICK static Pen PenOf(std::string_view parameters, bool& ok) {
    Pen pen;
    ok = ApplySgr(pen, parameters);
    return pen;
  }

 private:
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }

  KORVEX_FUZZ_YARDSTICK std::size_t Next(std::string_view bytes, std::size_t i) {
    const std::string_view rest = bytes.substr(i);
    const auto lead = static_cast<unsigned char>(rest[0]);
    if (lead < 0x20) {
      if (StartsWith(rest, enter_)) {
        line_drawing_ = true;
        return i + enter_.size();
      }
      if (StartsWith(rest, exit_)) {
        line_drawing_ = false;
        return i + exit_.size();
      }
    }
    if (lead == 0x1b) return i + ControlSequence(rest);
    if (lead < 0x20 || lead == 0x7f) return Fault(bytes);
    if (!utf8_ || lead < 0x80) {
      if (lead >= 0x80 && lead < 0xa0) return Fault(bytes);
      Print(rest.substr(0, 1));
      return i + 1;
    }
    const std::size_t length = Utf8Length(rest);
    if (length == 0) return Fault(bytes);
    Print(rest.substr(0, length));
    return i + length;
  }

  // Not empty and at the start of `bytes`, compared by hand: the library's
  // comparison is slow under the fuzzer.
  KORVEX_FUZZ_YARDSTICK static bool StartsWith(std::string_view bytes, std::string_view start) {
    if (start.empty() || bytes.size() < start.size()) return false;
    for (std::size_t k = 0; k < start.size(); ++k) {
      if (bytes[k] != start[k]) return false;
    }
    return true;
  }

  // The length of a well-formed UTF-8 character at the start of `bytes`
  // that is not a C1 control; 0 otherwise.
  KORVEX_FUZZ_YARDSTICK static std::size_t Utf8Length(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
    if (length == 0 || bytes.size() < length) return 0;
    std::uint32_t code = lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(bytes[k]);
      if ((b & 0xc0) != 0x80) return 0;
      code = (code << 6) | (b & 0x3f);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    if (code < 0xa0) return 0;  // a C1 control
    return length;
  }

  KORVEX_FUZZ_YARDSTICK void Print(std::string_view text) {
    if (column_ > kColumns) {
      ++faults_;  // the terminal would wrap, and scroll on the last row
      return;
    }
    Cell& cell = cells_[Index(row_, column_)];
    cell.bytes = {};
    for (std::size_t k = 0; k < text.size(); ++k) cell.bytes[k] = text[k];
    cell.length = static_cast<std::uint8_t>(text.size());
    cell.pen = pen_;
    cell.line_drawing = line_drawing_;
    written_.set(Index(row_, column_));
    ++column_;
  }

  // ESC [ parameters final, with the finals the writer uses: H, J, m.
  KORVEX_FUZZ_YARDSTICK std::size_t ControlSequence(std::string_view bytes) {
    if (bytes.size() < 3 || bytes[1] != '[') return Fault(bytes);
    std::size_t end = 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
      ++end;
    }
    if (end >= bytes.size()) return Fault(bytes);
    const std::string_view parameters = bytes.substr(2, end - 2);
    switch (bytes[end]) {
      case 'H':
        MoveCursor(parameters);
        break;
      case 'J':
        if (parameters != "2") return Fault(bytes);
        for (Cell& cell : cells_) cell = Cell{{' '}, 1, Pen{-1, pen_.bg}, false};
        written_.set();
        break;
      case 'm':
        if (!ApplySgr(pen_, parameters)) ++faults_;
        break;
      default:
        return Fault(bytes);
    }
    return end + 1;
  }

  KORVEX_FUZZ_YARDSTICK void MoveCursor(std::string_view parameters) {
    int numbers[2] = {1, 1};
    if (!Numbers(parameters, numbers)) {
      ++faults_;
      return;
    }
    if (numbers[0] < 1 || numbers[0] > kRows || numbers[1] < 1 || numbers[1] > kColumns) {
      ++faults_;
      return;
    }
    row_ = numbers[0];
    column_ = numbers[1];
  }

  // At most two numbers separated by ';'; an empty one counts as 1.
  KORVEX_FUZZ_YARDSTICK static bool Numbers(std::string_view parameters, int (&numbers)[2]) {
    int count = 0;
    while (count < 2) {
      const std::size_t semicolon = parameters.find(';');
      const std::string_view part = parameters.substr(0, semicolon);
      if (part.size() > 4) return false;
      int value = 0;
      for (const char digit : part) value = value * 10 + (digit - '0');
      numbers[count++] = part.empty() ? 1 : value;
      if (semicolon == std::string_view::npos) return true;
      parameters.remove_prefix(semicolon + 1);
    }
    return false;
  }

  // The next number of SGR `parameters`, removed from them; -1 when there
  // is none or it is not a number of at most three digits.
  KORVEX_FUZZ_YARDSTICK static int TakeNumber(std::string_view& parameters) {
    if (parameters.empty()) return -1;
    const std::size_t semicolon = parameters.find(';');
    const std::string_view part = parameters.substr(0, semicolon);
    parameters.remove_prefix(semicolon == std::string_view::npos ? parameters.size()
                                                                 : semicolon + 1);
    if (part.empty() || part.size() > 3) return -1;
    int n = 0;
    for (const char digit : part) {
      if (digit < '0' || digit > '9') return -1;
      n = n * 10 + (digit - '0');
    }
    return n;
  }

  // The colour after 38 or 48: 5;n or 2;r;g;b. -1 when malformed.
  KORVEX_FUZZ_YARDSTICK static std::int32_t TakeExtendedColour(std::string_view& parameters) {
    const int kind = TakeNumber(parameters);
    if (kind == 5) {
      const int index = TakeNumber(parameters);
      return index >= 0 && index <= 255 ? 0x100 + index : -1;
    }
    if (kind != 2) return -1;
    std::int32_t rgb = 0;
    for (int k = 0; k < 3; ++k) {
      const int level = TakeNumber(parameters);
      if (level < 0 || level > 255) return -1;
      rgb = (rgb << 8) | level;
    }
    return 0x1000000 + rgb;
  }

  KORVEX_FUZZ_YARDSTICK static bool ApplySgr(Pen& pen, std::string_view parameters) {
    for (;;) {
      const bool last = parameters.find(';') == std::string_view::npos;
      const int n = TakeNumber(parameters);
      if (n < 0) return false;
      if (n == 38 || n == 48) {
        const std::int32_t colour = TakeExtendedColour(parameters);
        if (colour < 0) return false;
        (n == 38 ? pen.fg : pen.bg) = colour;
        if (parameters.empty()) return true;
        continue;
      }
      if (n == 0) {
        pen = Pen{};
      } else if (n == 1) {
        pen.bold = true;
      } else if (n == 5) {
        pen.blink = true;
      } else if (n == 7) {
        pen.reverse = true;
      } else if (n >= 30 && n <= 37) {
        pen.fg = n - 30;
      } else if (n >= 90 && n <= 97) {
        pen.fg = n - 90 + 8;
      } else if (n >= 40 && n <= 47) {
        pen.bg = n - 40;
      } else if (n >= 100 && n <= 107) {
        pen.bg = n - 100 + 8;
      } else {
        return false;
      }
      if (last) return true;
    }
  }

  std::size_t Fault(std::string_view bytes) {
    ++faults_;
    return bytes.size();
  }

  bool utf8_;
  std::string enter_;
  std::string exit_;
  std::array<Cell, kRows * kColumns> cells_{};
  std::bitset<kRows * kColumns> written_;
  Pen pen_;
  bool line_drawing_ = false;
  int row_ = 1;
  int column_ = 1;
  int faults_ = 0;
};

}  // namespace korvex::fuzzing
