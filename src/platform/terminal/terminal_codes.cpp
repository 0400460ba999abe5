// The bytes of the terminal's control functions: the one table of them.
#include "platform/terminal/terminal_codes.h"

#include <array>

namespace korvex {
namespace {

// This prefix is shared by CursorTo and Rendition and tested by IsRendition.
constexpr std::string_view kCsi = "\x1b[";

struct Entry {
  TerminalCode code;
  std::string_view bytes;
};

// Code searches this table linearly. A code missing from it would give an empty sequence.
constexpr std::array kCodes = {
    Entry{TerminalCode::kClearScreen, "\x1b[2J"},
    Entry{TerminalCode::kEraseLineRight, "\x1b[K"},
    Entry{TerminalCode::kEraseBelow, "\x1b[J"},
    Entry{TerminalCode::kCursorHome, "\x1b[H"},
    Entry{TerminalCode::kResetAttributes, "\x1b[0m"},
    Entry{TerminalCode::kAutowrapOn, "\x1b[?7h"},
    Entry{TerminalCode::kAutowrapOff, "\x1b[?7l"},
    Entry{TerminalCode::kShowCursor, "\x1b[?25h"},
    Entry{TerminalCode::kHideCursor, "\x1b[?25l"},
    Entry{TerminalCode::kBracketedPasteOn, "\x1b[?2004h"},
    Entry{TerminalCode::kBracketedPasteOff, "\x1b[?2004l"},
    Entry{TerminalCode::kBell, "\a"},
    Entry{TerminalCode::kNewLine, "\r\n"},
};

}  // namespace

std::string_view Code(TerminalCode code) {
  for (const Entry& entry : kCodes) {
    if (entry.code == code) return entry.bytes;
  }
  return {};
}

std::string CursorTo(int row, int column) {
  // For example, (12, 40) gives "ESC [12;40H". The values are not checked against the screen's
  // size.
  return std::string(kCsi) + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string Rendition(std::string_view parameters) {
  return std::string(kCsi) + std::string(parameters) + "m";
}

bool IsRendition(std::string_view sequence) {
  // ScreenWriter uses this to learn that a line-drawing enter string of the form "ESC [...m" is
  // undone by the next colour change.
  return sequence.starts_with(kCsi) && sequence.ends_with('m');
}

}  // namespace korvex
