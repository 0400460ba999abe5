// The harness itself, driven by small shell scripts instead of korvex.
#include <signal.h>

#include <string>
#include <vector>

#include "expected_screen.h"
#include "korvex_session.h"
#include "terminal_harness.h"

namespace korvex::e2e {
namespace {

// Runs `script` under /bin/sh with a fixed, small environment. The default 80 by 25 size matches
// ExpectedScreen's default.
PtyLaunch Shell(const std::string& script, int columns = 80, int rows = 25) {
  PtyLaunch launch;
  launch.argv = {"/bin/sh", "-c", script};
  launch.environment = {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LC_ALL=C.UTF-8"};
  launch.columns = columns;
  launch.rows = rows;
  return launch;
}

// Indexes 8 to 15 follow the same swap as 0 to 7 with 8 added. For example, 9 maps to 4 + 8 = 12.
TEST(PaletteTest, TerminalIndexesMapBackToPcColours) {
  struct Case {
    int index;
    int pc;
  };
  // Terminal order: black red green yellow blue magenta cyan white;
  // PC order: black blue green cyan red magenta brown light grey.
  const Case cases[] = {{0, 0},
                        {1, 4},
                        {2, 2},
                        {3, 6},
                        {4, 1},
                        {5, 5},
                        {6, 3},
                        {7, 7},
                        {8, 8},
                        {9, 12},
                        {10, 10},
                        {11, 14},
                        {12, 9},
                        {13, 13},
                        {14, 11},
                        {15, 15},
                        // The 256-colour palette's entries nearest the PC's colours.
                        {16, 0},
                        {19, 1},
                        {130, 6},
                        {248, 7},
                        {240, 8},
                        {231, 15},
                        {17, kOtherColour},
                        {255, kOtherColour}};
  for (const Case& c : cases) {
    EXPECT_EQ(PcColourOfPaletteIndex(c.index), c.pc) << "palette index " << c.index;
  }
}

TEST(TerminalTest, CellsCarryCharacterColoursAndAttributes) {
  // Blue background, light grey; then bright blue bold; then blinking
  // reverse; then a box-drawing character with default colours.
  Terminal t(
      Shell(R"(printf '\033[2;3H\033[44;37mX\033[1;94mY\033[0;5;7mZ\033[0m\342\225\220done')"));
  // Waiting for "done" ensures every cell before it has been drawn.
  ASSERT_TRUE(t.WaitForText(2, "done"));
  const ScreenCell x = t.Cell(2, 3);
  EXPECT_EQ(x.text, "X");
  EXPECT_EQ(x.foreground, 7);
  EXPECT_EQ(x.background, 1);
  EXPECT_FALSE(x.bold);
  const ScreenCell y = t.Cell(2, 4);
  EXPECT_EQ(y.foreground, 9);
  EXPECT_EQ(y.background, 1);
  EXPECT_TRUE(y.bold);
  const ScreenCell z = t.Cell(2, 5);
  EXPECT_TRUE(z.blink);
  EXPECT_TRUE(z.reverse);
  EXPECT_EQ(z.foreground, kDefaultColour);
  const ScreenCell line = t.Cell(2, 6);
  EXPECT_EQ(line.code_point, U'═');
  EXPECT_EQ(line.text, "═");
  // A cell the program never wrote reads as a single space.
  EXPECT_EQ(t.Cell(1, 1).text, " ");
  EXPECT_EQ(t.TextAt(2, 3, 8), "XYZ═done");
  EXPECT_EQ(t.RowText(2).size(), 80u + 2u);  // one three-byte glyph among 80 cells
}

// "kill $$" kills the shell itself, so the end is reported as a signal rather than an exit status.
TEST(TerminalTest, ExitStatusOrKillingSignalIsReported) {
  struct Case {
    const char* script;
    ProcessEnd end;
  };
  const Case cases[] = {
      {"exit 0", ProcessEnd::Exited(0)},
      {"exit 3", ProcessEnd::Exited(3)},
      {"kill -TERM $$", ProcessEnd::Killed(SIGTERM)},
      {"kill -KILL $$", ProcessEnd::Killed(SIGKILL)},
  };
  for (const Case& c : cases) {
    Terminal t(Shell(c.script));
    EXPECT_EQ(t.WaitForExit(), c.end) << c.script;
  }
}

TEST(TerminalTest, WaitForExitGivesUpOnAProgramThatKeepsRunning) {
  // exec makes sleep the process itself, so the SIGTERM below ends it directly.
  Terminal t(Shell("exec sleep 30"));
  EXPECT_EQ(t.WaitForExit(Duration{200}), std::nullopt);
  t.Signal(SIGTERM);
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Killed(SIGTERM));
}

TEST(TerminalTest, CtrlCThroughTheTerminalInterruptsTheProgram) {
  // The program is the session leader with the terminal as its controlling
  // terminal, so the line discipline turns byte 3 into SIGINT.
  Terminal t(Shell("echo ready; exec sleep 30"));
  // Waiting for "ready" ensures Ctrl-C arrives once the script is running.
  ASSERT_TRUE(t.WaitForText(1, "ready"));
  t.SendKeys(keys::kCtrlC);
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Killed(SIGINT));
}

TEST(TerminalTest, ProgramSeesTheSizeAndTheResize) {
  // stty prints rows first, hence "20 70". The loop sleeps in short steps so the WINCH trap can
  // run soon after the resize, printing the new size and exiting 0.
  Terminal t(
      Shell("trap 'stty size; exit 0' WINCH; stty size; while :; do sleep 0.05; done", 70, 20));
  ASSERT_TRUE(t.WaitForText(1, "20 70"));
  EXPECT_EQ(t.columns(), 70);
  EXPECT_EQ(t.rows(), 20);
  t.Resize(80, 25);
  EXPECT_EQ(t.columns(), 80);
  EXPECT_EQ(t.rows(), 25);
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  EXPECT_NE(t.ScreenText().find("25 80"), std::string::npos) << t.ScreenText();
}

TEST(TerminalTest, TerminalModesAreReadAfterTheProgramEnded) {
  struct Case {
    const char* script;
    bool echo;
    bool canonical;
  };
  const Case cases[] = {
      {"true", true, true},
      {"stty -echo -icanon", false, false},
      {"stty -echo -icanon; stty echo icanon", true, true},
      {"stty raw -echo", false, false},
  };
  // The last two scripts leave the terminal changed. The third shows that modes set back before
  // exit read as set back.
  for (const Case& c : cases) {
    Terminal t(Shell(c.script));
    ASSERT_EQ(t.WaitForExit(), ProcessEnd::Exited(0)) << c.script;
    const termios modes = t.Modes();
    EXPECT_EQ((modes.c_lflag & ECHO) != 0, c.echo) << c.script;
    EXPECT_EQ((modes.c_lflag & ICANON) != 0, c.canonical) << c.script;
  }
}

TEST(TerminalTest, CursorVisibilityAlternateScreenBellAndScrollingAreTracked) {
  Terminal t(Shell(R"(printf '\033[?25l\a\a\033[?1049hALT'; sleep 30)"));
  ASSERT_TRUE(t.WaitForText(1, "ALT"));
  EXPECT_FALSE(t.screen().cursor_visible());
  EXPECT_TRUE(t.screen().alternate_screen());
  EXPECT_EQ(t.screen().bells(), 2);
  EXPECT_EQ(t.screen().scrolled_lines(), 0);
  t.Signal(SIGTERM);
  t.WaitForExit();

  // The cursor is shown again after leaving the alternate screen. seq then prints 30 lines on the
  // normal screen.
  Terminal back(Shell(R"(printf '\033[?1049h\033[?1049l\033[?25h'; seq 30)"));
  ASSERT_EQ(back.WaitForExit(), ProcessEnd::Exited(0));
  EXPECT_TRUE(back.screen().cursor_visible());
  EXPECT_FALSE(back.screen().alternate_screen());
  EXPECT_TRUE(back.screen().used_alternate_screen());
  EXPECT_EQ(back.screen().scrolled_lines(), 6);  // 30 lines and the prompt row on 25 rows
  // RowText takes 1 to 25 for the screen, and 0 and below for the scrollback. With 6 lines
  // scrolled, rows 0 down to -5 exist, and -6 throws.
  EXPECT_EQ(back.RowText(24).substr(0, 2), "30");
  EXPECT_EQ(back.RowText(0).substr(0, 2), "6 ");  // the latest line scrolled off
  EXPECT_EQ(back.RowText(-5).substr(0, 2), "1 ");
  EXPECT_THROW(back.RowText(-6), std::out_of_range);
}

TEST(TerminalTest, KeysAreSentAsTheTerminalEncodesThem) {
  struct Case {
    const char* setup;  // what the program sends first
    Key key;
    const char* bytes;  // what it then reads, in hexadecimal
  };
  const Case cases[] = {
      {"", Key::kF1, "1b 4f 50"},
      {"", Key::kF2, "1b 4f 51"},
      {"", Key::kUp, "1b 5b 41"},
      {"", Key::kLeft, "1b 5b 44"},
      {R"(\033[?1h)", Key::kUp, "1b 4f 41"},  // application cursor keys
      {"", Key::kEscape, "1b"},
      {"", Key::kEnter, "0d"},
  };
  for (const Case& c : cases) {
    // Each byte is two hex digits and a space, except the last. "1b 4f 50" has 8 characters, so (8
    // + 1) / 3 = 3 bytes.
    const int count = static_cast<int>((std::string(c.bytes).size() + 1) / 3);
    // Raw mode passes each byte through unchanged, so Enter stays 0d. head reads exactly the key's
    // bytes, and od prints them in hex.
    Terminal t(Shell(std::string("stty raw -echo; printf '") + c.setup + "ready'; head -c " +
                     std::to_string(count) + " | od -An -tx1"));
    ASSERT_TRUE(t.WaitForText(1, "ready"));
    t.PressKey(c.key);
    ASSERT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
    EXPECT_NE(t.output().find(c.bytes), std::string::npos)
        << "sent for key " << static_cast<int>(c.key) << ": " << Visible(t.output());
  }
}

TEST(TerminalTest, CtrlLetterAndRawBytesReachTheProgram) {
  Terminal t(Shell("stty raw -echo; printf ready; head -c 3 | od -An -tx1"));
  ASSERT_TRUE(t.WaitForText(1, "ready"));
  // In raw mode byte 3 is not turned into SIGINT, so it reaches the program as data, followed by
  // 51 for Q and 1b.
  t.PressCtrl('c');
  t.SendKeys("Q\x1b");
  ASSERT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  EXPECT_NE(t.output().find("03 51 1b"), std::string::npos) << Visible(t.output());
}

TEST(TerminalTest, ALargeOutputNeverBlocksTheProgram) {
  // The program only ends with status 0 if all 300000 bytes are taken from the terminal.
  Terminal t(Shell("head -c 300000 /dev/zero | tr '\\0' x"));
  ASSERT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  EXPECT_GE(t.output_size(), 300000u);
}

TEST(TerminalTest, RawOutputIsKeptByteForByte) {
  Terminal t(Shell(R"(printf 'a\033[1mb\001')"));
  ASSERT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  EXPECT_EQ(t.output(), "a\x1b[1mb\x01");
  const std::size_t mark = 2;
  // The mark skips the first two bytes, "a" and ESC.
  EXPECT_EQ(t.OutputSince(mark), "[1mb\x01");
}

TEST(TerminalTest, WaitForQuietEndsWhenOutputPauses) {
  Terminal t(Shell("printf one; sleep 30"));
  EXPECT_TRUE(t.WaitForQuiet(Duration{200}));
  EXPECT_EQ(t.output(), "one");
  Terminal busy(Shell("while :; do printf x; sleep 0.01; done"));
  // Output every 10 ms never leaves a 300 ms pause, so the wait returns false.
  EXPECT_FALSE(busy.WaitForQuiet(Duration{300}, Duration{1000}));
}

TEST(TerminalTest, WaitsFailWithTheScreenWhenTextNeverComes) {
  Terminal t(Shell("printf hello; sleep 30"));
  const ::testing::AssertionResult found = t.WaitForText(1, "goodbye", Duration{300});
  EXPECT_FALSE(found);
  // The failure message carries the screen as shown, so it includes the "hello" that was there.
  EXPECT_NE(std::string(found.message()).find("hello"), std::string::npos) << found.message();
  EXPECT_TRUE(t.WaitForTextAt(1, 1, "hello"));
  // Column 2 holds "ello", so the text is not found there.
  EXPECT_FALSE(t.WaitForTextAt(1, 2, "hello", Duration{100}));
}

TEST(ExpectedScreenTest, ComparesGlyphsAndColoursAndNamesTheCellsThatDiffer) {
  // 97;44 gives bright white on blue, or 15 on 1. 30;47 gives black on light grey, or 0 on 7. The
  // blank at column 6 is the space before "done".
  Terminal t(Shell(R"(printf '\033[2;3H\033[0;97;44mAB\033[0;30;47m\342\226\204 done')"));
  ASSERT_TRUE(t.WaitForText(2, "done"));
  ExpectedScreen screen(kAnyColour);
  screen.Put(2, 3, "AB", 15, 1).Put(2, 5, "▄", 0, 7).Blank(2, 6, 1, 7).Put(2, 7, "done", 0, 7);
  EXPECT_TRUE(screen.Matches(t));

  ExpectedScreen wrong_colour = screen;
  // A and B now expect background 4. Both cells differ, and column 4 is the second one reported.
  wrong_colour.Put(2, 3, "AB", 15, 4);
  const ::testing::AssertionResult result = wrong_colour.Matches(t);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("2 cells differ"), std::string::npos)
      << result.message();
  EXPECT_NE(std::string(result.message()).find("row 2, column 4"), std::string::npos)
      << result.message();

