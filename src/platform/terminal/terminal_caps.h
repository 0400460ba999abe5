// What the terminal can do, from terminfo and the locale.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace korvex {

// What the terminal description (terminfo) and the locale tell of the
// terminal. Only capabilities are learnt from them; the screen is drawn
// with sequences every current terminal understands.
struct TerminalCaps {
  // False when TERM names no known terminal; the rest are then defaults.
  bool described = false;
  int colours = 8;
  // The description says the terminal takes 24-bit colours (RGB or Tc).
  bool direct_colour = false;
  // The description places the cursor with the ANSI sequence the screen is
  // drawn with (CSI row;column H); false for terminals such as the VT52 or
  // the ADM-3A, and for those that cannot place it at all.
  bool ansi_cursor = false;
  // The locale's character set is UTF-8.
  bool utf8 = true;
  // The line-drawing set: acsc pairs and the strings that enable, enter
  // and leave it; the pairs are empty when the terminal has no such set.
  std::string line_drawing_pairs;
  std::string enable_line_drawing;
  std::string enter_line_drawing;
  std::string exit_line_drawing;
  // The sequences the description gives for the extended keys.
  std::vector<KeySequence> key_sequences;
};

// Reads the description of the terminal named by TERM, for the terminal on
// `fd`, and the locale's character set (setlocale must have run).
TerminalCaps ReadTerminalCaps(int fd);

}  // namespace korvex
