// Feeding terminal output to libvterm and reading its cells back.
#include "emulated_screen.h"

#include <vterm.h>

#include <cstdio>
#include <stdexcept>

namespace korvex::e2e {

// libvterm's callbacks, which record what the terminal did.
struct EmulatedScreenEvents {
  // `user` is the EmulatedScreen that the constructor registered as `this` with every libvterm
  // callback.
  static EmulatedScreen& Of(void* user) { return *static_cast<EmulatedScreen*>(user); }

  // used_alternate_screen_ stays true after the program leaves the alternate screen;
  // alternate_screen_ follows each switch. Returning 1 tells libvterm the property was taken.
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    EmulatedScreen& screen = Of(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) screen.cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) {
      screen.alternate_screen_ = value->boolean != 0;
      if (screen.alternate_screen_) screen.used_alternate_screen_ = true;
    }
    return 1;
  }

  static int Bell(void* user) {
    ++Of(user).bells_;
    return 1;
  }

  // Each line is converted to ScreenCells as it leaves the screen, so later palette changes do not
  // alter it. sb_popline is null, so lines never come back, and the newest line sits at the back,
  // where Cell reads it as row 0.
  static int ScrollbackPush(int columns, const VTermScreenCell* cells, void* user) {
    EmulatedScreen& screen = Of(user);
    std::vector<ScreenCell> line;
    for (int column = 0; column < columns; ++column) line.push_back(screen.CellOf(&cells[column]));
    screen.scrollback_.push_back(std::move(line));
    return 1;
  }

  // An operating-system command libvterm does not take itself: "4;N;?"
  // (or several entries in one) asks for palette entries.
  static int Osc(const char* command, size_t length, void* user) {
    EmulatedScreen& screen = Of(user);
    const std::string text(command, length);
    // Returning 0 leaves any other OSC unhandled.
    if (!text.starts_with("4;")) return 0;
    screen.palette_queries_.push_back(text);
    // The parser walks entry;request pairs. For "4;1;?;9;?" it reads entry 1 with "?", moves to
    // the text after the next semicolon, and then reads entry 9 with "?".
    std::size_t at = 2;
    std::string answers;
    while (at < text.size()) {
      const std::size_t semicolon = text.find(';', at);
      if (semicolon == std::string::npos) break;
      const int entry = std::stoi(text.substr(at, semicolon - at));
      const std::size_t end = text.find(';', semicolon + 1);
      const std::string request =
          text.substr(semicolon + 1, end == std::string::npos ? end : end - semicolon - 1);
      if (request == "?" && screen.palette_.contains(entry)) {
        const int rgb = screen.palette_.at(entry);
        char answer[64];
        // Each 8-bit level is printed twice to make xterm's 16-bit form: 0xAA5500 becomes
        // rgb:aaaa/5555/0000, ended by ESC backslash.
        std::snprintf(answer, sizeof answer, "\x1b]4;%d;rgb:%02x%02x/%02x%02x/%02x%02x\x1b\\",
                      entry, (rgb >> 16) & 0xFF, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF,
                      (rgb >> 8) & 0xFF, rgb & 0xFF, rgb & 0xFF);
        answers += answer;
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
    // All answers to one query go back in a single reply; entries missing from palette_ get
    // nothing.
    if (!answers.empty()) screen.reply_(answers);
    return 1;
  }

  // Bytes that libvterm produces itself, such as encoded keys and answers to queries it handles,
  // are passed on to reply_.
  static void Output(const char* bytes, size_t length, void* user) {
    Of(user).reply_(std::string_view(bytes, length));
  }
};

namespace {

// Only OSC is hooked, for the palette queries; every other unrecognised sequence stays with
// libvterm.
const VTermParserCallbacks kFallbacks = {
    .text = nullptr,
    .control = nullptr,
    .escape = nullptr,
    .csi = nullptr,
    .osc = EmulatedScreenEvents::Osc,
    .dcs = nullptr,
    .resize = nullptr,
};

const VTermScreenCallbacks kCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = EmulatedScreenEvents::TermProp,
    .bell = EmulatedScreenEvents::Bell,
    .resize = nullptr,
    .sb_pushline = EmulatedScreenEvents::ScrollbackPush,
    .sb_popline = nullptr,
};

// Only the rgb fields are compared, so both colours must already be in RGB form.
bool SameRgb(const VTermColor& a, const VTermColor& b) {
  return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

}  // namespace

// Takes the shortest form for the value, so U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
std::string Utf8(char32_t code_point) {
  std::string out;
  auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
  return out;
}

// Entries 16 to 255 only count when they appear in kNearestPaletteEntries, so 124 gives 4. For 0
// to 15, index 6 (0b0110) keeps bit 1, moves bit 2 to bit 0 and gives 3; index 9 gives 12.
int PcColourOfPaletteIndex(int index) {
  if (index >= 16) {
    for (int colour = 0; colour < 16; ++colour) {
      if (kNearestPaletteEntries[colour] == index) return colour;
    }
  }
  if (index < 0 || index > 15) return kOtherColour;
  return (index & 0b1010) | ((index & 1) << 2) | ((index >> 2) & 1);
}

// Only an exact 24-bit match counts; near shades give kOtherColour.
int PcColourOfRgb(int rgb) {
  for (int colour = 0; colour < 16; ++colour) {
    if (kPcRgb[colour] == rgb) return colour;
  }
  return kOtherColour;
}

// The RGB value is printed in hex without zero padding, so 0x0000AA prints as "rgb #aa".
std::ostream& operator<<(std::ostream& out, const SentColour& colour) {
  switch (colour.kind) {
    case SentColour::Kind::kDefault:
      return out << "default";
    case SentColour::Kind::kPalette:
      return out << "palette " << colour.value;
    case SentColour::Kind::kRgb:
      return out << "rgb #" << std::hex << colour.value << std::dec;
  }
  return out;
}

// The callbacks and fallbacks are set before the reset, so anything the reset reports already
// reaches TermProp and the other handlers.
EmulatedScreen::EmulatedScreen(int columns, int rows, std::function<void(std::string_view)> reply)
    : reply_(std::move(reply)), columns_(columns), rows_(rows) {
  vterm_ = vterm_new(rows, columns);
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, EmulatedScreenEvents::Output, this);
  state_ = vterm_obtain_state(vterm_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, this);
  vterm_screen_reset(screen_, 1);
}

