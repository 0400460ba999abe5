// WriteBehind: printed steps gathered for a destination that never blocks.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/wait.h"
#include "platform/printer/printer_faults.h"

namespace korvex {

// Steps held for a destination whose writes never wait (a regular file,
// /dev/null, a local document), written out together in large writes: once
// kWriteSize bytes are held, or kLongestHold after the oldest of them was
// taken, and whenever the device is flushed. The clock is read for the
// first step held and every kStepsPerLook steps after it (steps come
// microseconds apart; a clock read costs as much as laying out a line). Nothing is lost on a failed
// write: the bytes that did not go out stay held, first in line.
class WriteBehind {
 public:
  static constexpr std::size_t kWriteSize = 64 * 1024;
  static constexpr std::chrono::milliseconds kLongestHold{50};
  static constexpr int kStepsPerLook = 8;

  explicit WriteBehind(Clock& clock) : clock_(clock) {}

  // Holds a step's bytes. True when what is held is due to be written.
  bool Take(std::string_view bytes);
  bool empty() const { return held_.empty(); }
  std::size_t size() const { return held_.size(); }

  // Writes everything held to `fd`, retrying interrupted writes. On a
  // failure returns it and keeps the bytes that did not go out. Never waits
  // and never acts on signals, so it also serves at the end of the run.
  std::optional<PrinterFailure> WriteTo(int fd);
  // Forgets what is held.
  void Drop() { held_.clear(); }

 private:
  Clock& clock_;
  std::string held_;
  Clock::Time oldest_{};  // when the oldest held byte was taken
  int steps_since_look_ = 0;
};

}  // namespace korvex
