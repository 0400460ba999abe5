// The --printers option: what can be printed to, one per line, as KORVEX_PRINTER takes it.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wait.h"
#include "platform/spooler/spooler_destinations.h"

namespace korvex {

// How long --printers looks: the spooler's answer, the DNS-SD browsing, and
// reaching each printer it found. Both searches run at once; the whole
// listing is over within `whole`.
struct ListingBounds {
  std::chrono::milliseconds spooler{4000};
  std::chrono::milliseconds browse{1500};
  std::chrono::milliseconds reach{3000};
  std::chrono::milliseconds whole{5000};
};

// How one search went.
struct Search {
  enum class End {
    kAnswered,  // the spooler or the DNS-SD daemon answered
    kNoAnswer,  // none runs (it could not be reached)
    kLate,      // the search was not over within the bound
  };
  End end = End::kLate;
  std::vector<ListedPrinter> printers;
};

// What the two searches found.
struct FoundPrinters {
  Search spooler;
  Search network;
};

// Outside text as the listing shows it: as it is when it reads exactly so
// (no control character, no byte that is not UTF-8, no " or \, and no
// blank where `blanks_allowed` is false), else quoted (platform/text.h).
std::string ListedText(std::string_view text, bool blanks_allowed);

// The listing's lines: one per printer, spooler destinations first, the
// destination in a column as wide as the widest, then the make and model;
// a plain sentence saying what each search met when nothing was found. A
// search that was not over in time is named on a `notes` line (for
// standard error) when the other found something.
struct Listing {
  std::vector<std::string> lines;
  std::vector<std::string> notes;
};
Listing MakeListing(const FoundPrinters& found, const ListingBounds& bounds);

// Searches the spooler and DNS-SD at once, each on a helper thread,
// waiting through the one wait on `clock` for no longer than
// `bounds.whole`; a termination signal ends the run meanwhile
// (ProgramEnd).
FoundPrinters FindPrinters(Clock& clock, const ListingBounds& bounds);

// True when the command line is the --printers option.
bool AsksForPrinters(int argc, const char* const* argv);
// Answers --printers: the listing on `out`, notes on `errors`; returns the
// exit status (0, or 1 when `out` could not take it).
int ListPrinters(Clock& clock, std::ostream& out, std::ostream& errors);

}  // namespace korvex
