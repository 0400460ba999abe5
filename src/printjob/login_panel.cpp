// Drawing the login panel and reading the masked password.
#include "printjob/login_panel.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/program.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "screen/centring.h"
#include "screen/keys.h"

namespace korvex {
namespace {

// Saves the 7-by-50 block of cells the panel will cover, with the console's colours and cursor,
// then draws the panel with the user and server quoted. It reads keys into a byte buffer in the
// screen's code page, showing only stars, converts the accepted bytes to UTF-8 and puts the saved
// cells back. Each key, each converted character and the buffer itself go to WipeText once they
// are used; on an exception the buffer is wiped before the exception passes on.
constexpr int kTop = 10;
constexpr int kBottom = 16;
constexpr int kLeft = 16;
constexpr int kWidth = 50;
// Column 29: the labels start at column 19, and the longest, "Password:", ends at 27, leaving one
// blank before every value.
constexpr int kValueColumn = kLeft + 13;  // after " │ Password: "
constexpr int kValueWidth = 34;
constexpr int kNoteRow = 14;
constexpr int kKeysRow = 15;
// Longer passwords are not taken: the print server's library cannot carry
// them.
constexpr std::size_t kMostCharacters = 127;

constexpr std::string_view kLabel = " PRINTER LOGIN ";
constexpr std::string_view kKeysText = "Enter sends it, Esc gives up.";

struct PanelTexts {
  std::string top, blank, bottom;
  std::string user, server, password;  // row starts, up to the value
};

const PanelTexts& Texts() {
  static const PanelTexts texts = {
      Utf8ToCp437(" ┌──────────────────────────────────────────────┐ "),
      Utf8ToCp437(" │                                              │ "),
      Utf8ToCp437(" └──────────────────────────────────────────────┘ "),
      "User:",
      "Server:",
      "Password:",
  };
  return texts;
}

// What the panel covers, cell by cell, and the console's colours and
// cursor, to be put back afterwards.
struct Covered {
  std::array<std::array<Cell, kWidth>, kBottom - kTop + 1> cells{};
  int foreground = 7;
  int background = 0;
  int row = 1;
  int column = 1;
};

Covered Save(const Console& console) {
  Covered covered{};
  for (int row = kTop; row <= kBottom; ++row) {
    for (int i = 0; i < kWidth; ++i) {
      covered.cells[row - kTop][i] = console.screen().at(row, kLeft + i);
    }
  }
  covered.foreground = console.foreground();
  covered.background = console.background();
  covered.row = console.row();
  covered.column = console.column();
  return covered;
}

void Restore(Console& console, const Covered& covered) {
  for (int row = kTop; row <= kBottom; ++row) {
    for (int i = 0; i < kWidth; ++i) {
      const Cell& cell = covered.cells[row - kTop][i];
      console.SetColours(cell.fg, cell.bg);
      console.WriteAt(row, kLeft + i, std::string(1, static_cast<char>(cell.ch)));
    }
  }
  console.SetColours(covered.foreground, covered.background);
  console.MoveCursor(covered.row, std::min(covered.column, kColumns));
}

// Outside text as the panel shows it: quoted, in the screen's characters,
// cut to the value's width.
std::string ShownValue(std::string_view text) {
  std::string shown = Utf8ToCp437(Quoted(text));
  // The length is measured after conversion; a longer value keeps its first 31 characters plus
  // "...", filling exactly the 34 value cells, so a 40-character quoted name loses its last 9
  // characters and its closing quote.
  if (shown.size() > kValueWidth) shown = shown.substr(0, kValueWidth - 3) + "...";
  return shown;
}

void SetPanelColours(Program& program) {
  program.console.SetColours(program.colours.panel_foreground, program.colours.panel_background);
}

void DrawPanel(Program& program, const LoginQuestion& question) {
  const PanelTexts& texts = Texts();
  Console& console = program.console;
  const ColourScheme& c = program.colours;
  SetPanelColours(program);
  console.WriteAt(kTop, kLeft, texts.top);
  for (int row = kTop + 1; row < kBottom; ++row) console.WriteAt(row, kLeft, texts.blank);
  console.WriteAt(kBottom, kLeft, texts.bottom);
  console.WriteAt(kTop + 1, kLeft + 3, texts.user);
  console.WriteAt(kTop + 1, kValueColumn, ShownValue(question.user));
  console.WriteAt(kTop + 2, kLeft + 3, texts.server);
  console.WriteAt(kTop + 2, kValueColumn, ShownValue(question.server));
  console.WriteAt(kTop + 3, kLeft + 3, texts.password);
  if (question.attempt > 1) {
    console.WriteAt(kNoteRow, kLeft + 3,
                    "Not accepted; try again (" + std::to_string(question.attempt) + " of 3).");
  }
  console.WriteAt(kKeysRow, kLeft + 3, kKeysText);
  // The whole keys line is written in panel colours first, then "Enter" and "Esc" are rewritten
  // over themselves in the key colour; find gives the offset of "Esc", so the highlight follows
  // the text.
  console.SetColours(c.key_foreground, c.panel_background);
  console.WriteAt(kKeysRow, kLeft + 3, "Enter");
  console.WriteAt(kKeysRow, kLeft + 3 + static_cast<int>(kKeysText.find("Esc")), "Esc");
  console.SetColours(c.panel_background, c.panel_foreground);
  // The label goes last, over the top border, in reversed colours; its 15 characters give 41 − 7.5
  // = 33.5, which rounds to the even column 34.
  console.WriteAt(kTop, CentredColumn(static_cast<int>(kLabel.size())), kLabel);
}

// One "*" for each character typed, as many as the field shows.
void ShowMask(Program& program, std::size_t typed) {
  SetPanelColours(program);
  // The cells after the stars are blanked, so a star taken back by Backspace disappears; past 34
  // characters the field stays full of stars.
  const std::size_t stars = std::min<std::size_t>(typed, kValueWidth);
  program.console.WriteAt(kTop + 3, kValueColumn,
                          std::string(stars, '*') + std::string(kValueWidth - stars, ' '));
}

// The next key text; the screen is shown as it stands while none waits.
std::string NextKey(Program& program) {
  for (;;) {
    std::string key = program.keyboard.Poll();
    if (!key.empty()) return key;
    program.console.Flush();
    program.keyboard.WaitForKey();
  }
}

bool TypesCharacter(const std::string& key) {
  // Bytes 0x80 and above pass as characters of the screen's code page; keys of more than one byte,
  // such as extended keys, never type.
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 0x20 && key[0] != 0x7F;
}

// Reads keys until Enter or Esc; the typed characters, in the screen's
// code, go to `typed`.
bool ReadPassword(Program& program, std::string& typed) {
  for (;;) {
    ShowMask(program, typed.size());
    std::string key = NextKey(program);
    if (key == "\r") return true;
    if (key == "\x1b") return false;
    if (key == "\b" && !typed.empty()) {
      // The byte is overwritten before pop_back so it does not stay past the string's end;
      // Backspace on an empty buffer falls through to the error tone, as does a 128th character.
      typed.back() = '\0';
      typed.pop_back();
    } else if (TypesCharacter(key) && typed.size() < kMostCharacters) {
      typed.push_back(key[0]);
    } else {
      ErrorTone(program.speaker);
    }
    WipeText(key);
  }
}

}  // namespace

bool AskPasswordOnPanel(Program& program, const LoginQuestion& question, std::string& password) {
  const Covered covered = Save(program.console);
  DrawPanel(program, question);
  std::string typed;
  // Reserving the limit plus one up front means push_back never reallocates, which would leave a
  // copy of the typed bytes in released memory that WipeText cannot reach.
  typed.reserve(kMostCharacters + 1);
  bool given = false;
  try {
    given = ReadPassword(program, typed);
  } catch (...) {
    WipeText(typed);
    throw;
  }
  // Each code-page byte becomes its Unicode code point and then UTF-8, appended to `password`,
  // which is not cleared first; after Esc it is left untouched.
  if (given) {
    for (const char ch : typed) {
      std::string bytes = Utf8(Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
      password += bytes;
      WipeText(bytes);
    }
  }
  WipeText(typed);
  Restore(program.console, covered);
  return given;
}

}  // namespace korvex
