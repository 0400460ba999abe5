// How korvex looks in the terminals people use: the colours sent for each
// kind of terminal, the PC's default pair left in the terminal's own colours,
// a locale without UTF-8, and windows of 24 rows.
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

bool ShowsTitleScreen(const Terminal& t) { return ShowsMenuBar(t) && ShowsTitlePanel(t); }

// The "too small" notice, asking for the rows the screen behind it needs.
bool ShowsNotice(const Terminal& t, int rows) {
  return t.ScreenText().find("at least 80 x " + std::to_string(rows)) != std::string::npos;
}

// The bar's background, the hot letter M on it and the screen's background.
struct SentColours {
  SentColour bar_background;
  SentColour hot_letter;
  bool hot_letter_bold;
  SentColour screen_background;
};

TEST(TerminalColoursTest, PcColoursAreSentAsTheTerminalCanShowThem) {
  struct Case {
    const char* name;
    KorvexOptions options;
    Rendering rendering;
    SentColours sent;
  };
  const auto palette = SentColour::Palette;
  const auto rgb = SentColour::Rgb;
  const Case cases[] = {
      {"256 colours: the nearest fixed palette entries",
       KorvexOptions().Set("TERM", "xterm-256color"),
       Rendering::kColours,
       {palette(248), palette(231), false, palette(19)}},
      {"COLORTERM=truecolor: the PC's own colours",
       KorvexOptions().Set("COLORTERM", "truecolor"),
       Rendering::kColours,
       {rgb(0xAAAAAA), rgb(0xFFFFFF), false, rgb(0x0000AA)}},
      {"KORVEX_COLOURS=direct",
       KorvexOptions().Set("TERM", "xterm").Set("KORVEX_COLOURS", "direct"),
       Rendering::kColours,
       {rgb(0xAAAAAA), rgb(0xFFFFFF), false, rgb(0x0000AA)}},
      {"KORVEX_COLOURS=16: ANSI colours, bright in bold too",
       KorvexOptions().Set("COLORTERM", "24bit").Set("KORVEX_COLOURS", "16"),
       Rendering::kColours,
       {palette(7), palette(15), true, palette(4)}},
      {"8 colours: bright as bold",
       KorvexOptions().Set("TERM", "xterm"),
       Rendering::kEightColours,
       {palette(7), palette(7), true, palette(4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KorvexSession session(c.options);
    Terminal& t = session.Start();
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
    EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t, c.rendering));
    const ScreenCell bar = t.Cell(1, 40);
    const ScreenCell hot = t.Cell(1, 4);
    EXPECT_EQ(bar.sent_background, c.sent.bar_background);
    EXPECT_EQ(hot.text, "M");
    EXPECT_EQ(hot.sent_foreground, c.sent.hot_letter);
    EXPECT_EQ(hot.bold, c.sent.hot_letter_bold);
    EXPECT_EQ(t.Cell(5, 1).sent_background, c.sent.screen_background);
    t.SendKeys("X");
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  }
}

// A terminal whose description gives 8 or 16 colours is asked for its
// palette (OSC 4, with DA1 behind it); libvterm answers only DA1. A terminal
// that tells an entry of the 256-colour palette gets the 256-colour output;
// one whose light grey is too light for bright white on it (xterm's own
// 8-colour palette: #E5E5E5 and #FFFFFF, 1.26:1) gets its hot letters in red
// on the grey; one with the PC's greys keeps the ANSI colours.
TEST(TerminalColoursTest, PaletteToldByTheTerminalChoosesTheColours) {
  struct Case {
    const char* name;
    KorvexOptions options;
    Rendering rendering;
    SentColours sent;
  };
  const auto palette = SentColour::Palette;
  const std::map<int, int> xterm_colours = {{7, 0xE5E5E5}, {15, 0xFFFFFF}};
  std::map<int, int> xterm_256 = xterm_colours;
  xterm_256[248] = 0xA8A8A8;
  const Case cases[] = {
      {"TERM=xterm in a terminal of 256 colours",
       KorvexOptions().Set("TERM", "xterm").AnsweringPalette(xterm_256),
       Rendering::kColours,
       {palette(248), palette(231), false, palette(19)}},
      {"TERM=screen (tmux's default) in a terminal of 256 colours",
       KorvexOptions().Set("TERM", "screen").AnsweringPalette(xterm_256),
       Rendering::kColours,
       {palette(248), palette(231), false, palette(19)}},
      {"8 colours, light grey too light for white",
       KorvexOptions().Set("TERM", "xterm").AnsweringPalette(xterm_colours),
       Rendering::kEightColours,
       {palette(7), palette(1), false, palette(4)}},
      {"8 colours with the PC's greys",
       KorvexOptions().Set("TERM", "xterm").AnsweringPalette({{7, 0xAAAAAA}, {15, 0xFFFFFF}}),
       Rendering::kEightColours,
       {palette(7), palette(7), true, palette(4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KorvexSession session(c.options);
    Terminal& t = session.Start();
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
    EXPECT_EQ(t.Cell(1, 40).sent_background, c.sent.bar_background);
    EXPECT_EQ(t.Cell(1, 4).text, "M");
    EXPECT_EQ(t.Cell(1, 4).sent_foreground, c.sent.hot_letter);
    EXPECT_EQ(t.Cell(1, 4).bold, c.sent.hot_letter_bold);
    EXPECT_EQ(t.Cell(5, 1).sent_background, c.sent.screen_background);
    // Every other cell keeps the PC's look.
    ExpectedScreen title = TitleScreen(kColourScheme);
    title.ChangeCells([](std::string& glyph, int& foreground, int& background) {
      if (foreground == 15 && background == 7 && glyph != " ") foreground = kAnyColour;
    });
    EXPECT_TRUE(title.Matches(t, c.rendering));
    t.SendKeys("X");
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  }
}

// The palette is asked for only where the query cannot show and the
// choice is the terminal's: not on the Linux console (which prints an OSC
// it does not know), not when KORVEX_COLOURS or NO_COLOR chooses, not when
// the description already gives 256 colours.
TEST(TerminalColoursTest, PaletteIsAskedOnlyWhereItCannotShowAndMatters) {
  struct Case {
    const char* name;
    KorvexOptions options;
    bool asked;
  };
  const Case cases[] = {
      {"xterm", KorvexOptions().Set("TERM", "xterm"), true},
      {"the Linux console", KorvexOptions().Set("TERM", "linux"), false},
      {"KORVEX_COLOURS=16", KorvexOptions().Set("TERM", "xterm").Set("KORVEX_COLOURS", "16"),
       false},
      {"NO_COLOR", KorvexOptions().Set("TERM", "xterm").Set("NO_COLOR", "1"), false},
      {"256 colours", KorvexOptions().Set("TERM", "xterm-256color"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KorvexSession session(c.options);
    Terminal& t = session.Start();
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuBar(t) || ShowsBrightnessCheck(t); }))
        << t.ScreenText();
    EXPECT_EQ(t.output().find("\x1b]4;") != std::string::npos, c.asked) << Visible(t.output());
    EXPECT_EQ(Describe(StrayBytes(t.output())), "") << Visible(t.output());
    t.Signal(SIGTERM);
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(128 + SIGTERM));
  }
}

// The screen the program leaves is light grey on black; so that what the
// shell prints next stands on the terminal's own background, that pair is
// left in the terminal's own colours.
TEST(TerminalColoursTest, LastScreenIsLeftInTheTerminalsOwnColours) {
  for (const char* colour_term : {"", "truecolor"}) {
    SCOPED_TRACE(colour_term);
    KorvexSession session(KorvexOptions().Set("COLORTERM", colour_term));
    Terminal& t = session.Start();
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
    t.SendKeys("X");
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
    EXPECT_TRUE(InTerminalColours(t, 1, t.rows()));
  }
}

// With LANG=C the terminal's line-drawing set draws the boxes (single
// lines for double ones) and the shadow's blocks, which the set lacks, are
// drawn by colour: the full and upper half blocks as blanks in the shadow's
// black, the lower half block as a blank on the screen's blue.
TEST(LocaleTest, WithoutUtf8BoxesUseTheLineDrawingSetAndBlocksTheirColour) {
  KorvexSession session(
      KorvexOptions().Set("LANG", "C").Set("LC_ALL", "C").Set("TERM", "xterm-256color"));
  Terminal& t = session.Start();
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  ExpectedScreen title = TitleScreen(kColourScheme);
  title.ChangeCells([](std::string& glyph, int& foreground, int& background) {
    if (glyph == "█" || glyph == "▀") background = foreground;
    if (glyph == "█" || glyph == "▀" || glyph == "▄") glyph = " ";
  });
  EXPECT_TRUE(title.Matches(t));
  t.SendKeys("h");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsHelpPanel(t); })) << t.ScreenText();
  EXPECT_TRUE(HelpScreen(kColourScheme).Matches(t));  // single lines only
  EXPECT_EQ(Describe(StrayBytes(t.output())), "") << Visible(t.output());
  t.SendKeys("X");
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
}

