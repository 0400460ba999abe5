// The error numbers that file and printer failures raise.
#pragma once

namespace korvex {

// The error numbers that file and printer failures raise. Handlers and
// error screens compare them with the number the trap reports, and the
// error-name table is indexed by them.
enum ErrorNumber : int {
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

}  // namespace korvex
