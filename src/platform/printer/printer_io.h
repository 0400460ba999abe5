// Timed writes to printer descriptors, and whole writes to files.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/unique_fd.h"
#include "platform/os/wait.h"
#include "platform/printer/printer_faults.h"

namespace korvex {

// How a write that cannot go on waits: by polling the descriptor for room
// (pipes, FIFOs), or by short sleeps between tries (printer devices; the
// parallel port driver cannot be polled).
enum class PrinterWait { kPoll, kSleep };

// Writes every byte to the non-blocking descriptor `fd`. Returns nothing
// when all went out, otherwise a failed write (its errno) or no progress,
// when no byte went out for `timeout` on `clock`. EINTR is retried; a write
// to a pipe without a reader gives EPIPE, as SIGPIPE is ignored where the
// program's signal handlers are installed (os/signals.h). Signals
// are acted on while it waits (a termination signal ends the run).
std::optional<PrinterFailure> WriteWithDeadline(int fd, std::string_view bytes,
                                                std::chrono::milliseconds timeout, PrinterWait wait,
                                                Clock& clock);

// Writes all of `bytes` to the file `fd` at `offset`; raises DeviceError as
// a file write fails (a full disk gives 27). A failed write leaves what
// follows `offset` undefined, so a retry writes the same bytes at the same
// place. A file held in the temporary folder `held_in` (not ""), rather
// than printed on, fails as RaiseNotHeld says.
void WriteWhole(int fd, std::int64_t offset, std::string_view bytes, std::string_view held_in = {});

// The temporary file in `folder` that a job or its document is kept in:
// opened unlinked, so nothing is left behind whatever happens. Raises
// as RaiseNotHeld when it cannot be made.
UniqueFd OpenUnlinkedTemporaryFile(const std::string& folder);

// Raises the failure (errno `error`) of the temporary folder `folder` to
// hold a job: a device I/O error, not the printer's paper or fault, with a
// note naming the folder for after the run.
[[noreturn]] void RaiseNotHeld(int error, std::string_view folder);

// Sleeps a short while, at most until `deadline`, waking early for a
// signal and acting on it.
void SleepBriefly(Clock& clock, Clock::Time deadline);

}  // namespace korvex
