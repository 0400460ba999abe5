// Tests of the screen writer's output on a terminal model.
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/terminal/mini_terminal.h"

namespace korvex {
namespace {

using testing::MiniTerminal;

// Rows 1 to 4 hold every code 0-255 in changing colours; the rest is
// blue with a light grey text.
ScreenBuffer AllCodesScreen() {
  ScreenBuffer screen;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) screen.at(row, column) = Cell{'.', 7, 1};
  }
  for (int code = 0; code < 256; ++code) {
    const auto fg = static_cast<std::uint8_t>(code % 32);
    const auto bg = static_cast<std::uint8_t>(code / 32);
    screen.at(1 + code / kColumns, 1 + code % kColumns) =
        Cell{static_cast<std::uint8_t>(code), fg, bg};
  }
  return screen;
}

constexpr std::uint8_t kFullBlock = 0xDB;

// A full block is shown as a blank on its colour.
MiniTerminal::Pen ExpectedPen(const Cell& cell) {
  const int fg = cell.ch == kFullBlock ? cell.fg & 15 : cell.fg;
  const int bg = cell.ch == kFullBlock ? cell.fg & 15 : cell.bg;
  MiniTerminal::Pen pen;
  pen.fg = AnsiColour(fg & 7) + (fg & 8);
  pen.bg = AnsiColour(bg & 7) + (bg & 8);
  pen.blink = (fg & 16) != 0;
  pen.bold = (fg & 8) != 0;  // bright stands out in any theme
  return pen;
}

std::string ExpectedText(const Cell& cell) {
  if (cell.ch == kFullBlock) return " ";
  return IsInvisible(cell.fg, cell.bg) ? " " : Utf8(Cp437ToUnicode(cell.ch));
}

void ExpectShows(const MiniTerminal& terminal, const ScreenBuffer& screen) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      ASSERT_EQ(terminal.at(row, column).text, ExpectedText(cell));
      ASSERT_EQ(terminal.at(row, column).pen, ExpectedPen(cell));
    }
  }
}

TEST(ScreenWriterTest, FirstUpdateDrawsEveryCell) {
  ScreenWriter writer;
  MiniTerminal terminal(kRows, kColumns);
  const ScreenBuffer screen = AllCodesScreen();
  terminal.Receive(writer.Update(screen));
  EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
  EXPECT_EQ(terminal.written().size(), static_cast<std::size_t>(kRows * kColumns));
  ExpectShows(terminal, screen);
}

TEST(ScreenWriterTest, LaterUpdatesSendOnlyTheCellsThatDiffer) {
  ScreenWriter writer;
  MiniTerminal terminal(kRows, kColumns);
  const ScreenBuffer before = AllCodesScreen();
  terminal.Receive(writer.Update(before));

  ScreenBuffer after = before;
  const std::set<std::pair<int, int>> changed = {{1, 1},   {1, 2},   {1, 80}, {2, 1},   {12, 40},
                                                 {12, 42}, {24, 80}, {25, 1}, {25, 79}, {25, 80}};
  for (const auto& [row, column] : changed) after.at(row, column) = Cell{'#', 14, 4};
  terminal.Receive(writer.Update(after));
  EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
  EXPECT_EQ(terminal.written(), changed);
  ExpectShows(terminal, after);
}

TEST(ScreenWriterTest, TextInItsBackgroundColourShowsAsBlanks) {
  for (const ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kNone}) {
    WriterOptions options;
    options.depth = depth;
    ScreenWriter writer(options);
    ScreenBuffer screen;
    screen.at(7, 7) = Cell{'x', 7, 7};
    screen.at(7, 8) = Cell{'y', 17, 1};
    screen.at(7, 9) = Cell{'z', 9, 1};
    MiniTerminal terminal(kRows, kColumns);
    terminal.Receive(writer.Update(screen));
    EXPECT_EQ(terminal.at(7, 7).text, " ");
    EXPECT_EQ(terminal.at(7, 8).text, " ");
    EXPECT_EQ(terminal.at(7, 9).text, "z");
  }
}

