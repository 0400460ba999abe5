// Listing the spooler's destinations and the network printers DNS-SD finds.
#include "shell/printer_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/ipp/ipp_discovery.h"
#include "platform/os/helper_thread.h"
#include "platform/text.h"
#include "shell/info_options.h"

namespace korvex {
namespace {

// Matched only as the first argument, exactly and in this case; AsksForPrinters ignores any
// argument after it.
constexpr std::string_view kPrintersOption = "--printers";

// "5 s", "2.5 s".
std::string Seconds(std::chrono::milliseconds bound) {
  // Rounds to the nearest tenth of a second: 2549 ms gives (2549 + 50) / 100 = 25 tenths, "2.5 s";
  // 5000 ms gives 50 tenths, "5 s", with no ".0".
  const long tenths = static_cast<long>((bound.count() + 50) / 100);
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") +
         " s";
}

// One printer: its destination in a column `width` wide, then its make and model.
std::string Line(const ListedPrinter& printer, std::size_t width) {
  // The destination may not show bare with a blank, so "My Printer" is quoted and the column's
  // edge stays clear.
  std::string line = ListedText(printer.destination, false);
  if (printer.make_and_model.empty()) return line;
  // Padding to width lines up the makes and models; a printer with no make and model gets no
  // trailing blanks.
  line.resize(std::max(line.size(), width), ' ');
  return line + "  " + ListedText(printer.make_and_model, true);
}

// What the spooler's search met, as the listing says it.
std::string SpoolerSaid(Search::End end, const ListingBounds& bounds) {
  switch (end) {
    case Search::End::kAnswered:
      return "the print spooler has no destinations";
    case Search::End::kNoAnswer:
      return "no print spooler answers";
    case Search::End::kLate:
      // kLate leaves the switch for the line below, which gives the whole bound in seconds.
      break;
  }
  return "the print spooler did not answer within " + Seconds(bounds.whole);
}

// What the DNS-SD search met, as the listing says it.
std::string NetworkSaid(Search::End end, const ListingBounds& bounds) {
  switch (end) {
    case Search::End::kAnswered:
      return "DNS-SD found no IPP printers";
    case Search::End::kNoAnswer:
      return "no DNS-SD daemon answers";
    case Search::End::kLate:
      break;
  }
  return "the DNS-SD search was not over within " + Seconds(bounds.whole);
}

}  // namespace

std::string ListedText(std::string_view text, bool blanks_allowed) {
  const std::string quoted = Quoted(text);
  const bool reads_exactly = quoted.size() == text.size() + 2;
  const bool blank = text.find(' ') != std::string_view::npos;
  // The text is shown bare only when quoting added nothing but two characters, the text is not
  // empty, and it has no blank unless blanks are allowed; otherwise the quoted form is shown.
  if (reads_exactly && !text.empty() && (blanks_allowed || !blank)) return std::string(text);
  return quoted;
}

Listing MakeListing(const FoundPrinters& found, const ListingBounds& bounds) {
  // Spooler destinations come first, then network printers, each in the order its search gave
  // them.
  std::vector<ListedPrinter> all = found.spooler.printers;
  all.insert(all.end(), found.network.printers.begin(), found.network.printers.end());
  Listing listing;
  // With nothing found there is one line giving both searches' outcomes, e.g. "No printers found:
  // no print spooler answers, DNS-SD found no IPP printers."
  if (all.empty()) {
    listing.lines.push_back("No printers found: " + SpoolerSaid(found.spooler.end, bounds) + ", " +
                            NetworkSaid(found.network.end, bounds) + ".");
    return listing;
  }
  // When some printers were found, a late search becomes a note for standard error while the
  // others are listed.
  if (found.spooler.end == Search::End::kLate) {
    listing.notes.push_back(SpoolerSaid(Search::End::kLate, bounds) +
                            "; its destinations are not listed");
  }
  if (found.network.end == Search::End::kLate) {
    listing.notes.push_back(NetworkSaid(Search::End::kLate, bounds) +
                            "; network printers are not listed");
  }
  // width is the widest destination as it is listed, so every make and model starts in the same
  // column.
  std::size_t width = 0;
  for (const ListedPrinter& printer : all) {
    width = std::max(width, ListedText(printer.destination, false).size());
  }
  for (const ListedPrinter& printer : all) listing.lines.push_back(Line(printer, width));
  return listing;
}

namespace {

// A search's answer, once its call is done.
using Answer = std::optional<std::vector<ListedPrinter>>;

Search Ended(const HelperCall& call, const Answer& answer) {
  Search search;
  // A call still running at the deadline leaves the Search as default-constructed, and its answer
  // is not read.
  if (!call.done()) return search;
  // A null answer from a finished call means no service answered; an empty vector means it
  // answered with no printers.
  search.end = answer ? Search::End::kAnswered : Search::End::kNoAnswer;
  if (answer) search.printers = *answer;
  return search;
}

}  // namespace

FoundPrinters FindPrinters(Clock& clock, const ListingBounds& bounds) {
  // Each helper co-owns its answer through a shared pointer, so one still running after the
  // deadline writes into storage it keeps alive, not into this frame.
  const auto spooler = std::make_shared<Answer>();
  const auto network = std::make_shared<Answer>();
  // Both searches run at once and share one deadline, bounds.whole from now, so waiting on one
  // then the other adds no time.
  const Clock::Time deadline = clock.Now() + std::chrono::nanoseconds(bounds.whole);
  HelperCall spooler_call(
      [spooler, wait = bounds.spooler] { *spooler = ListSpoolerDestinations(wait); });
  HelperCall network_call([network, browse = bounds.browse, reach = bounds.reach] {
    *network = DiscoverIppPrinters(browse, reach);
  });
  spooler_call.WaitUntilDone(clock, deadline);
  network_call.WaitUntilDone(clock, deadline);
  return {Ended(spooler_call, *spooler), Ended(network_call, *network)};
}

bool AsksForPrinters(int argc, const char* const* argv) {
  // argv[1] is tested for null before it is read as a string.
  return argc >= 2 && argv[1] != nullptr && std::string_view(argv[1]) == kPrintersOption;
}

int ListPrinters(Clock& clock, std::ostream& out, std::ostream& errors) {
  const ListingBounds bounds;
  const Listing listing = MakeListing(FindPrinters(clock, bounds), bounds);
  // The notes go to errors before the lines go to out.
  for (const std::string& note : listing.notes) errors << "korvex: " << note << "\n";
  for (const std::string& line : listing.lines) out << line << "\n";
  // The status tells whether out took the whole listing: 0, or 1 with the reason said on errors.
  return Delivered(out, errors);
}

}  // namespace korvex
