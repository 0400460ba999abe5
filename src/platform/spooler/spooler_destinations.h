// Listing what can be printed to: the spooler's destinations, as KORVEX_PRINTER names them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

// One place that can be printed to, as a listing of printers shows it.
struct ListedPrinter {
  // As KORVEX_PRINTER takes it: "cups:office", "cups:office/draft",
  // "ipp://printer.local:631/ipp/print".
  std::string destination;
  std::string make_and_model;  // as the printer or its queue says it; may be empty
};

// The print spooler's destinations (libcups's own rules for which spooler:
// CUPS_SERVER, client.conf, the local socket), each queue and class as
// "cups:NAME" and each instance that lpoptions defines as
// "cups:NAME/INSTANCE", in the spooler's order. Printers that libcups finds
// on the network by itself are left out: they are not the spooler's.
// A spooler that wants a login for the list gets none. Nothing when no
// spooler answers. Blocks for up to about `timeout` per
// request; meant for a helper thread (os/helper_thread.h).
std::optional<std::vector<ListedPrinter>> ListSpoolerDestinations(
    std::chrono::milliseconds timeout);

}  // namespace korvex