TEST(ScreenWriterTest, UnchangedScreenSendsNothing) {
  ScreenWriter writer;
  const ScreenBuffer screen = AllCodesScreen();
  writer.Update(screen);
  EXPECT_EQ(writer.Update(screen), "");
}

TEST(ScreenWriterTest, InvalidateRedrawsEverything) {
  ScreenWriter writer;
  MiniTerminal terminal(kRows, kColumns);
  const ScreenBuffer screen = AllCodesScreen();
  writer.Update(screen);
  writer.Invalidate();
  terminal.Receive(writer.Update(screen));
  EXPECT_EQ(terminal.written().size(), static_cast<std::size_t>(kRows * kColumns));
  ExpectShows(terminal, screen);
}

TEST(ScreenWriterTest, NothingIsWrittenOutsideTheTopLeftScreenNorScrolled) {
  for (const bool deferred_wrap : {true, false}) {
    SCOPED_TRACE(deferred_wrap ? "deferred wrap" : "immediate wrap");
    ScreenWriter writer;
    MiniTerminal larger(kRows + 5, kColumns + 20, deferred_wrap);
    larger.Receive("\x1b[?7l");  // as the display sends it
    larger.Receive(writer.Update(AllCodesScreen()));
    for (const auto& [row, column] : larger.written()) {
      ASSERT_LE(row, kRows);
      ASSERT_LE(column, kColumns);
    }
    EXPECT_EQ(larger.scrolls(), 0);
  }
}

TEST(ScreenWriterTest, BottomRightCellDoesNotScrollATerminalThatWrapsLate) {
  // Even with autowrap on, a terminal that defers the wrap (as all current
  // ones do) never scrolls: nothing is printed after column 80.
  ScreenWriter writer;
  MiniTerminal terminal(kRows, kColumns, true);
  ScreenBuffer screen = AllCodesScreen();
  terminal.Receive(writer.Update(screen));
  screen.at(25, 80) = Cell{'Z', 15, 4};
  screen.at(25, 1) = Cell{'A', 15, 4};
  terminal.Receive(writer.Update(screen));
  EXPECT_EQ(terminal.scrolls(), 0);
  EXPECT_EQ(terminal.at(25, 80).text, "Z");
  EXPECT_EQ(terminal.at(1, 1).text, " ");  // still code 0's blank, not scrolled
}

// Each mode of showing characters: the bytes a terminal receives for the
// 256 codes are printable glyphs, never control characters.
struct GlyphMode {
  const char* name;
  GlyphOptions options;
  std::string enter;
  std::string exit;
};

std::string Latin1(char32_t code_point) {
  if (code_point >= 0xA0 && code_point <= 0xFF)
    return std::string(1, static_cast<char>(code_point));
  return {};
}

const std::string kXtermPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// The Linux console's pairs include control bytes, which must not be used.
const std::string kLinuxPairs =
    "+\x10,\x11-\x18.\x19"
    "0\xdb`\x04"
    "a\xb1"
    "f\xf8g\xf1h\xb0i\xcej\xd9k\xbfl\xdam\xc0n\xc5o~"
    "p\xc4q\xc4r\xc4s_t\xc3u\xb4v\xc1w\xc2x\xb3y\xf3z\xf2{\xe3|\xd8}\x9c~\xfe";

class ScreenWriterGlyphs : public ::testing::TestWithParam<GlyphMode> {};

TEST_P(ScreenWriterGlyphs, EveryCodeArrivesAsAPrintableGlyph) {
  const GlyphMode& mode = GetParam();
  WriterOptions options;
  options.glyphs = MakeGlyphTable(mode.options);
  options.enter_line_drawing = mode.enter;
  options.exit_line_drawing = mode.exit;
  ScreenWriter writer(options);
  MiniTerminal terminal(kRows, kColumns);
  terminal.Receive(writer.Update(AllCodesScreen()), mode.options.utf8);
  EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
  for (int code = 0; code < 256; ++code) {
    const Glyph& glyph = options.glyphs[static_cast<std::size_t>(code)];
    ASSERT_FALSE(glyph.bytes.empty()) << code;
    if (!mode.options.utf8) {
      ASSERT_TRUE(IsPrintableText(glyph.bytes)) << code;
    }
    if (code >= 32 && code < 127) {
      ASSERT_EQ(glyph, (Glyph{std::string(1, static_cast<char>(code))}));
    }
  }
}