  // Text in its background's colour cannot be seen: expected as a blank.
  ExpectedScreen invisible = screen;
  invisible.Put(2, 3, "AB", 1, 1);
  const std::string message = invisible.Matches(t).message();
  // Column 3 now expects a blank but shows "A".
  EXPECT_NE(message.find("row 2, column 3: want \" \""), std::string::npos) << message;
}

TEST(ExpectedScreenTest, ScreenLeftAboveTheCursorIsComparedThroughTheScrollback) {
  // The newline after the last row scrolls one line, so "top" moves into the scrollback at row 0.
  Terminal t(Shell(R"(printf '\033[2J\033[1;1Htop\033[25;1Hbottom\n')"));
  ASSERT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  ExpectedScreen screen(kAnyColour);
  screen.Put(1, 1, "top", kAnyColour, kAnyColour).Put(25, 1, "bottom", kAnyColour, kAnyColour);
  EXPECT_EQ(t.screen().scrolled_lines(), 1);
  EXPECT_TRUE(screen.MatchesScrolledUp(t, 1));
  EXPECT_FALSE(screen.Matches(t));
  EXPECT_FALSE(screen.MatchesScrolledUp(t, 2));
}

TEST(ExpectedScreenTest, AttributesStandForColoursOnATerminalWithout) {
  Terminal t(Shell(R"(printf 'N\033[1mB\033[0;7mR\033[0m')"));
  ASSERT_TRUE(t.WaitForText(1, "NBR"));
  ExpectedScreen screen(0);
  screen.Put(1, 1, "N", 7, 0).Put(1, 2, "B", 15, 0).Put(1, 3, "R", 0, 7);
  EXPECT_TRUE(screen.Matches(t, Rendering::kAttributes));
  // Under kColours, the default colours read as 7 on 0, so N still matches. B and R fail because
  // their colours are not bright or swapped.
  EXPECT_FALSE(screen.Matches(t, Rendering::kColours));
  ExpectedScreen swapped(0);
  swapped.Put(1, 1, "N", 15, 0).Put(1, 2, "B", 7, 0).Put(1, 3, "R", 0, 7);
  EXPECT_FALSE(swapped.Matches(t, Rendering::kAttributes));
}

