// Gathering printed steps and writing them out in large writes.
#include "platform/printer/write_behind.h"

#include <unistd.h>

#include <cerrno>

namespace korvex {

bool WriteBehind::Take(std::string_view bytes) {
  if (held_.empty()) {
    if (held_.capacity() < kWriteSize) held_.reserve(kWriteSize + kWriteSize / 4);
    oldest_ = clock_.Now();
    steps_since_look_ = 0;
  }
  held_.append(bytes);
  if (held_.size() >= kWriteSize) return true;
  if (++steps_since_look_ < kStepsPerLook) return false;
  steps_since_look_ = 0;
  return clock_.Now() - oldest_ >= kLongestHold;
}

std::optional<PrinterFailure> WriteBehind::WriteTo(int fd) {
  std::size_t sent = 0;
  while (sent < held_.size()) {
    const ssize_t written = ::write(fd, held_.data() + sent, held_.size() - sent);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing without an error is a full device.
    const int error = written < 0 ? errno : ENOSPC;
    held_.erase(0, sent);
    return PrinterFailure::WriteFailed(error);
  }
  held_.clear();
  return std::nullopt;
}

}  // namespace korvex