const GlyphMode kGlyphModes[] = {
    {"utf8", {true, {}, {}}, "", ""},
    {"ascii_only", {false, {}, {}}, "", ""},
    {"xterm_line_drawing", {false, {}, kXtermPairs}, "\x1b(0", "\x1b(B"},
    {"linux_line_drawing", {false, {}, kLinuxPairs}, "\x1b(0", "\x1b(B"},
    {"latin1_locale", {false, Latin1, kXtermPairs}, "\x1b(0", "\x1b(B"},
};

INSTANTIATE_TEST_SUITE_P(Modes, ScreenWriterGlyphs, ::testing::ValuesIn(kGlyphModes),
                         [](const auto& test) { return std::string(test.param.name); });

const Glyph kFilled{" ", false, true};

TEST(TerminalGlyphsTest, BoxesAndBlocksWithoutUtf8) {
  const GlyphTable ascii = MakeGlyphTable({false, {}, {}});
  const GlyphTable vt100 = MakeGlyphTable({false, {}, kXtermPairs});
  const GlyphTable latin1 = MakeGlyphTable({false, Latin1, kXtermPairs});
  struct Expect {
    unsigned char code;
    Glyph ascii;
    Glyph vt100;
  };
  const Expect cases[] = {
      {0xC4, {"-"}, {"q", true}},
      {0xCD, {"="}, {"q", true}},
      {0xB3, {"|"}, {"x", true}},
      {0xBA, {"|"}, {"x", true}},
      {0xC9, {"+"}, {"l", true}},
      {0xBF, {"+"}, {"k", true}},
      {0xC0, {"+"}, {"m", true}},
      {0xBC, {"+"}, {"j", true}},
      {0xC3, {"+"}, {"t", true}},
      {0xB9, {"+"}, {"u", true}},
      {0xCA, {"+"}, {"v", true}},
      {0xD1, {"+"}, {"w", true}},
      {0xCE, {"+"}, {"n", true}},
      {0xB1, {"#"}, {"a", true}},
      {0x82, {"e"}, {"e"}},
      {0x01, {"o"}, {"o"}},
      {0x00, {" "}, {" "}},
      {0x7F, {"^"}, {"^"}},
      {0xF8, {"o"}, {"f", true}},
      // Blocks that the set lacks are drawn by colour: a full block, an
      // upper and a left half as a blank in the block's colour, a lower and
      // a right half as a blank.
      {0xDB, kFilled, kFilled},
      {0xDF, kFilled, kFilled},
      {0xDD, kFilled, kFilled},
      {0xDC, {" "}, {" "}},
      {0xDE, {" "}, {" "}},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(ascii[c.code], c.ascii);
    EXPECT_EQ(vt100[c.code], c.vt100);
  }
  // A set with a solid block (tmux's, GNU screen's) does not draw the full
  // block: its solid block is a narrower bar. Half blocks are drawn by colour.
  const GlyphTable tmux = MakeGlyphTable({false, {}, "00" + kXtermPairs});
  EXPECT_EQ(tmux[0xDB], kFilled);
  EXPECT_EQ(tmux[0xDC], (Glyph{" "}));
  EXPECT_EQ(tmux[0xDF], kFilled);
  // The locale's own characters come first where it has them.
  EXPECT_EQ(latin1[0x82], (Glyph{"\xe9"}));
  EXPECT_EQ(latin1[0xF8], (Glyph{"\xb0"}));
  EXPECT_EQ(latin1[0xC4], (Glyph{"q", true}));
}

