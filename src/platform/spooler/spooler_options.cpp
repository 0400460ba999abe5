// Reading and combining a spooler job's options.
#include "platform/spooler/spooler_options.h"

#include <cups/cups.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace korvex {
namespace {

// The upper bound IsCopies allows.
constexpr long kMostCopies = 9999;

bool IsOptionName(std::string_view name) {
  // Allows 1 to 255 ASCII letters, digits, '-', '_' or '.'.
  if (name.empty() || name.size() > 255) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

bool HasControlCharacter(std::string_view value) {
  return std::any_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab and newline count too, so a value holding them is refused.
    return byte < 0x20 || byte == 0x7F;
  });
}

bool SameName(std::string_view a, std::string_view b) {
  // The length test comes first, because strncasecmp compares only a.size() bytes; case is ignored
  // for ASCII letters only.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsCopies(std::string_view value) {
  long copies = 0;
  // from_chars refuses a leading '+' or space, and the end check refuses trailing text. So "2x",
  // "0" and "10000" all fail, and an overflowing number fails through its error code.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), copies);
  return error == std::errc() && end == value.data() + value.size() && copies >= 1 &&
         copies <= kMostCopies;
}

// An option the job can carry: the document's format is the destination's
// to decide (KORVEX_CUPS_FORMAT).
bool Acceptable(std::string_view name, std::string_view value) {
  if (!IsOptionName(name) || HasControlCharacter(value)) return false;
  if (SameName(name, "document-format") || SameName(name, "raw")) return false;
  return !SameName(name, "copies") || IsCopies(value);
}

}  // namespace

std::optional<JobOptions> ParseJobOptions(std::string_view text) {
  // The whole text is checked before parsing, so quoting cannot slip a newline past the check.
  if (HasControlCharacter(text)) return std::nullopt;
  // Copied because cupsParseOptions takes a NUL-terminated string.
  const std::string copy(text);
  cups_option_t* parsed = nullptr;
  const int count = cupsParseOptions(copy.c_str(), 0, &parsed);
  JobOptions options;
  // A count of 0, from empty or blank text, is refused.
  bool acceptable = count > 0;
  // Stops at the first unacceptable option. That option is still added, but the whole result is
  // thrown away below.
  for (int i = 0; i < count && acceptable; ++i) {
    acceptable = Acceptable(parsed[i].name, parsed[i].value);
    options.emplace_back(parsed[i].name, parsed[i].value);
  }
  cupsFreeOptions(count, parsed);
  if (!acceptable) return std::nullopt;
  return options;
}

// Every base option whose name appears in `over`, in any case, is dropped, then all of `over`
// follows in its own order, including any duplicates it holds. For example, base {copies=1,
// sides=one-sided} with over {Copies=3} gives {sides=one-sided, Copies=3}.
JobOptions OptionsOver(const JobOptions& base, const JobOptions& over) {
  JobOptions combined;
  for (const auto& option : base) {
    const bool replaced = std::any_of(over.begin(), over.end(), [&](const auto& other) {
      return SameName(option.first, other.first);
    });
    if (!replaced) combined.push_back(option);
  }
  combined.insert(combined.end(), over.begin(), over.end());
  return combined;
}

}  // namespace korvex
