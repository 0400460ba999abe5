// DNS-SD browsing for IPP printers through libcups, and each one's address.
#include "platform/ipp/ipp_discovery.h"

#include <cups/cups.h>

#include <array>
#include <memory>
#include <string>

namespace korvex {
namespace {

// A socket path that no spooler can have: /dev/null is no folder.
constexpr const char* kNoSpooler = "/dev/null/no-spooler";

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

// Keeps a copy of each printer the browsing reports.
int KeepFound(void* kept, unsigned flags, cups_dest_t* dest) {
  if ((flags & (CUPS_DEST_FLAGS_REMOVED | CUPS_DEST_FLAGS_ERROR)) != 0) return 1;
  cups_dest_t* copy = nullptr;
  if (cupsCopyDest(dest, 0, &copy) == 1 && copy != nullptr) {
    static_cast<std::vector<Dest>*>(kept)->emplace_back(copy);
  }
  return 1;
}

// "ipp" or "ipps", from the address DNS-SD gives ("ipps://NAME._ipps._tcp.local/").
std::string SchemeOf(const cups_dest_t& dest) {
  const char* uri = cupsGetOption("device-uri", dest.num_options, dest.options);
  const std::string_view text = uri != nullptr ? uri : "";
  return text.starts_with("ipps:") ? "ipps" : "ipp";
}

// The printer's address as KORVEX_PRINTER takes it, found by reaching it;
// empty when it cannot be reached within `reach`.
std::string AddressOf(cups_dest_t& dest, std::chrono::milliseconds reach) {
  std::array<char, 1024> resource{};
  http_t* http = cupsConnectDest(&dest, CUPS_DEST_FLAGS_DEVICE, static_cast<int>(reach.count()),
                                 nullptr, resource.data(), resource.size(), nullptr, nullptr);
  if (http == nullptr) return {};
  std::array<char, 256> host{};
  const int port = httpAddrPort(httpGetAddress(http));
  std::array<char, HTTP_MAX_URI> uri{};
  const bool named = httpGetHostname(http, host.data(), static_cast<int>(host.size())) != nullptr;
  const bool assembled =
      named && httpAssembleURI(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()),
                               SchemeOf(dest).c_str(), nullptr, host.data(), port,
                               resource.data()) >= HTTP_URI_STATUS_OK;
  httpClose(http);
  return assembled ? std::string(uri.data()) : std::string();
}

}  // namespace

std::optional<std::vector<ListedPrinter>> DiscoverIppPrinters(std::chrono::milliseconds browse,
                                                              std::chrono::milliseconds reach) {
  // The browsing also asks the spooler for its default destination, on a
  // request with no bound; this thread's spooler is set to a socket that
  // cannot exist, so that question fails at once and a spooler that does
  // not answer never holds the search up. The setting is the thread's own.
  cupsSetServer(kNoSpooler);
  std::vector<Dest> found;
  // The search fails at once when no DNS-SD daemon answers.
  if (cupsEnumDests(CUPS_DEST_FLAGS_NONE, static_cast<int>(browse.count()), nullptr,
                    CUPS_PRINTER_DISCOVERED, CUPS_PRINTER_DISCOVERED, &KeepFound, &found) == 0) {
    return std::nullopt;
  }
  std::vector<ListedPrinter> printers;
  for (const Dest& dest : found) {
    ListedPrinter printer;
    printer.destination = AddressOf(*dest, reach);
    if (printer.destination.empty()) continue;
    const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    if (model != nullptr) printer.make_and_model = model;
    printers.push_back(std::move(printer));
  }
  return printers;
}

}  // namespace korvex
