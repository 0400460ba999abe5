// Setting up the writer and decoder for this terminal.
#pragma once

#include <optional>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_caps.h"

namespace korvex {

// True when NO_COLOR is set and not empty: the user wants no colours.
bool NoColourWanted();

// How many colours to use on a terminal with `colours` colours.
ColourDepth DepthFor(int colours, bool no_colour);

// The screen writer for this terminal and locale.
WriterOptions WriterOptionsFor(const TerminalCaps& caps, bool no_colour);

// The key decoder for this terminal and locale; `escape_delay` is the
// ESCDELAY setting (milliseconds), when given.
KeyDecoder::Options DecoderOptionsFor(const TerminalCaps& caps, const char* escape_delay);

// The ESCDELAY setting as a delay: a whole number of milliseconds from 0
// to 10000; otherwise 25 ms.
KeyTime EscapeDelay(const char* setting);

}  // namespace korvex
