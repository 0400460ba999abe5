// Choosing the printer device from KORVEX_PRINTER, and the printer timeout.
#include "platform/printer/printer_destination.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "platform/printer/pdf_printer.h"

namespace korvex {

std::chrono::milliseconds PrinterTimeout(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kPrinterTimeout;
  char* end = nullptr;
  const double seconds = std::strtod(setting, &end);
  // strtod must take the whole text, so "2.5s", "0", "-1", "inf" and "nan" all fall back to
  // kPrinterTimeout.
  if (*end != '\0' || !std::isfinite(seconds) || seconds <= 0) return kPrinterTimeout;
  const double limit = std::chrono::duration<double>(kPrinterTimeout).count();
  // The value is capped at kPrinterTimeout and rounded up to whole milliseconds. "45" gives 30000
  // ms, and "0.0001" gives 0.1 ms, which rounds up to 1 ms, so a positive setting never yields
  // zero.
  const double milliseconds = std::ceil(std::min(seconds, limit) * 1000);
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(milliseconds));
}

std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting,
                                                      std::chrono::milliseconds timeout,
                                                      Clock& clock,
                                                      std::vector<std::string> data_files) {
  // The '|' test comes first, so "|print.pdf" runs a command rather than making a PDF. The command
  // is what follows the bar.
  if (setting.starts_with('|')) {
    return MakeCommandPrinter(std::string(setting.substr(1)), timeout, clock);
  }
  if (NamesPdfFile(setting)) return MakePdfPrinter(std::string(setting), PdfSetupFromEnvironment());
  return MakePathPrinter(std::string(setting.empty() ? kDefaultPrinter : setting), timeout, clock,
                         std::move(data_files));
}

std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting, Clock& clock,
                                                      std::vector<std::string> data_files) {
  // KORVEX_PRINTER_TIMEOUT is read again on each call to this overload.
  return MakePrinterDestination(setting, PrinterTimeout(ReadSetting("KORVEX_PRINTER_TIMEOUT")),
                                clock, std::move(data_files));
}

}  // namespace korvex
