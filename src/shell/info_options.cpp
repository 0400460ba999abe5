// Answering --help and --version.
#include "shell/info_options.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "app/product.h"

namespace korvex {
namespace {

void WriteUsage(std::ostream& out) {
  out << "Usage: korvex [M | --help | --version]\n"
         "\n"
      << kProgramName << " " << kVersion << " prints the " << kFamilyName << kEditionName
      << " user manual (read from MANUAL.DAT) and its\n"
         "registration order form on your printer. It is a full-screen program for a\n"
         "terminal of at least 80 x 25.\n"
         "\n"
         "Option:\n"
         "  M or /M (either case)  use the monochrome colour scheme; a terminal\n"
         "                         without colours, or NO_COLOR set, uses it too\n"
         "\n"
         "Files in the current directory:\n"
         "  ERRORS.DAT  the error-name table (required)\n"
         "  MANUAL.DAT  the manual's text (needed to print the manual)\n"
         "\n"
         "KORVEX_PRINTER says where printed output goes:\n"
         "  unset or empty  /dev/lp0\n"
         "  a path          a printer device, a FIFO, or a file (appended to)\n"
         "  |command        piped to /bin/sh -c command\n"
         "  NAME.pdf        a PDF file per job (NAME.pdf, then NAME-2.pdf, ...)\n"
         "\n"
         "A PDF is printed on the paper KORVEX_PAPER names (a4, letter, legal, a3,\n"
         "a5, b5, executive...), else the system's (PAPERSIZE, PAPERCONF,\n"
         "/etc/papersize), else letter, in DejaVu Sans Mono or the monospaced\n"
         "family KORVEX_FONT names.\n"
         "\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

// The answer counts only once the whole text has gone out: standard output
// on a full disk is a failure, not a silent loss.
int Delivered(std::ostream& out, std::ostream& errors) {
  errno = 0;
  out.flush();
  if (out) return 0;
  const int error = errno;
  errors << "korvex: cannot write to standard output"
         << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
  return 1;
}

}  // namespace

std::optional<int> AnswerInfoOption(int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& errors) {
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "--help") {
    WriteUsage(out);
  } else if (first == "--version") {
    out << kProgramName << " " << kVersion << "\n";
  } else {
    return std::nullopt;
  }
  return Delivered(out, errors);
}

}  // namespace korvex