// 80 x 24 (xterm's default, a tmux window with its status line): every
// screen shows rows 1 to 24, as row 25 holds only background; the
// brightness check, whose prompt stands on row 25, asks for more room; a
// narrower window is asked for the 24 rows the title screen needs.
TEST(TerminalSizeTest, TwentyFourRowsShowEveryScreenButTheBrightnessCheck) {
  KorvexSession session(KorvexOptions().Size(80, 24).DataFiles({"ERRORS.DAT"}));
  Terminal& t = session.Start();
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  EXPECT_TRUE(TitleScreen(kColourScheme).MatchesRows(t, 1, 24));
  t.SendKeys("h");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsHelpPanel(t); })) << t.ScreenText();
  EXPECT_TRUE(HelpScreen(kColourScheme).MatchesRows(t, 1, 24));
  t.SendKeys("m");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrinterKindChoice(t); })) << t.ScreenText();
  t.SendKeys("lp");
  // MANUAL.DAT is missing: the error screen that offers a retry.
  const GoldenScreen wrong_diskette = ScreenGolden("tests/errors/golden/wrong_diskette.txt");
  ASSERT_TRUE(t.WaitUntil([&] { return MatchesGolden(t, wrong_diskette, 1, 24); }))
      << MatchesGolden(t, wrong_diskette, 1, 24);
  EXPECT_EQ(t.screen().scrolled_lines(), 0);
  // The status box's bell is the only control character.
  EXPECT_EQ(Describe(StrayBytes(t.output(), "\a")), "") << Visible(t.output());
  t.Signal(SIGTERM);
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(128 + SIGTERM));

  KorvexSession monochrome(KorvexOptions().Size(80, 24).Arguments({"M"}));
  Terminal& m = monochrome.Start();
  ASSERT_TRUE(m.WaitUntil([&] { return ShowsNotice(m, 25); })) << m.ScreenText();
  m.Resize(80, 25);
  ASSERT_TRUE(m.WaitUntil([&] { return ShowsBrightnessCheck(m); })) << m.ScreenText();
  m.SendKeys(keys::kEnter);
  ASSERT_TRUE(m.WaitUntil([&] { return ShowsTitleScreen(m); })) << m.ScreenText();
  m.Resize(80, 24);
  ASSERT_TRUE(m.WaitUntil([&] { return ShowsTitleScreen(m); })) << m.ScreenText();
  EXPECT_TRUE(TitleScreen(kMonochromeScheme).MatchesRows(m, 1, 24));
  m.SendKeys("x");
  EXPECT_EQ(m.WaitForExit(), ProcessEnd::Exited(0));

  KorvexSession narrow(KorvexOptions().Size(79, 24));
  Terminal& n = narrow.Start();
  ASSERT_TRUE(n.WaitUntil([&] { return ShowsNotice(n, 24); })) << n.ScreenText();
  EXPECT_FALSE(ShowsMenuBar(n));
}

}  // namespace
}  // namespace korvex::e2e
