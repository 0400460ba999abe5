// Tests of the terminal keyboard over a pipe.
#include "platform/terminal/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "platform/error_trap.h"
#include "support/fake_clock.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;

class CountingDisplay : public Display {
 public:
  void Present(const ScreenBuffer&) override { ++presents; }
  int presents = 0;
};

// The keyboard reading from a pipe: what the test writes is what was typed.
class TerminalKeyboardTest : public ::testing::Test {
 protected:
  TerminalKeyboardTest() {
    EXPECT_EQ(::pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0);
    keyboard_ = std::make_unique<TerminalKeyboard>(
        fds_[0], console, KeyDecoder(), clock,
        KeyRefusal{[this] { return refusing; }, [this] { ++bells; }});
    console.Flush();
    display.presents = 0;
  }
  ~TerminalKeyboardTest() override {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }

  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void HangUp() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }
  TerminalKeyboard& keyboard() { return *keyboard_; }
  // The keyboard again, timed on `other`.
  void TimeOn(Clock& other) {
    keyboard_ = std::make_unique<TerminalKeyboard>(fds_[0], console, KeyDecoder(), other);
  }

  SteadyClock clock;
  CountingDisplay display;
  Console console{&display};
  bool refusing = false;  // as while the "too small" notice shows
  int bells = 0;

 private:
  int fds_[2] = {-1, -1};
  std::unique_ptr<TerminalKeyboard> keyboard_;
};

TEST_F(TerminalKeyboardTest, KeysTypedAheadComeInOrder) {
  Type("m\x1bOPx\r");
  EXPECT_EQ(keyboard().Poll(), "m");
  EXPECT_EQ(keyboard().Poll(), std::string("\0;", 2));
  EXPECT_EQ(keyboard().Poll(), "x");
  EXPECT_EQ(keyboard().Poll(), "\r");
  EXPECT_EQ(keyboard().Poll(), "");
}

TEST_F(TerminalKeyboardTest, KeysTypedWhileRefusedRingTheBellAndAreDropped) {
  refusing = true;
  Type("x\x1bOPm");
  EXPECT_EQ(keyboard().Poll(), "");
  EXPECT_EQ(bells, 3);
  refusing = false;
  Type("m");
  keyboard().WaitForKey();  // looks at once; a poll looks after the look interval
  EXPECT_EQ(keyboard().Poll(), "m");
  EXPECT_EQ(bells, 3);
}

TEST_F(TerminalKeyboardTest, AFloodKeepsFifteenKeysAndRingsOnce) {
  Type(std::string(500, 'q') + "X");
  std::string taken;
  for (std::string key; !(key = keyboard().Poll()).empty();) taken += key;
  EXPECT_EQ(taken, std::string(KeyDecoder::kTypeAheadKeys, 'q'));
  EXPECT_EQ(bells, 1);
}

TEST_F(TerminalKeyboardTest, PollShowsTheScreenOnlyWhenItChanged) {
  console.Write("a");
  keyboard().Poll();
  EXPECT_EQ(display.presents, 1);
  keyboard().Poll();
  keyboard().Poll();
  EXPECT_EQ(display.presents, 1);
}

// Between two looks at the terminal the poll hands out what was read
// before; a key typed meanwhile comes once the look interval has passed.
TEST_F(TerminalKeyboardTest, PollLooksAtTheTerminalOnlyAfterTheLookInterval) {
  FakeClock fake;
  TimeOn(fake);
  Type("ab");
  EXPECT_EQ(keyboard().Poll(), "a");
  Type("c");
  EXPECT_EQ(keyboard().Poll(), "b");  // read with the a
  EXPECT_EQ(keyboard().Poll(), "");   // c is not looked for yet
  fake.now += TerminalKeyboard::kLookInterval - 1ns;
  EXPECT_EQ(keyboard().Poll(), "");
  fake.now += 1ns;
  EXPECT_EQ(keyboard().Poll(), "c");
  EXPECT_EQ(keyboard().Poll(), "");
}

TEST_F(TerminalKeyboardTest, WaitForKeyLooksAtOnce) {
  FakeClock fake;
  TimeOn(fake);
  EXPECT_EQ(keyboard().Poll(), "");
  Type("q");
  keyboard().WaitForKey();
  EXPECT_EQ(keyboard().Poll(), "q");
}

TEST_F(TerminalKeyboardTest, WaitForKeyShowsTheScreenThenSleepsUntilAKeyComes) {
  console.Write("prompt");
  std::thread typist([this] {
    std::this_thread::sleep_for(50ms);
    Type("q");
  });
  keyboard().WaitForKey();
  typist.join();
  EXPECT_EQ(display.presents, 1);
  EXPECT_EQ(keyboard().Poll(), "q");
}

TEST_F(TerminalKeyboardTest, LoneEscIsDeliveredAfterTheEscapeDelay) {
  Type("\x1b");
  EXPECT_EQ(keyboard().Poll(), "");
  keyboard().WaitForKey();
  EXPECT_EQ(keyboard().Poll(), "\x1b");
}

TEST_F(TerminalKeyboardTest, KeysLeftBeforeAHangupAreStillRead) {
  Type("ab");
  HangUp();
  keyboard().WaitForKey();
  EXPECT_EQ(keyboard().Poll(), "a");
  EXPECT_EQ(keyboard().Poll(), "b");
}

TEST_F(TerminalKeyboardTest, HangupWhileWaitingEndsTheRun) {
  HangUp();
  try {
    keyboard().WaitForKey();
    FAIL() << "WaitForKey returned after the terminal hung up";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 128 + SIGHUP);
  }
}

}  // namespace
}  // namespace korvex
