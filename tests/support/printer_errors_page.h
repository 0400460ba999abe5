// The PRINTER ERRORS section of the manual page, read entry by entry.
#pragma once

#include <map>
#include <set>
#include <string>

namespace korvex::testing {

// One entry of the section: its text with roff's "\-" read as "-", and the
// lowercase keywords it sets in bold (the spooler's reasons).
struct PrinterErrorsEntry {
  std::string text;
  std::set<std::string> bold_keywords;
};

// The section's entries of man/korvex.1 by error number (".TP" then
// ".B 27 Out of paper"); the text before and after the entries under 0.
std::map<int, PrinterErrorsEntry> PrinterErrorsOfManualPage();

// The words of `text` that are errno names (ENOSPC, EIO...).
std::set<std::string> ErrnoNamesIn(const std::string& text);

}  // namespace korvex::testing
