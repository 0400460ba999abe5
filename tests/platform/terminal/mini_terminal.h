// MiniTerminal: a small terminal model for the screen writer's output.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex::testing {

// A small terminal that understands exactly the sequences the screen
// writer may send (cursor position, SGR, erase, autowrap, cursor and paste modes,
// the VT100 line-drawing set) and records anything else as a fault. It
// models autowrap, with or without the deferred wrap most terminals have,
// and counts scrolls.
class MiniTerminal {
 public:
  // A Pen is stamped onto every cell that Print fills, and its defaulted equality lets tests
  // compare a cell's whole style at once.
  struct Pen {
    // ANSI 0-7, 8-15 for 90-97 (100-107 for backgrounds), Palette(n) for
    // an entry of the 256-colour palette, Direct(rgb) for a 24-bit colour;
    // -1 default.
    int fg = -1;
    // The background uses the same encoding as fg; erases give blank cells this background with a
    // default foreground.
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    // Set by ESC ( 0 and cleared by ESC ( B or any other designator; SGR 0 leaves it as it is.
    bool line_drawing = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  // A cell holds one character's bytes, so a UTF-8 character takes one cell. A new cell is a space
  // in the default pen.
  struct Cell {
    std::string text = " ";
    Pen pen;
  };

  // Palette and Direct keep the colour kinds apart from ANSI 0-15: Palette(248) is 0x10F8, and
  // Direct(0xA8A8A8) is 0x1A8A8A8, because bit 24 is set.
  static constexpr int Palette(int index) { return 0x1000 + index; }
  static constexpr int Direct(int rgb) { return 0x1000000 | rgb; }

  // The cells are row-major, rows * columns of them, and all blank. The cursor starts at row 1,
  // column 1.
  MiniTerminal(int rows, int columns, bool deferred_wrap = true)
      : rows_(rows),
        columns_(columns),
        deferred_wrap_(deferred_wrap),
        cells_(static_cast<std::size_t>(rows * columns)) {}

