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
// | out; a full disk under a file); the device status shows paper out    | 27 Out of paper        |
// | EIO while the device status shows off line (not selected) or a fault;|                        |
// | EPIPE: the printer, the FIFO's reader or the spooler command went    |                        |
// | away; a FIFO that nobody reads (ENXIO when it is opened)             | 25 Device fault        |
// | a step that makes no progress for the timeout (30 s, or              |                        |
// | KORVEX_PRINTER_TIMEOUT): busy printer, EAGAIN, a blocked pipe, a     |                        |
// | device held by another program (EBUSY at open), a spooler command    |                        |
// | that does not finish when the job is released                        | 24 Device timeout      |
// | the destination cannot be opened: ENOENT, ENODEV, ENXIO on a device  |                        |
// | node, ENOTDIR, ELOOP, ENAMETOOLONG, EACCES, EPERM, EROFS, EISDIR; a  |                        |
// | missing path under /dev; not a device, FIFO or regular file; a      |                        |
// | device that disappears during a job (ENODEV); a spooler command that |                        |
// | cannot be run (no /bin/sh, an empty command, sh exit status 126/127) | 68 Device unavailable  |
// | anything else: EIO with a clean or unreadable status, a spooler      |                        |
// | command that exits unsuccessfully or is killed                       | 57 Device I/O error    |
//
// When a printer device times out, its status decides first: paper out
// gives 27 and off line or a fault gives 25 (a USB printer that runs out of
// paper keeps refusing data without an error), otherwise 24.

// Our own errno-like code for "no byte went out for the whole timeout".
inline constexpr int kNoProgress = -1;

// The status byte of a printer device (LPGETSTATUS), when it could be read.
using PrinterStatus = std::optional<int>;

// A failed open of a path destination. `fifo` is true when the path names
// a FIFO (ENXIO then means nobody reads it).
int PrinterOpenFailure(int error, bool fifo);

// A failed write (or close) of a FIFO, a regular file or a spooler pipe.
int PrinterWriteFailure(int error);

// A failed write (or close) of a printer device; `status` is consulted for
// EIO and for no progress.
int PrinterDeviceFailure(int error, PrinterStatus status);

// The end of a spooler command, as waitpid reports it: 0 when it succeeded,
// otherwise its error number.
int SpoolerExitFailure(int wait_status);

// The error number for a spooler command that stopped reading its input
// (EPIPE): its own failure when it has already ended unsuccessfully,
// otherwise a device fault. `wait_status` is empty while it still runs.
int SpoolerGoneFailure(std::optional<int> wait_status);

}  // namespace korvex
