// Finding network printers (IPP Everywhere) through DNS-SD, as KORVEX_PRINTER names them.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/spooler/spooler_destinations.h"

namespace korvex {

// The IPP printers that DNS-SD (libcups's own browsing) finds within
// `browse`, each as its ipp:// or ipps:// address with the host name it
// advertises, found by reaching the printer within `reach`. A printer that
// cannot be reached is left out. Nothing when no DNS-SD daemon answers.
// Blocks for up to about `browse` plus `reach` per printer found; meant
// for a helper thread (os/helper_thread.h).
std::optional<std::vector<ListedPrinter>> DiscoverIppPrinters(std::chrono::milliseconds browse,
                                                              std::chrono::milliseconds reach);

}  // namespace korvex
