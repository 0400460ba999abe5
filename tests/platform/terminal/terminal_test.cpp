// Tests of writing to a terminal that has stopped reading.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/os/signals.h"

namespace korvex {
namespace {

// In a child process: the terminal's output is a pipe that nobody reads,
// filled up, and a termination signal arrives while the screen is being
// written. The write must give up rather than hold the program deaf to the
// signal. SIGALRM (its default action kills) ends a write that never does.
[[noreturn]] void WriteToAFullTerminalThenTerminate() {
  InstallSignalHandlers();
  int fds[2];
  if (::pipe(fds) != 0) std::_Exit(1);
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const std::string block(4096, 'x');
  while (::write(fds[1], block.data(), block.size()) > 0) {
  }
  std::thread terminator([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(::getpid(), SIGTERM);
  });
  terminator.detach();
  ::alarm(5);
  Terminal terminal(-1, fds[1]);
  terminal.Write("screen");
  std::_Exit(TerminationPending() ? 0 : 2);
}

TEST(TerminalTest, WriteToATerminalThatStoppedReadingGivesWayToTermination) {
  EXPECT_EXIT(WriteToAFullTerminalThenTerminate(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvex
