// The table of host conditions and the error numbers they raise.
#include "platform/printer/printer_faults.h"

#include <linux/lp.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/error_numbers.h"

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

}  // namespace

int PrinterOpenFailure(int error, bool fifo) {
  if (error == ENXIO && fifo) return kDeviceFault;
  if (error == ENOSPC) return kOutOfPaper;
  if (error == EBUSY) return kDeviceTimeout;
  if (MeansUnavailable(error)) return kDeviceUnavailable;
  return kDeviceIoError;
}

int PrinterWriteFailure(int error) {
  switch (error) {
    case kNoProgress:
      return kDeviceTimeout;
    case ENOSPC:
      return kOutOfPaper;
    case EPIPE:
      return kDeviceFault;
    case ENODEV:
      return kDeviceUnavailable;
    default:
      return kDeviceIoError;
  }
}

int PrinterDeviceFailure(int error, PrinterStatus status) {
  if (error == EIO) {
    if (!status) return kDeviceIoError;
    if (PaperOut(*status)) return kOutOfPaper;
    if (OffLineOrFault(*status)) return kDeviceFault;
    return kDeviceIoError;
  }
  if (error == kNoProgress && status) {
    if (PaperOut(*status)) return kOutOfPaper;
    if (OffLineOrFault(*status)) return kDeviceFault;
  }
  return PrinterWriteFailure(error);
}

int SpoolerExitFailure(int wait_status) {
  if (WIFEXITED(wait_status)) {
    const int code = WEXITSTATUS(wait_status);
    if (code == 0) return 0;
    if (code == kShellCannotExecute || code == kShellNotFound) return kDeviceUnavailable;
  }
  return kDeviceIoError;
}

int SpoolerGoneFailure(std::optional<int> wait_status) {
  if (!wait_status) return kDeviceFault;
  const int failure = SpoolerExitFailure(*wait_status);
  return failure == 0 ? kDeviceFault : failure;
}

}  // namespace korvex
