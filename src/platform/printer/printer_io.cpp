// Writing a step to a non-blocking descriptor under a no-progress deadline.
#include "platform/printer/printer_io.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/printer/printer_faults.h"
#include "platform/os/signals.h"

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

// write() that reports a reader-less pipe or FIFO as EPIPE instead of
// letting SIGPIPE end the program. The program ignores SIGPIPE from the
// start; the printer makes sure of it once for every other user of it
// (tests, benchmarks), rather than masking the signal around each write.
ssize_t WriteQuietly(int fd, const char* data, std::size_t size) {
  static const bool broken_pipe_ignored = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGPIPE, &ignore, nullptr) == 0;
  }();
  static_cast<void>(broken_pipe_ignored);
  return ::write(fd, data, size);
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
