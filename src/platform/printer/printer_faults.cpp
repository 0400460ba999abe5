// The table of host conditions and the error numbers they raise.
#include "platform/printer/printer_faults.h"

#include <linux/lp.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <string>

#include "platform/error_numbers.h"
#include "platform/error_trap.h"

namespace korvex {
namespace {

// sh's exit statuses for a command it found but could not execute, and for
// a command it could not find.
constexpr int kShellCannotExecute = 126;
constexpr int kShellNotFound = 127;

// What a failed open or write of the destination raises, by errno. An
// errno that is not listed raises a device I/O error (57); EIO on a write is
// decided by the printer's status (WriteFailure).
struct ErrnoFault {
  int error;
  int number;
};

constexpr ErrnoFault kOpenFaults[] = {
    {ENOSPC, kOutOfPaper},        {EBUSY, kDeviceTimeout},
    {ENOENT, kDeviceUnavailable}, {ENODEV, kDeviceUnavailable},
    {ENXIO, kDeviceUnavailable},  {ENOTDIR, kDeviceUnavailable},
    {ELOOP, kDeviceUnavailable},  {ENAMETOOLONG, kDeviceUnavailable},
    {EACCES, kDeviceUnavailable}, {EPERM, kDeviceUnavailable},
    {EROFS, kDeviceUnavailable},  {EISDIR, kDeviceUnavailable},
};

constexpr ErrnoFault kWriteFaults[] = {
    // No room: paper out as the lp and usblp drivers report it, a full
    // disk, a disk quota used up, a file at its size limit (ulimit -f).
    {ENOSPC, kOutOfPaper},
    {EDQUOT, kOutOfPaper},
    {EFBIG, kOutOfPaper},
    // The printer, the FIFO's reader or the spooler command went away.
    {EPIPE, kDeviceFault},
    // A device that disappeared during the job.
    {ENODEV, kDeviceUnavailable},
};

// A finished file (a PDF job) that cannot be given its name: its folder
// gone, renamed or made read-only is a printer gone off line, which the
// user can put right and retry; a full disk is out of paper as for a write.
constexpr ErrnoFault kNamingFaults[] = {
    {ENOENT, kDeviceFault}, {ENOTDIR, kDeviceFault}, {EACCES, kDeviceFault}, {EPERM, kDeviceFault},
    {EROFS, kDeviceFault},  {ENOSPC, kOutOfPaper},   {EDQUOT, kOutOfPaper},  {EFBIG, kOutOfPaper},
};

int Lookup(std::span<const ErrnoFault> table, int error) {
  for (const ErrnoFault& fault : table) {
    if (fault.error == error) return fault.number;
  }
  return kDeviceIoError;
}

bool PaperOut(int status) { return (status & LP_POUTPA) != 0; }
// Selected is active high, the error line active low.
bool OffLineOrFault(int status) { return (status & LP_PSELECD) == 0 || (status & LP_PERRORP) == 0; }

// A FIFO that nobody reads cannot be opened for writing (ENXIO): the
// reader went away, as a printer does.
int OpenFailure(int error, bool fifo) {
  if (error == ENXIO && fifo) return kDeviceFault;
  return Lookup(kOpenFaults, error);
}

int WriteFailure(int error, PrinterStatus status) {
  if (error != EIO) return Lookup(kWriteFaults, error);
  if (status && PaperOut(*status)) return kOutOfPaper;
  if (status && OffLineOrFault(*status)) return kDeviceFault;
  return kDeviceIoError;
}

int NoProgress(PrinterStatus status) {
  if (status && PaperOut(*status)) return kOutOfPaper;
  if (status && OffLineOrFault(*status)) return kDeviceFault;
  return kDeviceTimeout;
}

int CommandFailure(int wait_status) {
  if (WIFEXITED(wait_status)) {
    const int code = WEXITSTATUS(wait_status);
    if (code == kShellCannotExecute || code == kShellNotFound) return kDeviceUnavailable;
  }
  return kDeviceIoError;
}

// A command that stopped reading has usually ended: its own failure when it
// ended unsuccessfully, otherwise the printer went away.
int CommandStopped(std::optional<int> wait_status) {
  if (!wait_status || CommandSucceeded(*wait_status)) return kDeviceFault;
  return CommandFailure(*wait_status);
}

}  // namespace

int ErrorNumberFor(const PrinterFailure& failure) {
  using Condition = PrinterFailure::Condition;
  switch (failure.condition) {
    case Condition::kOpenFailed:
      return OpenFailure(failure.error, failure.fifo);
    case Condition::kWriteFailed:
      return WriteFailure(failure.error, failure.status);
    case Condition::kNoProgress:
      return NoProgress(failure.status);
    case Condition::kUnusable:
      return kDeviceUnavailable;
    case Condition::kCommandFailed:
      return CommandFailure(failure.wait_status.value_or(0));
    case Condition::kCommandStopped:
      return CommandStopped(failure.wait_status);
    case Condition::kNotNamed:
      return Lookup(kNamingFaults, failure.error);
    case Condition::kNotHeld:
      // Not the printer's fault, whatever the errno: a full temporary
      // folder is no printer out of paper.
      return kDeviceIoError;
  }
  return kDeviceIoError;
}

bool CommandSucceeded(int wait_status) {
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
}

namespace {

// What a failure says of itself: the system's error text where there is
// one.
std::string FailureText(const PrinterFailure& failure) {
  using Condition = PrinterFailure::Condition;
  switch (failure.condition) {
    case Condition::kOpenFailed:
    case Condition::kWriteFailed:
    case Condition::kNotNamed:
    case Condition::kNotHeld:
      return failure.error != 0 ? std::strerror(failure.error) : "";
    case Condition::kNoProgress:
      return "no byte went out within the printer timeout";
    case Condition::kUnusable:
      return "nothing to print on";
    case Condition::kCommandFailed:
      return "the command failed";
    case Condition::kCommandStopped:
      return "the command stopped reading the job";
  }
  return {};
}

}  // namespace

void RaisePrinterFailure(const PrinterFailure& failure) {
  RaiseError(ErrorNumberFor(failure), FailureText(failure));
}

}  // namespace korvex