// state_ and screen_ belong to vterm_ and are freed with it. Copying is deleted, so the free
// happens once.
EmulatedScreen::~EmulatedScreen() { vterm_free(vterm_); }

// Damage is flushed after every feed, so the cells that Cell reads match all bytes fed so far.
void EmulatedScreen::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void EmulatedScreen::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

// The colour is resolved in order: default first, then an indexed entry, then the PC's own 24-bit
// values, then the current palette entries 0 to 15 converted to RGB. A program that sets an RGB
// value equal to a palette entry therefore still maps to that entry's PC colour.
int EmulatedScreen::PcColour(const void* colour_in) const {
  VTermColor colour = *static_cast<const VTermColor*>(colour_in);
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return PcColourOfPaletteIndex(colour.indexed.idx);
  // A colour given as red, green and blue counts when it is one of the PC's
  // own or one of the palette's sixteen.
  const SentColour sent = Sent(colour_in);
  if (const int pc = PcColourOfRgb(sent.value); pc != kOtherColour) return pc;
  for (int index = 0; index < 16; ++index) {
    VTermColor palette;
    vterm_state_get_palette_color(state_, index, &palette);
    vterm_state_convert_color_to_rgb(state_, &palette);
    if (SameRgb(palette, colour)) return PcColourOfPaletteIndex(index);
  }
  return kOtherColour;
}

SentColour EmulatedScreen::Sent(const void* colour_in) const {
  const VTermColor& colour = *static_cast<const VTermColor*>(colour_in);
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return {};
  if (VTERM_COLOR_IS_INDEXED(&colour)) return SentColour::Palette(colour.indexed.idx);
  return SentColour::Rgb((colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue);
}

// With three scrolled lines, oldest is -2 and rows -2 to 0 read scrollback_[0] to [2]. Columns
// past a stored line's width read as a blank default cell.
ScreenCell EmulatedScreen::Cell(int row, int column) const {
  const int oldest = 1 - static_cast<int>(scrollback_.size());
  if (row < oldest || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
  }
  if (row < 1) {
    const std::vector<ScreenCell>& line = scrollback_[static_cast<std::size_t>(row - oldest)];
    return column <= static_cast<int>(line.size()) ? line[static_cast<std::size_t>(column - 1)]
                                                   : ScreenCell{};
  }
  VTermScreenCell raw{};
  // libvterm counts rows and columns from 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  return CellOf(&raw);
}

ScreenCell EmulatedScreen::CellOf(const void* raw_in) const {
  const VTermScreenCell& raw = *static_cast<const VTermScreenCell*>(raw_in);
  ScreenCell cell;
  // A cell whose first character is 0 or all ones keeps the blank defaults of ScreenCell.
  if (raw.chars[0] != 0 && raw.chars[0] != static_cast<uint32_t>(-1)) {
    cell.code_point = raw.chars[0];
    cell.text.clear();
    // Combining characters follow the base character in text, while code_point keeps only the
    // base.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
      cell.text += Utf8(raw.chars[i]);
    }
  }
  cell.foreground = PcColour(&raw.fg);
  cell.background = PcColour(&raw.bg);
  cell.sent_foreground = Sent(&raw.fg);
  cell.sent_background = Sent(&raw.bg);
  cell.bold = raw.attrs.bold != 0;
  cell.blink = raw.attrs.blink != 0;
  cell.reverse = raw.attrs.reverse != 0;
  cell.underline = raw.attrs.underline != 0;
  return cell;
}

// Each column adds its cell's text, so an empty cell adds one blank; rows outside the valid range
// throw like Cell does.
std::string EmulatedScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += Cell(row, column).text;
  return text;
}

// libvterm's 0-based cursor row becomes 1-based, matching Cell.
int EmulatedScreen::cursor_row() const {
  VTermPos position;
  vterm_state_get_cursorpos(state_, &position);
  return position.row + 1;
}

int EmulatedScreen::cursor_column() const {
  VTermPos position;
  vterm_state_get_cursorpos(state_, &position);
  return position.col + 1;
}

// `key` and `modifiers` are cast straight to libvterm's enums; the encoded bytes come back through
// Output to reply_.
void EmulatedScreen::PressKey(int key, int modifiers) {
  vterm_keyboard_key(vterm_, static_cast<VTermKey>(key), static_cast<VTermModifier>(modifiers));
}

void EmulatedScreen::PressCharacter(char32_t character, int modifiers) {
  vterm_keyboard_unichar(vterm_, character, static_cast<VTermModifier>(modifiers));
}

// The brackets come from libvterm through Output only when the program turned bracketed paste on;
// the text itself goes straight to reply_ between them.
void EmulatedScreen::Paste(std::string_view text) {
  vterm_keyboard_start_paste(vterm_);
  reply_(text);
  vterm_keyboard_end_paste(vterm_);
}

}  // namespace korvex::e2e