TEST(ScreenWriterTest, LineDrawingIsEnteredAndLeftAroundBoxCharacters) {
  WriterOptions options;
  options.glyphs = MakeGlyphTable({false, {}, kXtermPairs});
  options.enter_line_drawing = "\x1b(0";
  options.exit_line_drawing = "\x1b(B";
  ScreenWriter writer(options);
  ScreenBuffer screen;
  const std::string row =
      "\xc9\xcd\xbb"
      "ab\xb3q";
  for (std::size_t i = 0; i < row.size(); ++i) {
    screen.at(1, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(row[i]);
  }
  MiniTerminal terminal(kRows, kColumns);
  terminal.Receive(writer.Update(screen), false);
  const std::string shown[] = {"l", "q", "k", "a", "b", "x", "q"};
  const bool drawn[] = {true, true, true, false, false, true, false};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(terminal.at(1, i + 1).text, shown[i]) << i;
    EXPECT_EQ(terminal.at(1, i + 1).pen.line_drawing, drawn[i]) << i;
  }
  terminal.Receive(writer.ResetAttributes(), false);
  EXPECT_FALSE(terminal.pen().line_drawing);
  EXPECT_EQ(terminal.pen(), MiniTerminal::Pen{});
}

struct ColourCase {
  int fg;
  int bg;
  ColourDepth depth;
  const char* sgr;
};

TEST(TerminalColoursTest, PcColoursMapToSgr) {
  using enum ColourDepth;
  const ColourCase cases[] = {
      // PC blue is ANSI 4, PC red is ANSI 1; green, cyan... follow the swap.
      {7, 1, kSixteen, "0;37;44"},
      {4, 0, kSixteen, "0;31;40"},
      {1, 4, kSixteen, "0;34;41"},
      {6, 3, kSixteen, "0;33;46"},
      {3, 6, kSixteen, "0;36;43"},
      {5, 2, kSixteen, "0;35;42"},
      {0, 7, kSixteen, "0;30;47"},
      // Sixteen colours: bright has its own colour and is bold as well.
      {14, 1, kSixteen, "0;1;93;44"},
      {15, 0, kSixteen, "0;1;97;40"},
      {9, 0, kSixteen, "0;1;94;40"},
      {12, 0, kSixteen, "0;1;91;40"},
      {8, 0, kSixteen, "0;1;90;40"},
      {20, 1, kSixteen, "0;31;44;5"},
      {31, 4, kSixteen, "0;1;97;41;5"},
      {0, 15, kSixteen, "0;30;107"},  // a bright block drawn by its colour
      // Eight colours: bright is bold.
      {14, 1, kEight, "0;1;33;44"},
      {7, 1, kEight, "0;37;44"},
      {25, 0, kEight, "0;1;34;40;5"},
      {0, 15, kEight, "0;30;47"},
      // 256 colours: the palette's fixed entries nearest the PC's colours,
      // bright without bold.
      {15, 7, k256, "0;38;5;231;48;5;248"},
      {7, 1, k256, "0;38;5;248;48;5;19"},
      {6, 8, k256, "0;38;5;130;48;5;240"},
      {16, 0, k256, "0;38;5;16;48;5;16;5"},
      // Direct colour: the PC's own.
      {15, 7, kDirect, "0;38;2;255;255;255;48;2;170;170;170"},
      {6, 1, kDirect, "0;38;2;170;85;0;48;2;0;0;170"},
      {29, 8, kDirect, "0;38;2;255;85;255;48;2;85;85;85;5"},
      // No colours: reverse where the background is lighter, bold for bright.
      {7, 0, kNone, "0"},
      {15, 0, kNone, "0;1"},
      {0, 7, kNone, "0;7"},
      {1, 7, kNone, "0;7"},
      {14, 1, kNone, "0;1"},
      {0, 3, kNone, "0;7"},
      {4, 7, kNone, "0;7"},
      {15, 7, kNone, "0;1"},
      {23, 0, kNone, "0;5"},
      {7, 7, kNone, "0;7"},
      {1, 1, kNone, "0"},
      {8, 0, kNone, "0;1"},
  };
  for (const ColourCase& c : cases) {
    EXPECT_EQ(SgrParameters(c.fg, c.bg, c.depth), c.sgr)
        << "fg " << c.fg << " bg " << c.bg << " depth " << static_cast<int>(c.depth);
  }
}

