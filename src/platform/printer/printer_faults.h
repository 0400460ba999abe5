// How the printer's host conditions become error numbers.
#pragma once

#include <optional>

namespace korvex {

// How the printer's host conditions become error numbers: ErrorNumberFor,
// over the tables of errno values in printer_faults.cpp, is the one place
// that decides it. The manual page (man/korvex.1, PRINTER ERRORS) gives the
// same table to the user; a test holds the two together.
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
    kNotNamed,        // a finished file could not be given its name (`error`)
    kNotHeld,         // the temporary folder could not hold the job (`error`)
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
  static PrinterFailure NotNamed(int error) { return {Condition::kNotNamed, error, false, {}, {}}; }
  static PrinterFailure NotHeld(int error) { return {Condition::kNotHeld, error, false, {}, {}}; }
};

// The error number of a failure: the table above.
int ErrorNumberFor(const PrinterFailure& failure);

// True when a spooler command's wait status (as waitpid reports it) says it
// succeeded.
bool CommandSucceeded(int wait_status);

// Raises the failure's error number through the armed handler.
[[noreturn]] void RaisePrinterFailure(const PrinterFailure& failure);

}  // namespace korvex
