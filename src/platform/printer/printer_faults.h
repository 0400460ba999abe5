// How the printer's host conditions become error numbers.
#pragma once

#include <optional>

namespace korvex {

// How the printer's host conditions become error numbers. This is the one
// place that decides it; README.md ("Printer errors") shows the same table.
//
// | host condition                                                       | number                 |
// |----------------------------------------------------------------------|------------------------|
// | a write fails with ENOSPC (how the lp and usblp drivers report paper |                        |
// | out; a full disk under a file), EDQUOT (a file over its owner's disk |                        |
// | quota: no room, as on a full disk) or EFBIG (a file that reached the |                        |
// | file-size limit, ulimit -f: no room, as on a full disk); the device  |                        |
// | status shows paper out                                               | 27 Out of paper        |
// | EIO while the device status shows off line (not selected) or a fault;|                        |
// | EPIPE: the printer, the FIFO's reader or the spooler command went    |                        |
// | away; a FIFO that nobody reads (ENXIO when it is opened); a spooler  |                        |
// | command that ends successfully with part of the job left unread      | 25 Device fault        |
// | a step that makes no progress for the timeout (30 s, or              |                        |
// | KORVEX_PRINTER_TIMEOUT): busy printer, EAGAIN, a blocked pipe, a     |                        |
// | device held by another program (EBUSY at open), a spooler command    |                        |
// | that does not finish when the job is released                        | 24 Device timeout      |
// | the destination cannot be opened: ENOENT, ENODEV, ENXIO on a device  |                        |
// | node, ENOTDIR, ELOOP, ENAMETOOLONG, EACCES, EPERM, EROFS, EISDIR; a  |                        |
// | missing path under /dev (after resolving links, . and ..); not a     |                        |
// | device, FIFO or regular file; MANUAL.DAT or ERRORS.DAT under any     |                        |
// | name; the program's own terminal; a device that disappears during a |                        |
// | job (ENODEV); a spooler command that cannot be run (no /bin/sh, an   |                        |
// | empty command, sh exit status 126/127)                               | 68 Device unavailable  |
// | anything else: EIO with a clean or unreadable status, a spooler      |                        |
// | command that exits unsuccessfully or is killed                       | 57 Device I/O error    |
//
// When a printer device times out, its status decides first: paper out
// gives 27 and off line or a fault gives 25 (a USB printer that runs out of
// paper keeps refusing data without an error), otherwise 24.

// The status byte of a printer device (LPGETSTATUS), when it could be read.
using PrinterStatus = std::optional<int>;

// A failed printer step as the host reported it: the one way the printer
// code carries a failure until it is raised as an error number.
struct PrinterFailure {
  enum class Condition {
    kOpenFailed,      // opening the path failed with `error`
    kWriteFailed,     // a write or the closing of the destination failed with `error`
    kNoProgress,      // no byte went out for the whole timeout
    kUnusable,        // not something to print on, or a command that cannot be started
    kCommandFailed,   // the spooler command ended unsuccessfully (`wait_status`)
    kCommandStopped,  // the spooler command stopped reading its input
  };

  Condition condition;
  int error = 0;                   // errno of kOpenFailed and kWriteFailed
  bool fifo = false;               // kOpenFailed: the path names a FIFO
  PrinterStatus status;            // a printer device's status, when it was read
  std::optional<int> wait_status;  // how the command ended; empty while it runs

  static PrinterFailure OpenFailed(int error, bool fifo) {
    return {Condition::kOpenFailed, error, fifo, {}, {}};
  }
  static PrinterFailure WriteFailed(int error) {
    return {Condition::kWriteFailed, error, false, {}, {}};
  }
  static PrinterFailure NoProgress() { return {Condition::kNoProgress, 0, false, {}, {}}; }
  static PrinterFailure Unusable() { return {Condition::kUnusable, 0, false, {}, {}}; }
  static PrinterFailure CommandFailed(int wait_status) {
    return {Condition::kCommandFailed, 0, false, {}, wait_status};
  }
  static PrinterFailure CommandStopped(std::optional<int> wait_status) {
    return {Condition::kCommandStopped, 0, false, {}, wait_status};
  }
};

// The error number of a failure: the table above.
int ErrorNumberFor(const PrinterFailure& failure);

// True when a spooler command's wait status (as waitpid reports it) says it
// succeeded.
bool CommandSucceeded(int wait_status);

// Raises the failure's error number through the armed handler.
[[noreturn]] void RaisePrinterFailure(const PrinterFailure& failure);

}  // namespace korvex