TEST(TerminalColoursTest, NearestPaletteEntriesAreTheFixedOnes) {
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(Nearest256(colour), expected[colour]) << colour;
  }
}

TEST(ScreenWriterTest, ShowsOnlyTheRowsAskedFor) {
  ScreenWriter writer;
  MiniTerminal terminal(kRows - 1, kColumns);
  terminal.Receive("\x1b[?7l");
  ScreenBuffer screen = AllCodesScreen();
  terminal.Receive(writer.Update(screen, kRows - 1));
  screen.at(25, 5) = Cell{'!', 15, 4};
  screen.at(24, 5) = Cell{'?', 15, 4};
  terminal.Receive(writer.Update(screen, kRows - 1));
  EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
  EXPECT_EQ(terminal.scrolls(), 0);
  EXPECT_EQ(terminal.at(24, 5).text, "?");
  EXPECT_EQ(terminal.at(24, 6).text, ".");  // row 25 was never drawn over row 24
}

// The full block is a blank on its colour in every locale, so no font
// stripes it; without UTF-8 the half blocks are drawn by colour too.
TEST(ScreenWriterTest, BlocksAreDrawnByTheirColour) {
  WriterOptions options;
  options.glyphs = MakeGlyphTable({});
  ScreenWriter utf8_writer(options);
  ScreenBuffer shadow;
  shadow.at(3, 2) = Cell{0xDB, 0, 1};
  shadow.at(5, 2) = Cell{0xDB, 12, 1};
  shadow.at(6, 2) = Cell{0xDF, 0, 1};
  MiniTerminal utf8(kRows, kColumns);
  utf8.Receive(utf8_writer.Update(shadow));
  EXPECT_EQ(utf8.at(3, 2).text, " ");
  EXPECT_EQ(utf8.at(3, 2).pen.bg, AnsiColour(0));
  EXPECT_EQ(utf8.at(5, 2).text, " ");
  EXPECT_EQ(utf8.at(5, 2).pen.bg, AnsiColour(4) + 8);
  EXPECT_EQ(utf8.at(6, 2).text, "▀");

  options.glyphs = MakeGlyphTable({false, {}, {}});
  ScreenWriter writer(options);
  ScreenBuffer screen;
  // A shadow in black on blue: lower half, full block, upper half.
  screen.at(2, 2) = Cell{0xDC, 0, 1};
  screen.at(3, 2) = Cell{0xDB, 0, 1};
  screen.at(4, 2) = Cell{0xDF, 0, 1};
  screen.at(5, 2) = Cell{0xDB, 12, 1};
  MiniTerminal terminal(kRows, kColumns);
  terminal.Receive(writer.Update(screen), false);
  const int blue = AnsiColour(1);
  const int black = AnsiColour(0);
  EXPECT_EQ(terminal.at(2, 2).pen.bg, blue);
  EXPECT_EQ(terminal.at(3, 2).pen.bg, black);
  EXPECT_EQ(terminal.at(4, 2).pen.bg, black);
  EXPECT_EQ(terminal.at(5, 2).pen.bg, AnsiColour(4) + 8);
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(terminal.at(row, 2).text, " ") << row;
}