  // written_ is cleared on each call, so written() covers only the latest bytes. Each call must
  // hold whole escape sequences: one cut at the end is recorded as a fault, and the rest is not
  // kept for the next call. When utf8 is false, bytes 0x80-0x9F are C1 controls and count as
  // faults.
  void Receive(std::string_view bytes, bool utf8 = true) {
    written_.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = Escape(bytes, i);
      } else if (b == '\r') {
        column_ = 1, pending_wrap_ = false, ++i;
      } else if (b == '\n') {
        LineFeed(), ++i;
      } else if (b == '\a') {
        ++bells_, ++i;
      } else if (b < 0x20 || b == 0x7f || (!utf8 && b >= 0x80 && b < 0xa0)) {
        faults_.push_back("control byte " + std::to_string(b)), ++i;
      } else {
        // The lead byte alone sets the length, and substr stops at the end of bytes, so a
        // character cut at the end is printed short.
        const std::size_t length = utf8 ? Utf8Length(b) : 1;
        std::string text(bytes.substr(i, length));
        // C2 80 to C2 9F encode C1 controls. They are recorded as a fault and still printed, so
        // later cells stay where they would be.
        if (utf8 && IsC1(text)) faults_.push_back("C1 control in UTF-8");
        Print(text);
        i += length;
      }
    }
  }

  // Row and column are 1-based and not bounds-checked. On a 24x80 screen, at(2, 1) is index 80.
  const Cell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  const std::set<std::pair<int, int>>& written() const { return written_; }
  const std::vector<std::string>& faults() const { return faults_; }
  int scrolls() const { return scrolls_; }
  int bells() const { return bells_; }
  bool autowrap() const { return autowrap_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool bracketed_paste() const { return bracketed_paste_; }
  // How many times the whole screen was erased (ED 2).
  int clears() const { return clears_; }
  int row() const { return row_; }
  int column() const { return column_; }
  const Pen& pen() const { return pen_; }

 private:
  static std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  static bool IsC1(const std::string& text) {
    return text.size() == 2 && static_cast<unsigned char>(text[0]) == 0xC2 &&
           static_cast<unsigned char>(text[1]) < 0xA0;
  }

  Cell& Mutable(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }

  // Any pending wrap is done before the character is placed. With deferred wrap, filling the last
  // column leaves the cursor on that column, and the wrap and any scroll wait for the next
  // printable character. With autowrap off, the last column is simply overwritten.
  void Print(const std::string& text) {
    if (pending_wrap_) Wrap();
    Mutable(row_, column_) = Cell{text, pen_};
    written_.insert({row_, column_});
    if (column_ < columns_) {
      ++column_;
    } else if (autowrap_) {
      if (deferred_wrap_) {
        pending_wrap_ = true;
      } else {
        Wrap();
      }
    }
  }

  void Wrap() {
    pending_wrap_ = false;
    column_ = 1;
    LineFeed();
  }

  // On the bottom row the top row's cells are removed, and resize appends a blank row in the
  // default pen. The cursor stays on the last row.
  void LineFeed() {
    if (row_ < rows_) {
      ++row_;
      return;
    }
    ++scrolls_;
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<std::size_t>(rows_ * columns_));
  }

  // Returns the index just past the sequence. An ESC ( with no byte after it falls through and is
  // recorded as the escape '('. CSI parameters may contain only digits, ';' and '?', and the first
  // other byte is taken as the final byte.
  std::size_t Escape(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size()) return faults_.push_back("truncated escape"), bytes.size();
    if (bytes[i + 1] == '(' && i + 2 < bytes.size()) {
      pen_.line_drawing = bytes[i + 2] == '0';
      if (bytes[i + 2] != '0' && bytes[i + 2] != 'B') faults_.push_back("charset");
      return i + 3;
    }
    if (bytes[i + 1] != '[')
      return faults_.push_back("escape " + std::string(1, bytes[i + 1])), i + 2;
    std::size_t end = i + 2;
    while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) ||
                                  bytes[end] == ';' || bytes[end] == '?')) {
      ++end;
    }
    if (end >= bytes.size()) return faults_.push_back("truncated CSI"), bytes.size();
    Csi(std::string(bytes.substr(i + 2, end - i - 2)), bytes[end]);
    return end + 1;
  }

  // Empty parts count as 0, so "" gives {0} and "5;" gives {5, 0}.
  static std::vector<int> Numbers(const std::string& parameters) {
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
      const auto semicolon = parameters.find(';', start);
      const std::string part = parameters.substr(start, semicolon - start);
      numbers.push_back(part.empty() ? 0 : std::stoi(part));
      if (semicolon == std::string::npos) return numbers;
      start = semicolon + 1;
    }
  }

  // Setting or resetting mode ?7 cancels any pending wrap. For CUP, a missing or zero row or
  // column becomes 1 and large values are clamped: "H" goes to 1;1, and "5;200H" on 80 columns
  // goes to column 80.
  void Csi(const std::string& parameters, char final) {
    if (parameters == "?7" && (final == 'l' || final == 'h')) {
      autowrap_ = final == 'h';
      pending_wrap_ = false;
    } else if (parameters == "?25" && (final == 'l' || final == 'h')) {
      cursor_visible_ = final == 'h';
    } else if (parameters == "?2004" && (final == 'l' || final == 'h')) {
      bracketed_paste_ = final == 'h';
    } else if (final == 'H') {
      const auto n = Numbers(parameters);
      row_ = std::max(1, std::min(rows_, n[0]));
      column_ = std::max(1, std::min(columns_, n.size() > 1 ? n[1] : 1));
      pending_wrap_ = false;
    } else if (final == 'J' && parameters == "2") {
      // ED 2 blanks every cell in the current background and counts the clear, but it does not
      // move the cursor.
      for (Cell& cell : cells_) cell = Cell{" ", Pen{-1, pen_.bg}};
      ++clears_;
    } else if (final == 'J' && (parameters.empty() || parameters == "0")) {
      // rows * columns is only an upper bound; EraseFrom stops at the last cell, so this erases
      // from the cursor to the end of the screen.
      EraseFrom(row_, column_, rows_ * columns_);
    } else if (final == 'K' && (parameters.empty() || parameters == "0")) {
      // This erases to the end of the cursor's row: from column 78 of 80 it erases 3 cells.
      EraseFrom(row_, column_, columns_ - column_ + 1);
    } else if (final == 'm') {
      Sgr(Numbers(parameters));
    } else {
      faults_.push_back("CSI " + parameters + final);
    }
  }

  // `count` cells from the cursor on become blanks in the current background.
  void EraseFrom(int row, int column, int count) {
    const auto first = static_cast<std::size_t>((row - 1) * columns_ + column - 1);
    for (std::size_t at = first; at < cells_.size() && at < first + static_cast<std::size_t>(count);
         ++at) {
      cells_[at] = Cell{" ", Pen{-1, pen_.bg}};
    }
  }

  // The colour that 38 or 48 introduces at `numbers[at]`: 5;n or 2;r;g;b.
  // Moves `at` to its last number; nullopt when malformed.
  std::optional<int> ExtendedColour(const std::vector<int>& numbers, std::size_t& at) {
    if (at + 2 < numbers.size() && numbers[at + 1] == 5) {
      at += 2;
      return Palette(numbers[at]);
    }
    if (at + 4 < numbers.size() && numbers[at + 1] == 2) {
      const int rgb = (numbers[at + 2] << 16) | (numbers[at + 3] << 8) | numbers[at + 4];
      at += 4;
      return Direct(rgb);
    }
    return std::nullopt;
  }

  // Numbers are applied from left to right, so later ones win. An empty list arrives as {0}, which
  // resets the pen. A malformed 38 or 48 ends the whole list. Other numbers not handled here, such
  // as 22 or 39, are recorded as faults and the rest of the list is still applied.
  void Sgr(const std::vector<int>& numbers) {
    for (std::size_t at = 0; at < numbers.size(); ++at) {
      const int n = numbers[at];
      if (n == 38 || n == 48) {
        const auto colour = ExtendedColour(numbers, at);
        if (!colour) {
          faults_.push_back("SGR " + std::to_string(n) + " malformed");
          return;
        }
        (n == 38 ? pen_.fg : pen_.bg) = *colour;
      } else if (n == 0) {
        // The character set is chosen only by ESC (, so SGR 0 carries line drawing over.
        pen_ = Pen{-1, -1, false, false, false, pen_.line_drawing};
      } else if (n == 1) {
        pen_.bold = true;
      } else if (n == 5) {
        pen_.blink = true;
      } else if (n == 7) {
        pen_.reverse = true;
      } else if (n >= 30 && n <= 37) {
        pen_.fg = n - 30;
      } else if (n >= 90 && n <= 97) {
        pen_.fg = n - 90 + 8;
      } else if (n >= 40 && n <= 47) {
        pen_.bg = n - 40;
      } else if (n >= 100 && n <= 107) {
        pen_.bg = n - 100 + 8;
      } else {
        faults_.push_back("SGR " + std::to_string(n));
      }
    }
  }

  int rows_;
  int columns_;
  bool deferred_wrap_;
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  // Set only under deferred wrap after the last column is filled. It is cleared by a wrap, CR, CUP
  // or a change to mode ?7.
  bool pending_wrap_ = false;
  bool autowrap_ = true;
  bool cursor_visible_ = true;
  bool bracketed_paste_ = false;
  int clears_ = 0;
  Pen pen_;
  int scrolls_ = 0;
  int bells_ = 0;
  // An ordered set, so a cell printed twice in one Receive is listed once.
  std::set<std::pair<int, int>> written_;
  std::vector<std::string> faults_;
};

}  // namespace korvex::testing
