#include "platform/printer_io.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/printer_faults.h"
#include "platform/signals.h"

namespace korvex {
namespace {

constexpr std::chrono::milliseconds kSleepSlice{20};

// Milliseconds from now to `deadline`, rounded up, at least 0.
int MillisecondsUntil(PrinterClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PrinterClock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Polls `fd` for room to write (when fd >= 0) and the signal wake
// descriptor, for at most `milliseconds`; acts on a signal that arrived.
void PollWithSignals(int fd, int milliseconds) {
  pollfd fds[2];
  nfds_t count = 0;
  if (fd >= 0) fds[count++] = {fd, POLLOUT, 0};
  const int wake = SignalWakeFd();
  const nfds_t wake_slot = count;
  if (wake >= 0) fds[count++] = {wake, POLLIN, 0};
  const int ready = ::poll(fds, count, milliseconds);
  if (ready > 0 && wake >= 0 && (fds[wake_slot].revents & POLLIN) != 0) DrainSignalWake();
  CheckTerminationSignal();
}

// write() that reports a reader-less pipe as EPIPE without letting SIGPIPE
// end the program, whatever the signal's disposition: SIGPIPE is blocked
// around the write and a SIGPIPE the write raised is taken back.
ssize_t WriteQuietly(int fd, const char* data, std::size_t size) {
  sigset_t pipe_only, old_mask, pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask);
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t written = ::write(fd, data, size);
  const int error = errno;
  if (written < 0 && error == EPIPE && !already_pending) {
    const timespec no_wait{};
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = error;
  return written;
}

}  // namespace

int WriteWithDeadline(int fd, std::string_view bytes, std::chrono::milliseconds timeout,
                      PrinterWait wait) {
  auto deadline = PrinterClock::now() + timeout;
  while (!bytes.empty()) {
    CheckTerminationSignal();
    const ssize_t written = WriteQuietly(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      deadline = PrinterClock::now() + timeout;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (PrinterClock::now() >= deadline) return kNoProgress;
    if (wait == PrinterWait::kPoll) {
      PollWithSignals(fd, MillisecondsUntil(deadline));
    } else {
      SleepBriefly(deadline);
    }
  }
  return 0;
}

void SleepBriefly(PrinterClock::time_point deadline) {
  PollWithSignals(-1, std::min(MillisecondsUntil(deadline), static_cast<int>(kSleepSlice.count())));
}

}  // namespace korvex
