#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/printer.h"

namespace korvex {

// A printer device node, a FIFO or a regular file, told apart when it is
// opened. A regular file is appended to, and created (mode 0644 less the
// umask) when it is missing, except under /dev, where a missing path is a
// printer that is not there.
std::unique_ptr<PrinterDevice> MakePathPrinter(std::string path, std::chrono::milliseconds timeout);

// A spooler command run by /bin/sh -c, one run per print job: the job's
// bytes go to its standard input, and releasing the job waits for it to
// finish. Its output goes to /dev/null so it cannot disturb the screen.
std::unique_ptr<PrinterDevice> MakeCommandPrinter(std::string command,
                                                  std::chrono::milliseconds timeout);

}  // namespace korvex
