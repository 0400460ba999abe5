// EmulatedScreen: a libvterm terminal that korvex's output is drawn on.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace korvex::e2e {

// Colour numbers as a cell reports them: 0-15 for the PC text palette, or
// one of these.
inline constexpr int kDefaultColour = -1;  // the terminal's own default
inline constexpr int kOtherColour = -2;    // outside the 16 palette colours

// One character cell of the emulated terminal, rows and columns from 1.
struct ScreenCell {
  char32_t code_point = U' ';  // an erased cell reads as a blank
  std::string text = " ";      // the same as UTF-8
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

// The PC colour that the terminal shows for a palette index: the PC orders
// the colour bits blue, green, red and the terminal red, green, blue, so the
// two swap bits 0 and 2; bit 3 (bright) stays.
int PcColourOfPaletteIndex(int index);

// A terminal emulator (libvterm) fed with a program's output: a UTF-8 screen
// with 16 colours and attributes, an alternate screen, scrollback and
// the keyboard encoding of a real terminal.
class EmulatedScreen {
 public:
  // `reply` receives the bytes the terminal sends back to the program:
  // answers to its queries and encoded keys.
  EmulatedScreen(int columns, int rows, std::function<void(std::string_view)> reply);
  ~EmulatedScreen();
  EmulatedScreen(const EmulatedScreen&) = delete;
  EmulatedScreen& operator=(const EmulatedScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Rows 1 to rows() are the screen; row 0 is the last line that scrolled
  // off its top, -1 the one before, and so on.
  ScreenCell Cell(int row, int column) const;
  // The row's characters as UTF-8, one glyph a column, blanks included.
  std::string RowText(int row) const;
  // The cursor's row and column.
  int cursor_row() const;
  int cursor_column() const;

  bool cursor_visible() const { return cursor_visible_; }
  bool alternate_screen() const { return alternate_screen_; }
  // Whether the program ever switched to the alternate screen.
  bool used_alternate_screen() const { return used_alternate_screen_; }
  // How many times the bell (character 7) sounded.
  int bells() const { return bells_; }
  // How many lines scrolled off the top of the screen.
  int scrolled_lines() const { return static_cast<int>(scrollback_.size()); }

  // Encodes keys the way the terminal sends them, honouring the modes the
  // program set (application cursor keys and the like); the bytes go to
  // `reply`. `key` is a libvterm VTermKey.
  void PressKey(int key, int modifiers);
  void PressCharacter(char32_t character, int modifiers);

 private:
  friend struct EmulatedScreenEvents;
  int PcColour(const void* colour) const;
  ScreenCell CellOf(const void* raw) const;

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  std::function<void(std::string_view)> reply_;
  int columns_;
  int rows_;
  bool cursor_visible_ = true;
  bool alternate_screen_ = false;
  bool used_alternate_screen_ = false;
  int bells_ = 0;
  std::vector<std::vector<ScreenCell>> scrollback_;
};

// Encodes one code point as UTF-8.
std::string Utf8(char32_t code_point);

}  // namespace korvex::e2e
