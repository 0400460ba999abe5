// Asking the terminal for the colours of its palette, bounded by a short wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_setup.h"

namespace korvex {

// The palette entries asked for: the light grey of the menu bar (7), the
// bright white of its hot letters (15), and an entry of the 256-colour
// palette (248, the bar's grey there), which only a terminal with that
// palette has.
inline constexpr int kPaletteEntriesAsked[] = {7, 15, 248};

// The bytes that ask for those entries (OSC 4 queries), followed by a
// request for the terminal's primary attributes (DA1). Every terminal
// answers DA1, and in order, so its answer arriving before an OSC 4 answer
// means that entry will not be told.
std::string PaletteQuery();

// What the terminal answered, taken out of the bytes read from it.
struct PaletteAnswers {
  std::map<int, std::uint32_t> colours;  // entry -> 0xRRGGBB
  bool attributes_answered = false;      // the DA1 answer came
  // The bytes read that are not answers (keys typed meanwhile), in order.
  std::string other_input;
};

// Takes the OSC 4 and DA1 answers out of `input`, which holds everything
// read so far; an answer cut off at the end stays in `pending` to be
// completed by the next read.
void TakeAnswers(std::string& pending, PaletteAnswers& answers);

// True when TERM names a terminal (or multiplexer) known to take OSC
// sequences without showing them, so the query cannot appear on the screen.
// The Linux console is not one: it prints an OSC it does not know.
bool ParsesOsc(std::string_view terminal_type);

// True when the palette is worth asking for: the colours are left to the
// terminal (no KORVEX_COLOURS, no NO_COLOR), its description gives 8 or 16
// colours, and it is known to take the query unseen.
bool PaletteWorthAsking(ColourDepth depth, const ColourSettings& settings);

// What the answers change: a terminal of 8 or 16 colours by its description
// that has the 256-colour palette gets it; one whose light grey is so light
// that bright white on it reads worse than on the PC gets readable hot
// letters. Other depths and unanswered queries keep `depth`.
struct PaletteChoice {
  ColourDepth depth;
  bool readable_hot_letters = false;
};
PaletteChoice ChooseFromPalette(ColourDepth depth, const PaletteAnswers& answers);

// The contrast of two colours (0xRRGGBB) as the ratio of their relative
// luminances, 1 to 21; the PC's bright white on light grey is 2.3.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// Sends the query on `output_fd` and reads answers from `input_fd` (already
// in program mode) until the DA1 answer has come or `wait` has passed.
PaletteAnswers AskPalette(int input_fd, int output_fd, std::chrono::milliseconds wait);

}  // namespace korvex