// Where the terminal's light grey is too light for bright white, bright
// white on light grey is shown in red on it; every other pair is kept.
TEST(ScreenWriterTest, ReadableHotLettersOnATooLightGrey) {
  WriterOptions options;
  options.depth = ColourDepth::kEight;
  options.readable_hot_letters = true;
  ScreenWriter writer(options);
  ScreenBuffer screen;
  screen.at(1, 4) = Cell{'M', 15, 7};
  screen.at(1, 5) = Cell{'a', 0, 7};
  screen.at(1, 6) = Cell{'W', 15, 1};
  screen.at(1, 7) = Cell{'B', 31, 7};  // blinking
  MiniTerminal terminal(kRows, kColumns);
  terminal.Receive(writer.Update(screen));
  EXPECT_EQ(terminal.at(1, 4).pen, (MiniTerminal::Pen{AnsiColour(4), AnsiColour(7)}));
  EXPECT_EQ(terminal.at(1, 5).pen, (MiniTerminal::Pen{AnsiColour(0), AnsiColour(7)}));
  EXPECT_EQ(terminal.at(1, 6).pen, (MiniTerminal::Pen{AnsiColour(7), AnsiColour(1), true}));
  EXPECT_EQ(terminal.at(1, 7).pen, (MiniTerminal::Pen{AnsiColour(4), AnsiColour(7), false, true}));
}

TEST(ScreenWriterTest, DefaultPairInTheTerminalsOwnColoursWhenAsked) {
  WriterOptions options;
  options.depth = ColourDepth::k256;
  ScreenWriter writer(options);
  ScreenBuffer screen;  // blanks, light grey on black
  screen.at(1, 1) = Cell{'g', 7, 0};
  screen.at(1, 2) = Cell{'w', 15, 0};
  screen.at(1, 3) = Cell{'b', 7, 1};
  screen.at(1, 4) = Cell{' ', 15, 0};
  screen.at(1, 5) = Cell{'k', 23, 0};  // blinking
  MiniTerminal terminal(kRows, kColumns);
  terminal.Receive(writer.Update(screen));
  EXPECT_EQ(terminal.at(1, 1).pen.fg, MiniTerminal::Palette(248));
  EXPECT_EQ(terminal.at(1, 1).pen.bg, MiniTerminal::Palette(16));
  EXPECT_EQ(terminal.at(9, 9).pen.bg, MiniTerminal::Palette(16));

  writer.UseTerminalColoursForDefaultPair(true);
  const std::string bytes = writer.Update(screen);
  terminal.Receive(bytes);
  EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
  EXPECT_EQ(terminal.at(1, 1).pen, MiniTerminal::Pen{});
  EXPECT_EQ(terminal.at(1, 1).text, "g");
  EXPECT_EQ(terminal.at(1, 4).pen, MiniTerminal::Pen{});
  EXPECT_EQ(terminal.at(9, 9).pen, MiniTerminal::Pen{});
  EXPECT_EQ(terminal.at(1, 2).pen.fg, MiniTerminal::Palette(231));
  EXPECT_EQ(terminal.at(1, 2).pen.bg, MiniTerminal::Palette(16));
  EXPECT_EQ(terminal.at(1, 3).pen.bg, MiniTerminal::Palette(19));
  EXPECT_TRUE(terminal.at(1, 5).pen.blink);
  // The whole screen is written over, not cleared.
  EXPECT_EQ(terminal.written().size(), static_cast<std::size_t>(kRows * kColumns));
  EXPECT_EQ(terminal.clears(), 0);
}

TEST(ScreenWriterTest, MonochromeTerminalGetsNoColours) {
  WriterOptions options;
  options.depth = ColourDepth::kNone;
  ScreenWriter writer(options);
  MiniTerminal terminal(kRows, kColumns);
  terminal.Receive(writer.Update(AllCodesScreen()));
  EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(terminal.at(row, column).pen.fg, -1);
      ASSERT_EQ(terminal.at(row, column).pen.bg, -1);
    }
  }
  // Black on light grey (code 7's colours in row 1 are fg 7, bg 0; code 224
  // sits in row 3 with fg 0 and bg 7).
  EXPECT_TRUE(terminal.at(3, 65).pen.reverse);
  EXPECT_FALSE(terminal.at(1, 8).pen.reverse);
}

}  // namespace
}  // namespace korvex