TEST(ExpectedScreenTest, BoldMakesTheBrightColourOnEightColours) {
  // Bright white as bold light grey, light grey plain, both on blue.
  Terminal t(Shell(R"(printf '\033[0;1;37;44mW\033[0;37;44mG\033[0m')"));
  ASSERT_TRUE(t.WaitForText(1, "WG"));
  EXPECT_EQ(t.Cell(1, 1).foreground, 7);  // the terminal keeps bold apart
  EXPECT_TRUE(t.Cell(1, 1).bold);
  ExpectedScreen screen(kAnyColour);
  screen.Put(1, 1, "W", 15, 1).Put(1, 2, "G", 7, 1);
  // Under kColours, the bold W reads as 7, not 15.
  EXPECT_TRUE(screen.Matches(t, Rendering::kEightColours));
  EXPECT_FALSE(screen.Matches(t, Rendering::kColours));
}

TEST(StrayBytesTest, OnlyControlsOutsideEscapesAndMalformedUtf8AreReported) {
  struct Case {
    std::string output;
    std::string allowed;
    // Each stray pairs a byte's offset with its value; for example, {1, 0x01} is the control after
    // "A". A UTF-8 sequence cut short reports each of its bytes.
    std::vector<StrayByte> strays;
  };
  const std::vector<Case> cases = {
      {"plain text", "", {}},
      {"\x1b[1;31mA\x1b[0m\x1b[?25l\x1b[10;20H", "", {}},
      {"\x1bOP\x1b(B\x1b"
       "7\x1b]0;title\x07\x1bP1$r\x1b\\",
       "",
       {}},
      {"A\x01"
       "B",
       "",
       {{1, 0x01}}},
      {"\r\n", "", {{0, '\r'}, {1, '\n'}}},
      {"\r\n\a", "\r\n", {{2, 0x07}}},
      {"\xe2\x95\x90\xe2\x96\x88", "", {}},  // ═█ in UTF-8
      {"a\xcd"
       "b",
       "",
       {{1, 0xcd}}},  // a code page 437 byte sent raw
      {"\xc2\x9b"
       "1m",
       "",
       {{0, 0xc2}}},  // C1 CSI as UTF-8
      {"\x7f", "", {{0, 0x7f}}},
      {"\xe2\x95", "", {{0, 0xe2}, {1, 0x95}}},  // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrayBytes(c.output, c.allowed), c.strays)
        << Visible(c.output) << " gave " << Describe(StrayBytes(c.output, c.allowed));
  }
}

