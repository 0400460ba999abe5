// The PRINTER ERRORS section of the manual page, read entry by entry.
#include "support/printer_errors_page.h"

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace korvex::testing {
namespace {

// Searching resumes where the "-" was put, so "a\-\-b" becomes "a--b".
std::string Unescaped(std::string line) {
  for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
    line.replace(at, 2, "-");
  }
  return line;
}

bool IsBoldLine(const std::string& line) {
  return line.starts_with(".B ") || line.starts_with(".BR ") || line.starts_with(".RB ");
}

// Skips the macro name before the first space and keeps words of lowercase letters joined by
// single hyphens: ".BR media-empty ," keeps "media-empty" and drops ",".
void AddBoldKeywords(const std::string& line, std::set<std::string>& keywords) {
  static const std::regex keyword("^[a-z]+(-[a-z]+)*$");
  std::istringstream words(line.substr(line.find(' ') + 1));
  std::string word;
  while (words >> word) {
    if (std::regex_match(word, keyword)) keywords.insert(word);
  }
}

}  // namespace

std::map<int, PrinterErrorsEntry> PrinterErrorsOfManualPage() {
  std::ifstream page(std::string(KORVEX_SOURCE_DIR) + "/man/korvex.1");
  if (!page) throw std::runtime_error("man/korvex.1 cannot be read");
  std::map<int, PrinterErrorsEntry> entries;
  std::string line;
  bool in_section = false;
  bool after_tp = false;
  int number = 0;
  while (std::getline(page, line)) {
    // Every ".SH" line opens or closes the section; the ".SH PRINTER ERRORS" line itself lands in
    // entry 0.
    if (line.starts_with(".SH ")) in_section = line == ".SH PRINTER ERRORS";
    if (!in_section) continue;
    line = Unescaped(line);
    // std::stoi reads the leading digits, so ".B 27 Out of paper" makes 27 current and is left out
    // of the entry's text.
    if (after_tp && line.starts_with(".B ")) {
      number = std::stoi(line.substr(3));
      after_tp = false;
      continue;
    }
    // The ".TP" line itself is appended to the entry before it, since the number only changes on
    // the next line.
    after_tp = line == ".TP";
    if (line == ".PP") number = 0;
    PrinterErrorsEntry& entry = entries[number];
    if (IsBoldLine(line)) AddBoldKeywords(line, entry.bold_keywords);
    entry.text += line + "\n";
  }
  return entries;
}

// Keeps only words that strerrorname_np gives for numbers 1 to 255, so a capitalised word such as
// ERRORS is dropped.
std::set<std::string> ErrnoNamesIn(const std::string& text) {
  static const std::regex word("\\bE[A-Z0-9]+\\b");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator();
       ++it) {
    names.insert(it->str());
  }
  std::erase_if(names, [](const std::string& name) {
    for (int error = 1; error < 256; ++error) {
      const char* known = ::strerrorname_np(error);
      if (known != nullptr && name == known) return false;
    }
    return true;
  });
  return names;
}

}  // namespace korvex::testing
