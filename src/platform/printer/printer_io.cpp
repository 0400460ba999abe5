// Writing a step to a non-blocking descriptor under a no-progress deadline; a job's temporary file.
#include "platform/printer/printer_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/error_trap.h"
#include "platform/os/signals.h"
#include "platform/text.h"

namespace korvex {
namespace {

// The longest single sleep of SleepBriefly, so a device that cannot be polled is tried again about
// every 20 ms.
constexpr std::chrono::milliseconds kSleepSlice{20};

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

std::optional<PrinterFailure> WriteWithDeadline(int fd, std::string_view bytes,
                                                std::chrono::milliseconds timeout, PrinterWait wait,
                                                Clock& clock) {
  auto deadline = clock.Now() + timeout;
  while (!bytes.empty()) {
    ActOnPendingSignals();
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      // The deadline measures time without progress, not the whole step: a long step that trickles
      // out never fails as long as some bytes go out within each `timeout`.
      deadline = clock.Now() + timeout;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // A zero-byte write, EAGAIN or EWOULDBLOCK falls through to the wait below, as no room on the
    // descriptor.
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      return PrinterFailure::WriteFailed(errno);
    }
    // Checked before waiting, so a whole `timeout` with no byte written returns NoProgress rather
    // than waiting again.
    if (clock.Now() >= deadline) return PrinterFailure::NoProgress();
    if (wait == PrinterWait::kPoll) {
      pollfd room{fd, POLLOUT, 0};
      WaitUntil(clock, {&room, 1}, deadline);
    } else {
      SleepBriefly(clock, deadline);
    }
  }
  return std::nullopt;
}

void SleepBriefly(Clock& clock, Clock::Time deadline) {
  // Sleeps until the earlier of the deadline and 20 ms from now: a deadline 5 ms away gives a 5 ms
  // sleep.
  WaitUntil(clock, {}, std::min(deadline, clock.Now() + Clock::Time(kSleepSlice)));
}

void WriteWhole(int fd, std::int64_t offset, std::string_view bytes, std::string_view held_in) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    // A file held in the temporary folder fails as a folder that cannot hold the job, naming
    // `held_in`; any other file fails as a printer write.
    if (written < 0 && !held_in.empty()) RaiseNotHeld(errno, held_in);
    if (written < 0) RaisePrinterFailure(PrinterFailure::WriteFailed(errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
}

UniqueFd OpenUnlinkedTemporaryFile(const std::string& folder) {
  UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (fd.valid()) return fd;
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string name = folder + "/korvex-job-XXXXXX";
  fd.Reset(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.valid()) RaiseNotHeld(errno, folder);
  ::unlink(name.c_str());
  return fd;
}

void RaiseNotHeld(int error, std::string_view folder) {
  // Full covers the same no-room errno values that count as out of paper on a printer, yet the
  // error number comes from kNotHeld and so stays a device I/O error.
  const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
  throw DeviceError(ErrorNumberFor(PrinterFailure::NotHeld(error)),
                    "the temporary folder " + Quoted(folder) +
                        (full ? " is full" : " cannot be written (" + ErrnoText(error) + ")") +
                        ", so a print job could not be held there; set TMPDIR to another "
                        "folder");
}

}  // namespace korvex
