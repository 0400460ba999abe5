// FakeClock: a clock for tests on which timeouts pass without being spent.
#pragma once

#include <poll.h>

#include <span>
#include <vector>

#include "platform/os/wait.h"

namespace korvex {

// Time moves only when a test sets it or a wait blocks. A blocking wait
// looks once at its descriptors, without waiting; when none is ready it
// jumps to its deadline at once. Use it where nothing outside will happen
// during the wait (a pipe nobody reads, a command that never ends).
class FakeClock : public Clock {
 public:
  Time Now() override { return now; }
  void Block(std::span<pollfd> fds, Time deadline) override {
    waits.push_back(deadline - now);
    if (::poll(fds.data(), static_cast<nfds_t>(fds.size()), 0) > 0) return;
    if (deadline > now && deadline != kNoDeadline) now = deadline;
  }

  Time now{1'000'000'000};
  std::vector<Time> waits;  // how far each blocking wait looked ahead
};

}  // namespace korvex
