#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "platform/printer.h"

namespace korvex {

// How long a printer step may go without progress before it fails with a
// device timeout.
inline constexpr std::chrono::milliseconds kPrinterTimeout{30000};

// The timeout that the KORVEX_PRINTER_TIMEOUT setting asks for: a number of
// seconds (fractions allowed) that can only shorten kPrinterTimeout. Unset,
// empty, malformed or non-positive settings leave it as it is.
std::chrono::milliseconds PrinterTimeout(const char* setting);

// The printer device named by the KORVEX_PRINTER setting: unset or empty
// for /dev/lp0, a path for a device, FIFO or file, "|command" for a spooler
// command run by /bin/sh. Nothing is opened until the first write. The
// timeout comes from KORVEX_PRINTER_TIMEOUT.
std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting);
std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting,
                                                      std::chrono::milliseconds timeout);

}  // namespace korvex
