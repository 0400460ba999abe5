// Raw mode, output and window size of the terminal device.
#include "platform/terminal/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/signals.h"
#include "platform/os/wait.h"

namespace korvex {
namespace {

// Waits until `fd` takes output again (it was made non-blocking elsewhere).
// Returns false when a termination signal came first: a terminal that has
// stopped reading must not hold the program deaf to Ctrl+C, SIGTERM or
// SIGHUP. The wait may not throw (the screen is also written while the
// terminal is handed back at the end), so the signal is acted on later.
bool WaitUntilWritable(int fd) {
  SteadyClock clock;
  for (;;) {
    pollfd pfd{fd, POLLOUT, 0};
    if (WaitUntilQuietly(clock, {&pfd, 1}, kNoDeadline) == WaitEnd::kReady) return true;
    if (TerminationPending()) return false;
  }
}

}  // namespace

void Terminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(output_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitUntilWritable(output_fd_)) return;
    } else if (n < 0 && errno != EINTR) {
      return;  // the terminal has gone; the hangup signal ends the run
    }
  }
}

std::optional<WindowSize> Terminal::Size() {
  winsize size{};
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return WindowSize{size.ws_row, size.ws_col};
}

void Terminal::EnterProgramMode() {
  termios settings{};
  if (::tcgetattr(input_fd_, &settings) != 0) return;
  if (!original_) original_ = settings;
  settings.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  settings.c_lflag |= ISIG;
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  // A read returns at once with what has been typed, or nothing.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  ::tcsetattr(input_fd_, TCSADRAIN, &settings);
}

void Terminal::RestoreMode() {
  if (original_) ::tcsetattr(input_fd_, TCSADRAIN, &*original_);
}

std::string ReadAvailable(int fd) {
  std::string bytes;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
  return bytes;
}

}  // namespace korvex
