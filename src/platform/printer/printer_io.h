// Timed writes to printer descriptors.
#pragma once

#include <chrono>
#include <string_view>

namespace korvex {

using PrinterClock = std::chrono::steady_clock;

// How a write that cannot go on waits: by polling the descriptor for room
// (pipes, FIFOs), or by short sleeps between tries (printer devices; the
// parallel port driver cannot be polled).
enum class PrinterWait { kPoll, kSleep };

// Writes every byte to the non-blocking descriptor `fd`. Returns 0, the
// errno of a failed write, or kNoProgress when no byte went out for
// `timeout`. EINTR is retried; a write to a pipe without a reader gives
// EPIPE and never raises SIGPIPE. A termination signal ends the run while
// it waits.
int WriteWithDeadline(int fd, std::string_view bytes, std::chrono::milliseconds timeout,
                      PrinterWait wait);

// Sleeps a short while, at most until `deadline`, waking early for a
// signal; ends the run on a termination signal.
void SleepBriefly(PrinterClock::time_point deadline);

}  // namespace korvex
