// Setting up the writer and decoder for this terminal.
#pragma once

#include <optional>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_caps.h"

namespace korvex {

// What the environment says about colours.
struct ColourSettings {
  bool no_colour = false;  // NO_COLOR is set and not empty: no colours at all
  // COLORTERM: "truecolor" or "24bit" when the terminal takes 24-bit colours.
  std::string colour_term;
  // KORVEX_COLOURS: "16", "256" or "direct" chooses the colours; anything
  // else leaves the choice to the terminal.
  std::string chosen;
};

// The colour settings of this process's environment.
ColourSettings ColourSettingsFromEnvironment();

// How to show colours on this terminal: none with NO_COLOR or on a terminal
// of fewer than 8 colours; otherwise KORVEX_COLOURS when it names a choice,
// else 24-bit colour when the terminal says it takes it, the 256-colour
// palette when it has one, and the ANSI colours otherwise.
ColourDepth DepthFor(const TerminalCaps& caps, const ColourSettings& settings);

// The screen writer for this terminal and locale.
WriterOptions WriterOptionsFor(const TerminalCaps& caps, ColourDepth depth);

// The key decoder for this terminal and locale; `escape_delay` is the
// ESCDELAY setting (milliseconds), when given.
KeyDecoder::Options DecoderOptionsFor(const TerminalCaps& caps, const char* escape_delay);

// The ESCDELAY setting as a delay: a whole number of milliseconds from 0
// to 10000; otherwise 25 ms.
KeyTime EscapeDelay(const char* setting);

}  // namespace korvex
