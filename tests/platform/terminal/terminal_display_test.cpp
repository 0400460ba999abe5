// Tests of the terminal display: notice, release and redraws.
#include "platform/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/mini_terminal.h"

namespace korvex {
namespace {

using testing::MiniTerminal;

// A terminal port that feeds a MiniTerminal and records every call.
class FakePort : public TerminalPort {
 public:
  FakePort(int rows, int columns, bool deferred_wrap = true)
      : size{rows, columns}, screen(rows, columns, deferred_wrap) {}

  void Write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    calls.push_back("write");
    screen.Receive(bytes);
  }
  std::optional<WindowSize> Size() override { return size; }
  void EnterProgramMode() override { calls.push_back("program mode"); }
  void RestoreMode() override { calls.push_back("restore mode"); }

  void Resize(int rows, int columns) {
    size = {rows, columns};
    // A real terminal keeps its cells through a resize; a fresh one shows
    // whether the display draws everything again.
    screen = MiniTerminal(rows, columns);
  }

  WindowSize size;
  MiniTerminal screen;
  std::vector<std::string> writes;
  std::vector<std::string> calls;
};

ScreenBuffer Filled(std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
  ScreenBuffer screen;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) screen.at(row, column) = Cell{ch, fg, bg};
  }
  return screen;
}

bool Shows(const MiniTerminal& terminal, const ScreenBuffer& screen) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (terminal.at(row, column).text !=
          std::string(1, static_cast<char>(screen.at(row, column).ch))) {
        return false;
      }
    }
  }
  return true;
}

std::string ScreenText(const MiniTerminal& terminal, int row, int columns) {
  std::string text;
  for (int column = 1; column <= columns; ++column) text += terminal.at(row, column).text;
  return text;
}

TEST(TerminalDisplayTest, AcquireTurnsAutowrapOffHidesTheCursorAndBracketsPastes) {
  FakePort port(kRows, kColumns);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  EXPECT_EQ(port.calls, (std::vector<std::string>{"program mode", "write"}));
  EXPECT_FALSE(port.screen.autowrap());
  EXPECT_FALSE(port.screen.cursor_visible());
  EXPECT_TRUE(port.screen.bracketed_paste());
  EXPECT_EQ(port.screen.faults(), std::vector<std::string>{});
}

TEST(TerminalDisplayTest, EachPresentIsOneWriteOfTheChanges) {
  FakePort port(kRows, kColumns);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  ScreenBuffer screen = Filled('a', 7, 1);
  display.Present(screen);
  screen.at(3, 4).ch = 'b';
  screen.at(20, 70).ch = 'c';
  port.writes.clear();
  display.Present(screen);
  ASSERT_EQ(port.writes.size(), 1U);
  EXPECT_EQ(port.screen.written().size(), 2U);
  display.Present(screen);
  EXPECT_EQ(port.writes.size(), 1U) << "an unchanged screen still wrote";
  EXPECT_TRUE(Shows(port.screen, screen));
}

TEST(TerminalDisplayTest, FullScreenOnAnExactSizeTerminalNeverScrolls) {
  // The harshest terminal: it wraps as soon as the last column is written.
  FakePort port(kRows, kColumns, /*deferred_wrap=*/false);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  ScreenBuffer screen = Filled('x', 15, 4);
  screen.at(25, 80).ch = 'Z';
  screen.at(1, 1).ch = 'A';
  display.Present(screen);
  EXPECT_EQ(port.screen.scrolls(), 0);
  EXPECT_TRUE(Shows(port.screen, screen));
}

TEST(TerminalDisplayTest, SmallWindowShowsANoticeUntilItIsLargeEnough) {
  FakePort port(20, 60);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  ScreenBuffer screen = Filled('a', 7, 1);
  display.Present(screen);
  const std::string notice = ScreenText(port.screen, 1, 60) + ScreenText(port.screen, 2, 60);
  EXPECT_NE(notice.find("at least 80 x 25"), std::string::npos) << notice;
  EXPECT_NE(notice.find("60 x 20"), std::string::npos) << notice;
  EXPECT_EQ(port.screen.scrolls(), 0);

  // The program keeps running; the screen changes but is not drawn.
  const std::size_t writes = port.writes.size();
  screen.at(10, 10).ch = 'q';
  display.Present(screen);
  EXPECT_EQ(port.writes.size(), writes);

  port.Resize(30, 100);
  display.Resized();
  EXPECT_TRUE(Shows(port.screen, screen));
  EXPECT_EQ(port.screen.at(26, 1).text, " ");
}

