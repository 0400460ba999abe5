// The printer destinations: path, spooler command, and the setting that picks one.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wait.h"
#include "platform/printer.h"

namespace korvex {

// A printer device node, a FIFO or a regular file, told apart when it is
// opened. A regular file is appended to, and created (mode 0644 less the
// umask) when it is missing, except under /dev (decided from the resolved
// path), where a missing path is a printer that is not there. The
// program's own terminal and the `data_files` it reads, under any name,
// are refused. Its waits run on `clock`.
std::unique_ptr<PrinterDevice> MakePathPrinter(std::string path, std::chrono::milliseconds timeout,
                                               Clock& clock,
                                               std::vector<std::string> data_files = {});

// A spooler command run by /bin/sh -c, one run per print job: the job's
// bytes go to its standard input, and releasing the job waits for it to
// take them all and finish. It runs in a session of its own, without a
// controlling terminal, and its output goes to /dev/null, so it cannot
// disturb the screen. A command the program gives up on is ended with its
// whole process group. Its waits run on `clock`.
std::unique_ptr<PrinterDevice> MakeCommandPrinter(std::string command,
                                                  std::chrono::milliseconds timeout, Clock& clock);

// The printer that an unset or empty KORVEX_PRINTER names.
inline constexpr std::string_view kDefaultPrinter = "/dev/lp0";

// A print spooler queue, through libcups; "" for the spooler's default
// destination. `format_setting` is KORVEX_CUPS_FORMAT ("pdf" or "raw"; any
// other value or none: raw for a raw queue, PDF for the others). Its waits
// run on `clock`.
std::unique_ptr<PrinterDevice> MakeSpoolerPrinter(std::string queue,
                                                  std::chrono::milliseconds timeout,
                                                  const char* format_setting, Clock& clock);

// The printer when none is named, chosen at each job's first step:
// `device_path` (/dev/lp0) when it exists, else the spooler's default
// destination when it has one, else a device unavailable (68).
std::unique_ptr<PrinterDevice> MakeDefaultPrinter(std::string device_path,
                                                  std::chrono::milliseconds timeout,
                                                  const char* format_setting, Clock& clock,
                                                  std::vector<std::string> data_files = {});

// How long a printer step may go without progress before it fails with a
// device timeout.
inline constexpr std::chrono::milliseconds kPrinterTimeout{30000};

// The timeout that the KORVEX_PRINTER_TIMEOUT setting asks for: a number of
// seconds (fractions allowed) that can only shorten kPrinterTimeout. Unset,
// empty, malformed or non-positive settings leave it as it is.
std::chrono::milliseconds PrinterTimeout(const char* setting);

// The printer device named by the KORVEX_PRINTER setting: unset or empty
// for /dev/lp0 or else the spooler's default destination, "cups:QUEUE" for
// a spooler queue ("cups:" for its default destination), "|command" for a
// spooler command run by /bin/sh, a path ending in ".pdf" (any case) for a
// PDF file per job, another path for a device, FIFO or file. Nothing is
// opened until the first write. The printer's waits run on `clock`; the
// timeout comes from KORVEX_PRINTER_TIMEOUT unless it is given, a spooler
// job's format from KORVEX_CUPS_FORMAT. A PDF destination chooses its font
// and paper here and throws std::runtime_error when it cannot. A path never
// prints on one of `data_files`.
std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting, Clock& clock,
                                                      std::vector<std::string> data_files = {});
std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting,
                                                      std::chrono::milliseconds timeout,
                                                      Clock& clock,
                                                      std::vector<std::string> data_files = {});

}  // namespace korvex
