// EmulatedScreen: a libvterm terminal that korvex's output is drawn on.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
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

// A colour as the program sent it: the terminal's default, an entry of its
// palette (0-255), or red, green and blue levels (0xRRGGBB).
struct SentColour {
  enum class Kind { kDefault, kPalette, kRgb };
  Kind kind = Kind::kDefault;
  int value = 0;
  static SentColour Palette(int index) { return {Kind::kPalette, index}; }
  static SentColour Rgb(int rgb) { return {Kind::kRgb, rgb}; }
  friend bool operator==(const SentColour&, const SentColour&) = default;
};
std::ostream& operator<<(std::ostream& out, const SentColour& colour);

// One character cell of the emulated terminal, rows and columns from 1.
// `foreground` and `background` are the PC colours the cell shows: 0-15
// for the sixteen palette colours, the palette entries nearest the PC's
// colours and the PC's own colours in 24 bits; kDefaultColour or
// kOtherColour otherwise.
struct ScreenCell {
  char32_t code_point = U' ';  // an erased cell reads as a blank
  std::string text = " ";      // the same as UTF-8
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  SentColour sent_foreground;
  SentColour sent_background;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

// The PC colour that the terminal shows for a palette index: the PC orders
// the colour bits blue, green, red and the terminal red, green, blue, so the
// two swap bits 0 and 2; bit 3 (bright) stays. Entries 16-255 count when
// they are the ones nearest a PC colour (see kNearestPaletteEntries).
int PcColourOfPaletteIndex(int index);
// The PC colour with these red, green and blue levels (0xRRGGBB), or
// kOtherColour.
int PcColourOfRgb(int rgb);

// The 256-colour palette's entries nearest the PC's sixteen colours, and
// the PC's colours as red, green and blue.
inline constexpr int kNearestPaletteEntries[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                                   240, 63, 83, 87, 203, 207, 227, 231};
inline constexpr int kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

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
  // From now on OSC 4 queries for the entries in `palette` (entry ->
  // 0xRRGGBB) are answered as xterm answers them; other entries are not
  // answered. Without a palette no OSC 4 query is answered.
  void AnswerPalette(std::map<int, int> palette) { palette_ = std::move(palette); }
  // The OSC 4 queries received, as "4;N;?".
  const std::vector<std::string>& palette_queries() const { return palette_queries_; }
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
  // Pastes `text` as a terminal does: between the paste brackets when the
  // program asked for them, as bare text otherwise.
  void Paste(std::string_view text);

 private:
  friend struct EmulatedScreenEvents;
  int PcColour(const void* colour) const;
  SentColour Sent(const void* colour) const;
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
  std::map<int, int> palette_;
  std::vector<std::string> palette_queries_;
};

// Encodes one code point as UTF-8.
std::string Utf8(char32_t code_point);

}  // namespace korvex::e2e
