// The program's clock and its one wait: descriptors, a deadline and the signals.
#pragma once

#include <poll.h>

#include <chrono>
#include <span>

namespace korvex {

// The clock that every wait of the program runs on. It is handed to the
// keyboard, the speaker and the printer, so that tests can run a timeout
// without spending it.
class Clock {
 public:
  using Time = std::chrono::nanoseconds;  // since the clock's own epoch
  virtual ~Clock() = default;
  virtual Time Now() = 0;
  // Blocks until one of `fds` is ready (poll's revents set), a signal
  // interrupts, or `deadline` has come; never spins. `fds` may be empty.
  virtual void Block(std::span<pollfd> fds, Time deadline) = 0;
};

// A deadline that never comes: wait for a descriptor or a signal only.
inline constexpr Clock::Time kNoDeadline = Clock::Time::max();

// The host's monotonic clock, less the time the program spent stopped
// (Ctrl+Z), so that a stop never counts towards a deadline. Blocks in the
// kernel.
class SteadyClock final : public Clock {
 public:
  Time Now() override;
  void Block(std::span<pollfd> fds, Time deadline) override;
};

// How a wait ended.
enum class WaitEnd {
  kReady,     // a descriptor is ready: see its revents
  kDeadline,  // the deadline has come
  kSignal,    // a signal arrived and was acted on: look again
};

// The one wait of the program: until one of `fds` is ready or `deadline`
// has come on `clock`. The signal wake descriptor is watched beside them;
// what arrived is acted on before this returns (see ActOnPendingSignals:
// a termination signal ends the run by throwing ProgramEnd; the stop,
// resume and resize hooks run).
WaitEnd WaitUntil(Clock& clock, std::span<pollfd> fds, Clock::Time deadline);

// The same wait for the end of the run, when nothing may throw: signals
// that arrive wake it but stay recorded for later.
WaitEnd WaitUntilQuietly(Clock& clock, std::span<pollfd> fds, Clock::Time deadline) noexcept;

}  // namespace korvex
