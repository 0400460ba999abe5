// The raw-or-PDF decision for a spooler queue, from the formats it takes.
#include "platform/spooler/spooler_formats.h"

#include <algorithm>
#include <string_view>

namespace korvex {
namespace {

constexpr std::string_view kRawFormat = "application/vnd.cups-raw";
constexpr std::string_view kPdfFormat = "application/pdf";

// An exact, case-sensitive match on the type string.
bool Takes(const QueueFormats& queue, std::string_view format) {
  return std::any_of(queue.supported.begin(), queue.supported.end(),
                     [&](const std::string& type) { return type == format; });
}

}  // namespace

// For example, supported [raw, pdf] with no preferred format gives raw, and with preferred
// "application/pdf" gives PDF. A queue without raw is always PDF.
bool PrinterTakesRawData(const QueueFormats& queue) {
  if (!Takes(queue, kRawFormat)) return false;
  return !Takes(queue, kPdfFormat) || queue.preferred.empty();
}

bool ClassTakesRawData(const std::vector<bool>& members_raw) {
  // A class without members is not raw, so it gets PDF.
  return !members_raw.empty() &&
         std::all_of(members_raw.begin(), members_raw.end(), [](bool raw) { return raw; });
}

}  // namespace korvex