// 80 x 24: rows 1 to 24 while row 25 holds only the background of the row
// above it; the notice while it shows anything more.
TEST(TerminalDisplayTest, TwentyFourRowsShowTheScreenWhileRowTwentyFiveIsBackground) {
  FakePort port(kRows - 1, kColumns);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  ScreenBuffer screen = Filled(' ', 7, 1);
  screen.at(1, 1).ch = 'T';
  screen.at(24, 80).ch = 'E';
  display.Present(screen);
  EXPECT_FALSE(display.ShowsNotice());
  EXPECT_EQ(port.screen.at(1, 1).text, "T");
  EXPECT_EQ(port.screen.at(24, 80).text, "E");
  EXPECT_EQ(port.screen.scrolls(), 0);
  EXPECT_EQ(port.screen.faults(), std::vector<std::string>{});

  struct Case {
    const char* name;
    Cell cell;
    bool notice;
  };
  const Case cases[] = {
      {"a blank in the background", Cell{' ', 15, 1}, false},
      {"a character in its background's colour", Cell{'x', 1, 1}, false},
      {"a character", Cell{'x', 7, 1}, true},
      {"another background", Cell{' ', 7, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenBuffer changed = screen;
    changed.at(25, 40) = c.cell;
    display.Present(changed);
    EXPECT_EQ(display.ShowsNotice(), c.notice);
    const std::string top = ScreenText(port.screen, 1, kColumns);
    EXPECT_EQ(top.find("at least 80 x 25") != std::string::npos, c.notice) << top;
    // Back to background only: the screen is drawn whole again.
    display.Present(screen);
    EXPECT_FALSE(display.ShowsNotice());
    EXPECT_TRUE(ScreenText(port.screen, 1, kColumns).starts_with("T "));
    EXPECT_EQ(port.screen.at(24, 80).text, "E");
  }
  EXPECT_EQ(port.screen.scrolls(), 0);
}

TEST(TerminalDisplayTest, NoticeIsClearedWhenTheTerminalIsGivenBack) {
  FakePort port(20, 60);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  display.Present(Filled('a', 7, 1));
  ASSERT_TRUE(display.ShowsNotice());
  display.Release(9);
  for (int row = 1; row <= 20; ++row)
    EXPECT_EQ(ScreenText(port.screen, row, 60), std::string(60, ' '));
  EXPECT_EQ(port.screen.row(), 1);
  EXPECT_EQ(port.screen.column(), 1);
  EXPECT_FALSE(display.ShowsNotice());
}

// The terminal is never cleared as a whole while the program runs (tmux
// and VTE would keep a copy of each cleared screen in their history): the
// screen and the notice are written over whatever the window showed, and
// what stands right of and below the screen is erased row by row.
TEST(TerminalDisplayTest, ScreensAndNoticeAreWrittenOverTheWindowWithoutClearingIt) {
  FakePort port(30, 100);
  port.screen.Receive(std::string(30 * 100, '#'));  // the shell's text fills the window
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  ScreenBuffer screen = Filled(' ', 7, 1);
  screen.at(25, 80).ch = 'E';
  display.Present(screen);
  EXPECT_TRUE(Shows(port.screen, screen));
  for (const auto& [row, column] : {std::pair{1, 81}, {25, 100}, {26, 1}, {30, 100}}) {
    EXPECT_EQ(port.screen.at(row, column).text, " ") << row << "," << column;
    EXPECT_EQ(port.screen.at(row, column).pen, MiniTerminal::Pen{}) << row << "," << column;
  }
  EXPECT_EQ(port.screen.clears(), 0);

  port.Resize(20, 60);
  port.screen.Receive(std::string(20 * 60, '#'));
  display.Resized();
  ASSERT_TRUE(display.ShowsNotice());
  EXPECT_NE(ScreenText(port.screen, 1, 60).find("KORVEX needs"), std::string::npos);
  EXPECT_EQ(ScreenText(port.screen, 20, 60), std::string(60, ' '));
  EXPECT_EQ(port.screen.clears(), 0);
  port.Resize(30, 100);
  port.screen.Receive(std::string(30 * 100, '#'));
  display.Resized();
  EXPECT_TRUE(Shows(port.screen, screen));
  EXPECT_EQ(ScreenText(port.screen, 1, 100).substr(80), std::string(20, ' '));
  EXPECT_EQ(port.screen.clears(), 0);
  EXPECT_EQ(port.screen.faults(), std::vector<std::string>{});
}

TEST(TerminalDisplayTest, ResizeWhileLargeEnoughDrawsEverythingAgain) {
  FakePort port(kRows, kColumns);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  const ScreenBuffer screen = Filled('r', 14, 1);
  display.Present(screen);
  port.Resize(40, 120);
  display.Resized();
  EXPECT_TRUE(Shows(port.screen, screen));
}

TEST(TerminalDisplayTest, ReleaseLeavesTheLastScreenAndRestoresTheTerminal) {
  for (const int rows : {kRows, kRows + 5}) {
    SCOPED_TRACE(rows);
    FakePort port(rows, kColumns);
    TerminalDisplay display(port, ScreenWriter());
    display.Acquire();
    ScreenBuffer screen = Filled('s', 7, 0);
    screen.at(1, 1).ch = 'T';
    screen.at(25, 80).ch = 'E';
    display.Present(screen);
    port.calls.clear();
    display.Release();

    EXPECT_EQ(port.calls, (std::vector<std::string>{"write", "restore mode"}));
    EXPECT_TRUE(port.screen.autowrap());
    EXPECT_TRUE(port.screen.cursor_visible());
    EXPECT_FALSE(port.screen.bracketed_paste());
    EXPECT_EQ(port.screen.pen(), MiniTerminal::Pen{});
    EXPECT_EQ(port.screen.column(), 1);
    // Light grey on black is left in the terminal's own colours.
    EXPECT_EQ(port.screen.at(12, 12).pen, MiniTerminal::Pen{});
    if (rows == kRows) {
      // The line below the screen is made by scrolling it up by one.
      EXPECT_EQ(port.screen.scrolls(), 1);
      EXPECT_EQ(port.screen.row(), kRows);
      EXPECT_EQ(port.screen.at(24, 80).text, "E");
    } else {
      EXPECT_EQ(port.screen.scrolls(), 0);
      EXPECT_EQ(port.screen.row(), kRows + 1);
      EXPECT_EQ(port.screen.at(1, 1).text, "T");
      EXPECT_EQ(port.screen.at(25, 80).text, "E");
    }
    EXPECT_EQ(port.screen.faults(), std::vector<std::string>{});
  }
}

// The shell's prompt goes where the program's cursor left the next line, or
// to the first row below what the last screen shows when that is lower, so
// an error screen keeps all its rows in view and its empty last line.
TEST(TerminalDisplayTest, ReleasePutsThePromptBelowWhatTheScreenShows) {
  struct Case {
    const char* name;
    int last_text_row;  // 0: nothing shown
    std::uint8_t fg;
    int cursor_row;  // where the program's next line would start
    int expected_row;
  };
  const Case cases[] = {
      {"cleared screen", 0, 7, 1, 1},
      {"error screen ending on row 8", 8, 7, 1, 9},
      {"text on row 24", 24, 7, 1, 25},
      {"text written in its own background shows nothing", 8, 0, 1, 1},
      {"the cursor left below the text", 6, 7, 8, 8},
      {"the cursor left inside the text", 12, 7, 5, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePort port(kRows, kColumns);
    TerminalDisplay display(port, ScreenWriter());
    display.Acquire();
    ScreenBuffer screen = Filled(' ', 7, 0);
    for (int row = 1; row <= c.last_text_row; ++row) screen.at(row, 3) = Cell{'x', c.fg, 0};
    display.Present(screen);
    display.Release(c.cursor_row);
    EXPECT_EQ(port.screen.scrolls(), 0);
    EXPECT_EQ(port.screen.row(), c.expected_row);
    EXPECT_EQ(port.screen.column(), 1);
  }
}

TEST(TerminalDisplayTest, AcquireAgainAfterReleaseRedrawsTheWholeScreen) {
  FakePort port(kRows + 5, kColumns);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  const ScreenBuffer screen = Filled('z', 2, 1);
  display.Present(screen);
  display.Release();
  port.Resize(kRows + 5, kColumns);  // the shell wrote over it meanwhile
  port.calls.clear();
  display.Acquire();
  EXPECT_EQ(port.calls, (std::vector<std::string>{"program mode", "write"}));
  EXPECT_TRUE(Shows(port.screen, screen));
  EXPECT_FALSE(port.screen.autowrap());
}

TEST(TerminalDisplayTest, NothingIsWrittenBeforeAcquireOrAfterRelease) {
  FakePort port(kRows, kColumns);
  TerminalDisplay display(port, ScreenWriter());
  display.Present(Filled('a', 7, 0));
  EXPECT_TRUE(port.writes.empty());
  display.Acquire();
  display.Release();
  port.writes.clear();
  display.Present(Filled('b', 7, 0));
  display.Release();
  EXPECT_TRUE(port.writes.empty());
}

}  // namespace
}  // namespace korvex
