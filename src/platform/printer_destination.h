#pragma once

#include <memory>
#include <string_view>

#include "platform/printer.h"

namespace korvex {

// The printer device named by the KORVEX_PRINTER setting: unset or empty
// for /dev/lp0, a path for a device, FIFO or file, "|command" for a spooler
// command run by /bin/sh. Nothing is opened until the first write.
std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting);

}  // namespace korvex
