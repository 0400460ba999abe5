// Tests of the writer and decoder settings.
#include "platform/terminal/terminal_setup.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(TerminalSetupTest, EscapeDelaySetting) {
  struct Case {
    const char* setting;
    int milliseconds;
  };
  const Case cases[] = {{nullptr, 25}, {"", 25},   {"100", 100},  {"0", 0},    {"10000", 10000},
                        {"abc", 25},   {"-5", 25}, {"99999", 25}, {"10x", 25}, {" 7", 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeDelay(c.setting).count(), c.milliseconds) << (c.setting ? c.setting : "unset");
  }
}

TEST(TerminalSetupTest, ColourDepthFromTheTerminalAndNoColor) {
  struct Case {
    int colours;
    bool no_colour;
    ColourDepth depth;
  };
  using enum ColourDepth;
  const Case cases[] = {{256, false, kSixteen}, {16, false, kSixteen}, {88, false, kSixteen},
                        {8, false, kEight},     {2, false, kNone},     {0, false, kNone},
                        {256, true, kNone},     {8, true, kNone}};
  for (const Case& c : cases) {
    EXPECT_EQ(DepthFor(c.colours, c.no_colour), c.depth) << c.colours << " " << c.no_colour;
  }
}

TEST(TerminalSetupTest, LineDrawingIsUsedOnlyOutsideUtf8) {
  TerminalCaps caps;
  caps.line_drawing_pairs = "qqxx";
  caps.enter_line_drawing = "\x1b(0";
  caps.exit_line_drawing = "\x1b(B";
  caps.utf8 = true;
  EXPECT_EQ(WriterOptionsFor(caps, false).glyphs[0xC4], (Glyph{"\xe2\x94\x80"}));
  caps.utf8 = false;
  const WriterOptions options = WriterOptionsFor(caps, false);
  EXPECT_EQ(options.glyphs[0xC4], (Glyph{"q", true}));
  EXPECT_EQ(options.enter_line_drawing, "\x1b(0");
}

}  // namespace
}  // namespace korvex
