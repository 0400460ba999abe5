// Tests of the signal handlers, each in a child process.
#include "platform/os/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/error_trap.h"

namespace korvex {
namespace {

// Each test runs in a child process, so that the handlers and what they
// record never reach the test runner itself.

int StatusOfCheck() {
  try {
    ActOnPendingSignals();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

[[noreturn]] void EndsWithStatusOfSignal(int signal) {
  InstallSignalHandlers();
  if (StatusOfCheck() != 0) std::_Exit(1);  // nothing arrived yet
  ::raise(signal);
  std::_Exit(StatusOfCheck());
}

TEST(SignalsTest, TerminationSignalsEndTheRunWith128PlusTheirNumber) {
  for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(EndsWithStatusOfSignal(signal), ::testing::ExitedWithCode(128 + signal), "")
        << signal;
  }
}

[[noreturn]] void WakeDescriptorFollowsSignals() {
  InstallSignalHandlers();
  pollfd wake{SignalWakeFd(), POLLIN, 0};
  if (::poll(&wake, 1, 0) != 0) std::_Exit(1);
  ::raise(SIGWINCH);
  if (::poll(&wake, 1, 0) != 1) std::_Exit(2);
  DrainSignalWake();
  if (::poll(&wake, 1, 0) != 0) std::_Exit(3);
  std::_Exit(0);
}

TEST(SignalsTest, ASignalWakesTheWaits) {
  EXPECT_EXIT(WakeDescriptorFollowsSignals(), ::testing::ExitedWithCode(0), "");
}

[[noreturn]] void ResizeHookRunsOnceAtTheCheck() {
  InstallSignalHandlers();
  int resizes = 0;
  SetSignalHooks({{}, {}, [&resizes] { ++resizes; }});
  ::raise(SIGWINCH);
  if (resizes != 0) std::_Exit(1);  // never from the handler
  ActOnPendingSignals();
  ActOnPendingSignals();
  std::_Exit(resizes == 1 ? 0 : 2);
}

TEST(SignalsTest, ResizeRunsItsHookAtTheNextCheckOnly) {
  EXPECT_EXIT(ResizeHookRunsOnceAtTheCheck(), ::testing::ExitedWithCode(0), "");
}

[[noreturn]] void WritesToABrokenPipe() {
  InstallSignalHandlers();
  int fds[2];
  if (::pipe(fds) != 0) std::_Exit(1);
  ::close(fds[0]);
  const ssize_t n = ::write(fds[1], "x", 1);
  std::_Exit(n < 0 && errno == EPIPE ? 0 : 2);
}

TEST(SignalsTest, BrokenPipeDoesNotEndTheProgram) {
  EXPECT_EXIT(WritesToABrokenPipe(), ::testing::ExitedWithCode(0), "");
}

// Ctrl+Z: the terminal is given back, the process stops; once continued it
// takes the terminal again.
TEST(SignalsTest, StopGivesTheTerminalBackAndResumeTakesItAgain) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    // A process group of its own under this one: a stop signal sent to an
    // orphaned process group (as when the tests run detached, in CI) is
    // discarded by the kernel, as it would be for the real program.
    ::setpgid(0, 0);
    InstallSignalHandlers();
    const int out = report[1];
    SetSignalHooks(
        {[out] { (void)!::write(out, "R", 1); }, [out] { (void)!::write(out, "A", 1); }, {}});
    ::raise(SIGTSTP);
    ActOnPendingSignals();  // stops inside, returns once continued
    std::_Exit(0);
  }
  ::close(report[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  char seen[4] = {};
  ASSERT_EQ(::read(report[0], seen, 1), 1);
  EXPECT_EQ(seen[0], 'R');
  ::kill(child, SIGCONT);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(::read(report[0], seen, sizeof seen), 1);
  EXPECT_EQ(seen[0], 'A');
  ::close(report[0]);
}

TEST(SignalsTest, WithoutHandlersNothingIsPending) {
  // The test runner never installed the handlers: any caller may still
  // poll the descriptor and check.
  EXPECT_EQ(SignalWakeFd(), -1);
  EXPECT_NO_THROW(ActOnPendingSignals());
  EXPECT_NO_THROW(DrainSignalWake());
}

}  // namespace
}  // namespace korvex