TEST(KorvexSessionTest, FolderHoldsTheDataFilesAndTheEnvironmentHasTheDefaults) {
  // Set overrides the defaults, and Unset removes a variable, here LANG, entirely.
  KorvexSession session(KorvexOptions().Set("TERM", "vt100").Set("NO_COLOR", "1").Unset("LANG"));
  EXPECT_TRUE(session.folder().Exists("ERRORS.DAT"));
  EXPECT_TRUE(session.folder().Exists("MANUAL.DAT"));
  const std::vector<std::string> environment = session.Environment();
  auto has = [&](const std::string& entry) {
    return std::find(environment.begin(), environment.end(), entry) != environment.end();
  };
  EXPECT_TRUE(has("TERM=vt100"));
  EXPECT_TRUE(has("NO_COLOR=1"));
  EXPECT_TRUE(has("LC_ALL=C.UTF-8"));
  // The program is pointed at the session's printer file through KORVEX_PRINTER.
  EXPECT_TRUE(has("KORVEX_PRINTER=" + session.printer_path().string()));
  EXPECT_TRUE(std::none_of(environment.begin(), environment.end(),
                           [](const std::string& e) { return e.rfind("LANG=", 0) == 0; }));

  // An empty DataFiles list leaves the folder without data files.
  KorvexSession bare(KorvexOptions().DataFiles({}));
  EXPECT_FALSE(bare.folder().Exists("ERRORS.DAT"));
  // PrinterOutput reads back whatever is in the printer file, even when it was written directly.
  bare.folder().WriteFile(KorvexSession::kPrinterFile, "\x0c");
  EXPECT_EQ(bare.PrinterOutput(), "\x0c");
}

TEST(KorvexSessionTest, FolderIsRemovedWithTheSession) {
  std::filesystem::path path;
  {
    KorvexSession session;
    path = session.folder().path();
    session.folder().WriteFile("extra.txt", "x");
    EXPECT_TRUE(std::filesystem::exists(path / "extra.txt"));
  }
  // The folder is removed with its contents, including files added after the session started.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace korvex::e2e
