// Answering --help and --version.
#include "shell/info_options.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "product/product.h"

namespace korvex {
namespace {

// Summaries start after column 26 of an 80-column line, leaving 54 columns for each piece of text.
constexpr std::size_t kSettingIndent = 26;
constexpr std::size_t kLineWidth = 80;

// One setting: its name, then its summary wrapped in the column beside it.
void WriteSetting(std::ostream& out, const Setting& setting) {
  std::string line = "  " + std::string(setting.name);
  std::size_t position = 0;
  const std::string_view summary = setting.summary;
  // An empty summary runs no loop and writes nothing, not even the name.
  while (position < summary.size()) {
    // Pads to the summary column with always at least one space after the name, so a name of 24 or
    // more characters pushes its first piece past column 26; later pieces pad the cleared line to
    // 26 blanks.
    line.resize(std::max(line.size() + 1, kSettingIndent), ' ');
    const std::size_t room = kLineWidth - kSettingIndent;
    std::size_t end = summary.size();
    if (end - position > room) {
      // Breaks at the last space at or before position + room; when none lies beyond position, the
      // piece is cut at 54 characters. Example: with the last such space at index 50, the first
      // piece is characters 0 to 49 and the next starts at 51.
      end = summary.rfind(' ', position + room);
      if (end == std::string_view::npos || end <= position) end = position + room;
    }
    out << line << summary.substr(position, end - position) << "\n";
    line.clear();
    // Spaces at the break are then skipped, so each later piece starts with text.
    position = end;
    while (position < summary.size() && summary[position] == ' ') ++position;
  }
}

// The fixed text, then one wrapped entry per kSettings item in its order, then the closing lines.
void WriteUsage(std::ostream& out) {
  out << "Usage: korvex [M | --help | --version | --printers]\n"
         "\n"
      << kProgramName << " " << kVersion << " prints the " << kFamilyName << kEditionName
      << " user manual (read from MANUAL.DAT) and its\n"
         "registration order form on your printer. It is a full-screen program for an\n"
         "ANSI terminal of at least 80 x 25.\n"
         "\n"
         "Option:\n"
         "  M or /M (either case)  use the monochrome colour scheme; a terminal\n"
         "                         without colours, or NO_COLOR set, uses it too\n"
         "  --help                 show this text\n"
         "  --version              show the version\n"
         "  --printers             list the spooler's destinations and the network\n"
         "                         printers DNS-SD finds, as KORVEX_PRINTER takes them\n"
         "\n"
         "Files in the current directory:\n"
         "  ERRORS.DAT  the error-name table (required)\n"
         "  MANUAL.DAT  the manual's text (needed to print the manual)\n"
         "\n"
         "KORVEX_PRINTER says where printed output goes:\n"
         "  unset or empty  /dev/lp0 when it exists, else the spooler's default\n"
         "                  destination\n"
         "  a path          a printer device, a FIFO, or a file (appended to)\n"
         "  NAME.pdf        one PDF file per document (NAME-2.pdf and so on when taken)\n"
         "  |command        piped to /bin/sh -c command\n"
         "  cups:QUEUE      the print spooler's queue QUEUE; cups: its default\n"
         "  ipp://HOST[:PORT]/PATH, ipps://...\n"
         "                  a network printer (IPP Everywhere) without a spooler: PDF,\n"
         "                  PWG raster or raw bytes, as the printer takes them\n"
         "\n"
         "Settings (environment variables):\n";
  for (const Setting& setting : kSettings) WriteSetting(out, setting);
  out << "A value that cannot be used stops korvex at start with a message (status 1).\n"
         "\n"
         "The whole reference: man korvex\n";
}

}  // namespace

int Delivered(std::ostream& out, std::ostream& errors) {
  // errno is cleared first so that only an error set by this flush is named; the stream's state,
  // not errno, decides the status.
  errno = 0;
  out.flush();
  if (out) return 0;
  const int error = errno;
  // The reason is added only when errno is non-zero after the flush.
  errors << "korvex: cannot write to standard output"
         << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
  return 1;
}

std::optional<int> AnswerInfoOption(int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& errors) {
  // Only argv[1] is looked at; a missing argument, or anything other than --help or --version,
  // gives nullopt.
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "--help") {
    WriteUsage(out);
  } else if (first == "--version") {
    out << kProgramName << " " << kVersion << "\n";
  } else {
    return std::nullopt;
  }
  // The exit status is 0 when the text reached standard output, and 1 otherwise.
  return Delivered(out, errors);
}

}  // namespace korvex
