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

TEST(TerminalDisplayTest, AcquireTurnsAutowrapOffAndHidesTheCursor) {
  FakePort port(kRows, kColumns);
  TerminalDisplay display(port, ScreenWriter());
  display.Acquire();
  EXPECT_EQ(port.calls, (std::vector<std::string>{"program mode", "write"}));
  EXPECT_FALSE(port.screen.autowrap());
  EXPECT_FALSE(port.screen.cursor_visible());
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
    EXPECT_EQ(port.screen.pen(), MiniTerminal::Pen{});
    EXPECT_EQ(port.screen.column(), 1);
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

// The shell's prompt goes to the first row below what the last screen
// shows, so an error screen ending on row 8 keeps all its rows in view.
TEST(TerminalDisplayTest, ReleasePutsThePromptBelowWhatTheScreenShows) {
  struct Case {
    const char* name;
    int last_text_row;  // 0: nothing shown
    std::uint8_t fg;
    int expected_row;
  };
  const Case cases[] = {
      {"cleared screen", 0, 7, 1},
      {"error screen ending on row 8", 8, 7, 9},
      {"text on row 24", 24, 7, 25},
      {"text written in its own background shows nothing", 8, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePort port(kRows, kColumns);
    TerminalDisplay display(port, ScreenWriter());
    display.Acquire();
    ScreenBuffer screen = Filled(' ', 7, 0);
    for (int row = 1; row <= c.last_text_row; ++row) screen.at(row, 3) = Cell{'x', c.fg, 0};
    display.Present(screen);
    display.Release();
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
