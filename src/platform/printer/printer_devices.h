// The printer devices on the machine: a path (device, FIFO or file) and a spooler command.
#pragma once

#include <chrono>
#include <memory>
#include <string>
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
// whole process group. A copy of the job is kept in `temporary_folder`,
// so that a command started again for a retry gets the whole job. Its
// waits run on `clock`.
std::unique_ptr<PrinterDevice> MakeCommandPrinter(std::string command,
                                                  std::chrono::milliseconds timeout,
                                                  std::string temporary_folder, Clock& clock);

// How long a printer step may go without progress before it fails with a
// device timeout.
inline constexpr std::chrono::milliseconds kPrinterTimeout{30000};

}  // namespace korvex
