// Waiting for and reading keys from the terminal.
#include "platform/terminal/terminal_keyboard.h"

#include <poll.h>

#include <cerrno>
#include <csignal>

#include "platform/program_end.h"
#include "platform/os/signals.h"
#include "platform/terminal/terminal.h"

namespace korvex {

KeyTime KeyClockNow() {
  return std::chrono::duration_cast<KeyTime>(std::chrono::steady_clock::now().time_since_epoch());
}

std::string TerminalKeyboard::Poll() {
  Prepare();
  ReadTyped();
  return decoder_.Next(KeyClockNow()).value_or("");
}

void TerminalKeyboard::WaitForKey() {
  for (;;) {
    Prepare();
    ReadTyped();
    if (decoder_.HasKey(KeyClockNow())) return;
    SleepUntilInput();
  }
}

void TerminalKeyboard::Prepare() {
  CheckTerminationSignal();
  console_.Flush();
}

void TerminalKeyboard::ReadTyped() {
  const std::string bytes = ReadAvailable(input_fd_);
  if (!bytes.empty()) decoder_.Feed(bytes, KeyClockNow());
}

// Sleeps until the terminal has input, a signal has arrived, or a partial
// escape sequence is due to be given up.
void TerminalKeyboard::SleepUntilInput() {
  int timeout = -1;
  if (const auto deadline = decoder_.Deadline()) {
    const auto left = *deadline - KeyClockNow();
    timeout = static_cast<int>(std::max<KeyTime::rep>(0, left.count()));
  }
  pollfd fds[2] = {{input_fd_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  if (::poll(fds, 2, timeout) < 0) return;  // interrupted: look again
  if ((fds[1].revents & POLLIN) != 0) DrainSignalWake();
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // Hung up: nothing more will be typed once what is left has been read.
    const std::string bytes = ReadAvailable(input_fd_);
    if (bytes.empty()) throw ProgramEnd{128 + SIGHUP};
    decoder_.Feed(bytes, KeyClockNow());
  }
}

}  // namespace korvex
