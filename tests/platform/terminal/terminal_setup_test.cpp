// Tests of the writer and decoder settings.
#include "platform/terminal/terminal_setup.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// Each case pairs the description's colour count and RGB or Tc flag with the environment and names
// the depth DepthFor must pick. By the table, 256 colours gives k256, 88 and 16 give kSixteen, 8
// gives kEight, and 2 or 0 give kNone.
TEST(TerminalSetupTest, ColourDepthFromTheTerminalAndTheEnvironment) {
  struct Case {
    const char* name;
    int colours;
    bool direct_colour;  // the description's RGB or Tc
    // The settings are built positionally as the NO_COLOR flag, COLORTERM, the KORVEX_COLOURS
    // choice and TERM, as the case names show.
    ColourSettings settings;
    ColourDepth depth;
  };
  using enum ColourDepth;
  // Precedence shown by the table: NO_COLOR beats everything, even RGB in the description. A
  // KORVEX_COLOURS choice comes next, even on a terminal with no colours. COLORTERM truecolor or
  // 24bit gives kDirect except under TERM "screen" or "screen.xterm-256color", where it gives k256
  // even at 8 colours. "screenful" and tmux are not treated as GNU screen.
  const Case cases[] = {
      {"256 colours", 256, false, {}, k256},
      {"88 colours", 88, false, {}, kSixteen},
      {"16 colours", 16, false, {}, kSixteen},
      {"8 colours", 8, false, {}, kEight},
      {"2 colours", 2, false, {}, kNone},
      {"no colours", 0, false, {}, kNone},
      {"RGB or Tc in the description", 256, true, {}, kDirect},
      {"COLORTERM=truecolor", 256, false, {false, "truecolor", std::nullopt, "xterm"}, kDirect},
      {"COLORTERM=24bit", 8, false, {false, "24bit", std::nullopt, "xterm"}, kDirect},
      {"another COLORTERM", 256, false, {false, "yes", std::nullopt, "xterm"}, k256},
      // GNU screen passes COLORTERM on and drops 24-bit colours.
      {"COLORTERM inside GNU screen", 8, false, {false, "truecolor", std::nullopt, "screen"}, k256},
      {"COLORTERM inside GNU screen, 256 colours",
       256,
       false,
       {false, "truecolor", std::nullopt, "screen.xterm-256color"},
       k256},
      {"screen's description with RGB",
       256,
       true,
       {false, "truecolor", std::nullopt, "screen-256color"},
       kDirect},
      {"COLORTERM inside tmux",
       256,
       false,
       {false, "truecolor", std::nullopt, "tmux-256color"},
       kDirect},
      {"a name that only starts like screen",
       256,
       false,
       {false, "truecolor", std::nullopt, "screenful"},
       kDirect},
      {"KORVEX_COLOURS=direct inside GNU screen",
       8,
       false,
       {false, "truecolor", kDirect, "screen"},
       kDirect},
      {"NO_COLOR", 256, true, {true, "truecolor", kDirect, "xterm"}, kNone},
      {"KORVEX_COLOURS=16", 256, true, {false, "truecolor", kSixteen, "xterm"}, kSixteen},
      {"KORVEX_COLOURS=256", 8, false, {false, "", k256, "xterm"}, k256},
      {"KORVEX_COLOURS=direct", 16, false, {false, "", kDirect, "xterm"}, kDirect},
      {"KORVEX_COLOURS=direct without colours", 0, false, {false, "", kDirect, "xterm"}, kDirect},
  };
  // A fresh TerminalCaps per case leaves every other field at its default. Streaming the name
  // labels the failing row.
  for (const Case& c : cases) {
    TerminalCaps caps;
    caps.colours = c.colours;
    caps.direct_colour = c.direct_colour;
    EXPECT_EQ(DepthFor(caps, c.settings), c.depth) << c.name;
  }
}

// 0xC4 is code page 437's horizontal line. With UTF-8 it becomes the Unicode box line. Without
// UTF-8 it becomes the terminal's line-drawing character from the "qqxx" pairs, flagged true so
// the writer switches into the line-drawing set.
TEST(TerminalSetupTest, LineDrawingIsUsedOnlyOutsideUtf8) {
  TerminalCaps caps;
  caps.line_drawing_pairs = "qqxx";
  caps.enter_line_drawing = "\x1b(0";
  caps.exit_line_drawing = "\x1b(B";
  caps.utf8 = true;
  EXPECT_EQ(WriterOptionsFor(caps, ColourDepth::kSixteen).glyphs[0xC4], (Glyph{"\xe2\x94\x80"}));
  caps.utf8 = false;
  const WriterOptions options = WriterOptionsFor(caps, ColourDepth::kSixteen);
  EXPECT_EQ(options.glyphs[0xC4], (Glyph{"q", true}));
  EXPECT_EQ(options.enter_line_drawing, "\x1b(0");
}

}  // namespace
}  // namespace korvex
