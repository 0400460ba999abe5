// The printer destination that the KORVEX_PRINTER setting picks, made as the settings say.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wait.h"
#include "platform/password_asker.h"
#include "platform/pdf/pdf_printer.h"
#include "platform/printer.h"
#include "platform/printer/printer_devices.h"
#include "platform/spooler/spooler_printer.h"

namespace korvex {

struct Program;

// The login panel as the destinations' password asker. Nothing is asked
// while no program screen is attached (before the screen is taken and
// after it is handed back): a login wanted then is refused.
class LoginPanelAsker final : public PasswordAsker {
 public:
  void Attach(Program* program) { program_ = program; }
  bool AskPassword(const LoginQuestion& question, std::string& password) override;

 private:
  Program* program_ = nullptr;
};

// The printer that an unset or empty KORVEX_PRINTER names.
inline constexpr std::string_view kDefaultPrinter = "/dev/lp0";

// The printer when none is named, chosen at each job's first step:
// `device_path` (/dev/lp0) when it exists, else the spooler's default
// destination when it has one, else a device unavailable (68).
std::unique_ptr<PrinterDevice> MakeDefaultPrinter(std::string device_path,
                                                  std::chrono::milliseconds timeout,
                                                  SpoolSetup setup, Clock& clock,
                                                  std::vector<std::string> data_files = {});

// What every destination is made with, chosen once at start-up.
struct DestinationSetup {
  std::chrono::milliseconds timeout = kPrinterTimeout;
  // A spooler's jobs, and the font, paper and metadata of a PDF file's
  // (where a null font is the default font).
  SpoolSetup spool;
  // The files the program reads, which a path never prints on.
  std::vector<std::string> data_files;
};

// The printer device named by the KORVEX_PRINTER setting: unset or empty
// for /dev/lp0 or else the spooler's default destination, "cups:QUEUE" for
// a spooler queue ("cups:" for its default destination, the scheme in any
// case; "cups:QUEUE/INSTANCE" for an instance), "|command" for a spooler
// command run by /bin/sh, "ipp://HOST[:PORT]/PATH" or "ipps://..." (scheme
// in any case) for a network printer over IPP, a path ending in ".pdf" (any
// case) for a PDF file per job, another path for a device, FIFO or file.
// Nothing is opened until the first write. The printer's waits run on
// `clock`. A PDF file without a font in `setup` finds the default font here
// and throws std::runtime_error when it cannot.
std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting,
                                                      const DestinationSetup& setup, Clock& clock);

}  // namespace korvex
