// The table of host conditions and the error numbers they raise.
#include "platform/printer/printer_faults.h"

#include <linux/lp.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/error_numbers.h"
#include "platform/error_trap.h"

namespace korvex {
namespace {

// sh's exit statuses for a command it found but could not execute, and for
// a command it could not find.
constexpr int kShellCannotExecute = 126;
constexpr int kShellNotFound = 127;

bool MeansUnavailable(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return true;
    default:
      return false;
  }
}

bool PaperOut(int status) { return (status & LP_POUTPA) != 0; }
// Selected is active high, the error line active low.
bool OffLineOrFault(int status) { return (status & LP_PSELECD) == 0 || (status & LP_PERRORP) == 0; }

int OpenFailure(int error, bool fifo) {
  if (error == ENXIO && fifo) return kDeviceFault;
  if (error == ENOSPC) return kOutOfPaper;
  if (error == EBUSY) return kDeviceTimeout;
  if (MeansUnavailable(error)) return kDeviceUnavailable;
  return kDeviceIoError;
}

int WriteFailure(int error, PrinterStatus status) {
  switch (error) {
    case EIO:
      if (status && PaperOut(*status)) return kOutOfPaper;
      if (status && OffLineOrFault(*status)) return kDeviceFault;
      return kDeviceIoError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kOutOfPaper;
    case EPIPE:
      return kDeviceFault;
    case ENODEV:
      return kDeviceUnavailable;
    default:
      return kDeviceIoError;
  }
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
  }
  return kDeviceIoError;
}

bool CommandSucceeded(int wait_status) {
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
}

void RaisePrinterFailure(const PrinterFailure& failure) { RaiseError(ErrorNumberFor(failure)); }

}  // namespace korvex
