// The one wait of the program, and the host's clock it runs on.
#include "platform/os/wait.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/os/signals.h"

namespace korvex {
namespace {

// Watches the signal wake descriptor beside `fds` while the clock blocks;
// true when a signal woke the wait (the wake descriptor is then drained).
bool BlockWithWake(Clock& clock, std::span<pollfd> fds, Clock::Time deadline) {
  std::vector<pollfd> all(fds.begin(), fds.end());
  const int wake = SignalWakeFd();
  if (wake >= 0) all.push_back({wake, POLLIN, 0});
  for (pollfd& fd : all) fd.revents = 0;
  clock.Block(all, deadline);
  std::copy_n(all.begin(), fds.size(), fds.begin());
  const bool woken = wake >= 0 && (all.back().revents & POLLIN) != 0;
  if (woken) DrainSignalWake();
  return woken;
}

WaitEnd HowItEnded(Clock& clock, std::span<const pollfd> fds, Clock::Time deadline) {
  const bool ready =
      std::any_of(fds.begin(), fds.end(), [](const pollfd& fd) { return fd.revents != 0; });
  if (ready) return WaitEnd::kReady;
  if (clock.Now() >= deadline) return WaitEnd::kDeadline;
  return WaitEnd::kSignal;
}

}  // namespace

Clock::Time SteadyClock::Now() {
  const auto host = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<Time>(host) - TimeSpentStopped();
}

void SteadyClock::Block(std::span<pollfd> fds, Time deadline) {
  const auto nfds = static_cast<nfds_t>(fds.size());
  if (deadline == kNoDeadline) {
    ::ppoll(fds.data(), nfds, nullptr, nullptr);
    return;
  }
  const Time left = std::max(deadline - Now(), Time::zero());
  const timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000),
                         static_cast<long>(left.count() % 1'000'000'000)};
  ::ppoll(fds.data(), nfds, &timeout, nullptr);
}

WaitEnd WaitUntil(Clock& clock, std::span<pollfd> fds, Clock::Time deadline) {
  BlockWithWake(clock, fds, deadline);
  ActOnPendingSignals();
  return HowItEnded(clock, fds, deadline);
}

WaitEnd WaitUntilQuietly(Clock& clock, std::span<pollfd> fds, Clock::Time deadline) noexcept {
  BlockWithWake(clock, fds, deadline);
  return HowItEnded(clock, fds, deadline);
}

}  // namespace korvex
