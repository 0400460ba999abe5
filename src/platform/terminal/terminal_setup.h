// Setting up the writer and decoder for this terminal.
#pragma once

#include <optional>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_caps.h"

namespace korvex {

// What the settings say about colours.
struct ColourSettings {
  bool no_colour = false;  // NO_COLOR is set and not empty: no colours at all
  // COLORTERM: "truecolor" or "24bit" when the terminal takes 24-bit colours.
  std::string colour_term;
  // KORVEX_COLOURS: the colours chosen; nothing leaves the choice to the
  // terminal.
  std::optional<ColourDepth> chosen;
  // TERM: the terminal that the program draws in, which may be a
  // multiplexer inside the terminal that set COLORTERM.
  std::string terminal_type;
};

// How to show colours on this terminal: none with NO_COLOR or on a terminal
// of fewer than 8 colours; otherwise KORVEX_COLOURS when it is given,
// else 24-bit colour when the terminal takes it (its description has RGB
// or Tc, or COLORTERM says so and TERM is not GNU screen, which passes
// COLORTERM on but drops 24-bit colours: there the 256-colour palette),
// the 256-colour palette when it has one, and the ANSI colours otherwise.
ColourDepth DepthFor(const TerminalCaps& caps, const ColourSettings& settings);

// The screen writer for this terminal and locale.
WriterOptions WriterOptionsFor(const TerminalCaps& caps, ColourDepth depth);

// How long the key decoder waits for the rest of an escape sequence unless
// the settings say otherwise.
inline constexpr KeyTime kDefaultEscapeDelay{25};

// The key decoder for this terminal and locale, waiting `escape_delay`
// for the rest of a key's escape sequence.
KeyDecoder::Options DecoderOptionsFor(const TerminalCaps& caps, KeyTime escape_delay);

}  // namespace korvex
