// The spooler's destinations and their instances, asked of the spooler through libcups.
#include "platform/spooler/spooler_destinations.h"

#include <cups/cups.h>

#include <cstdlib>

#include "platform/spooler/cups_login.h"

namespace korvex {
namespace {

constexpr std::string_view kSpoolerScheme = "cups:";

// True for a destination that libcups found on the network itself rather
// than on the spooler.
bool FoundOnNetwork(const cups_dest_t& dest) {
  const char* type = cupsGetOption("printer-type", dest.num_options, dest.options);
  if (type == nullptr) return false;
  const unsigned long bits = std::strtoul(type, nullptr, 10);
  return (bits & CUPS_PRINTER_DISCOVERED) != 0;
}

ListedPrinter Listed(const cups_dest_t& dest) {
  ListedPrinter printer;
  printer.destination = std::string(kSpoolerScheme) + dest.name;
  if (dest.instance != nullptr) printer.destination += std::string("/") + dest.instance;
  const char* model = cupsGetOption("printer-make-and-model", dest.num_options, dest.options);
  if (model != nullptr) printer.make_and_model = model;
  return printer;
}

}  // namespace

std::optional<std::vector<ListedPrinter>> ListSpoolerDestinations(
    std::chrono::milliseconds timeout) {
  // The listing never asks for a password: libcups's own prompt would take
  // the terminal from a thread that may be left behind.
  RefuseCupsLogins();  // this thread's own setting
  const int milliseconds = static_cast<int>(timeout.count());
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              milliseconds, nullptr);
  if (http == nullptr) return std::nullopt;
  httpSetTimeout(http, std::chrono::duration<double>(timeout).count(), nullptr, nullptr);
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http, &dests);
  // No destination and a failed request: the spooler did not answer.
  const bool answered = count > 0 || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ||
                        cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
  std::vector<ListedPrinter> printers;
  for (int i = 0; i < count; ++i) {
    if (!FoundOnNetwork(dests[i])) printers.push_back(Listed(dests[i]));
  }
  cupsFreeDests(count, dests);
  httpClose(http);
  if (!answered) return std::nullopt;
  return printers;
}

}  // namespace korvex
