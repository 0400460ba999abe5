// Tests of the one wait: descriptors, the deadline and the signals.
#include "platform/os/wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "platform/os/signals.h"
#include "platform/program_end.h"
#include "support/fake_clock.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;

// A pipe whose reading end is watched.
struct Pipe {
  // Both ends are non-blocking, so writing one byte into the empty pipe returns at once rather
  // than stalling the test.
  Pipe() { EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0); }
  ~Pipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  void Put() { EXPECT_EQ(::write(ends[1], "k", 1), 1); }
  // Each call gives a fresh pollfd with revents at zero, which is why the test rebuilds watched
  // before its second wait.
  pollfd Readable() const { return {ends[0], POLLIN, 0}; }
  int ends[2] = {-1, -1};
};

TEST(WaitTest, EndsWhenADescriptorIsReadyOrAtTheDeadline) {
  FakeClock clock;
  Pipe pipe;
  pollfd watched = pipe.Readable();
  const Clock::Time deadline = clock.Now() + Clock::Time(5s);
  // Nothing is in the pipe yet, so on the fake clock the wait runs out and leaves the clock at
  // exactly the deadline, 5 s on.
  EXPECT_EQ(WaitUntil(clock, {&watched, 1}, deadline), WaitEnd::kDeadline);
  EXPECT_EQ(clock.Now(), deadline);

  pipe.Put();
  watched = pipe.Readable();
  // With a byte waiting, the wait ends as ready at once; the later deadline is never reached and
  // the fake clock stays where the first wait left it.
  EXPECT_EQ(WaitUntil(clock, {&watched, 1}, deadline + Clock::Time(5s)), WaitEnd::kReady);
  EXPECT_NE(watched.revents & POLLIN, 0);
  EXPECT_EQ(clock.Now(), deadline);  // no time passed
}

TEST(WaitTest, HostClockBlocksUntilTheDeadline) {
  SteadyClock clock;
  const Clock::Time start = clock.Now();
  // With no descriptors only the deadline can end the wait, so on the host clock at least 20 ms
  // must have passed.
  EXPECT_EQ(WaitUntil(clock, {}, start + Clock::Time(20ms)), WaitEnd::kDeadline);
  EXPECT_GE(clock.Now() - start, Clock::Time(20ms));
}

// In a child process, so that the handlers never reach the test runner.
[[noreturn]] void ResizeDuringAWaitRunsItsHook() {
  InstallSignalHandlers();
  int resizes = 0;
  // Only the third hook is given; it counts calls, and after the raised SIGWINCH the child expects
  // exactly one.
  SetSignalHooks({{}, {}, [&resizes] { ++resizes; }});
  ::raise(SIGWINCH);
  SteadyClock clock;
  // The wake descriptor ends the wait long before its deadline.
  const WaitEnd end = WaitUntil(clock, {}, clock.Now() + Clock::Time(10s));
  // _Exit skips destructors and exit handlers, so the exit code alone carries the result: 0 only
  // for a signal end with one resize.
  std::_Exit(end == WaitEnd::kSignal && resizes == 1 ? 0 : 1);
}

[[noreturn]] void TerminationDuringAWaitEndsTheRun() {
  InstallSignalHandlers();
  ::raise(SIGTERM);
  SteadyClock clock;
  try {
    // The pending SIGTERM is acted on inside the wait, which throws ProgramEnd; its status becomes
    // the exit code, and reaching exit 1 means nothing was thrown.
    WaitUntil(clock, {}, clock.Now() + Clock::Time(10s));
  } catch (const ProgramEnd& end) {
    std::_Exit(end.status);
  }
  std::_Exit(1);
}

[[noreturn]] void QuietWaitLeavesTheSignalForLater() {
  InstallSignalHandlers();
  ::raise(SIGTERM);
  SteadyClock clock;
  // The quiet wait only reports the signal; acting on it is left to ActOnPendingSignals, and exits
  // 2 and 3 tell a wrong status apart from no throw at all.
  const WaitEnd end = WaitUntilQuietly(clock, {}, clock.Now() + Clock::Time(10s));
  if (end != WaitEnd::kSignal) std::_Exit(1);
  try {
    ActOnPendingSignals();
  } catch (const ProgramEnd& ended) {
    std::_Exit(ended.status == 128 + SIGTERM ? 0 : 2);
  }
  std::_Exit(3);
}

TEST(WaitTest, SignalsEndTheWaitAndAreActedOn) {
  EXPECT_EXIT(ResizeDuringAWaitRunsItsHook(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(TerminationDuringAWaitEndsTheRun(), ::testing::ExitedWithCode(128 + SIGTERM), "");
  EXPECT_EXIT(QuietWaitLeavesTheSignalForLater(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvex
