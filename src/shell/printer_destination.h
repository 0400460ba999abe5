// The printer destination that the KORVEX_PRINTER setting picks, and the printer timeout.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wait.h"
#include "platform/printer.h"
#include "platform/printer/printer_devices.h"

namespace korvex {

// The printer that an unset or empty KORVEX_PRINTER names.
inline constexpr std::string_view kDefaultPrinter = "/dev/lp0";

// The printer when none is named, chosen at each job's first step:
// `device_path` (/dev/lp0) when it exists, else the spooler's default
// destination when it has one, else a device unavailable (68).
std::unique_ptr<PrinterDevice> MakeDefaultPrinter(std::string device_path,
                                                  std::chrono::milliseconds timeout,
                                                  const char* format_setting, Clock& clock,
                                                  std::vector<std::string> data_files = {});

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
