// Paper sizes by name and the system's choice of paper.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvex {

// A sheet of paper in PostScript points (1/72 inch), portrait.
struct PaperSize {
  std::string name;
  double width;
  double height;
};

// The paper of a common name (a4, letter, legal, a3, a5, b5, executive...),
// in any case; nothing for a name it does not know.
std::optional<PaperSize> PaperNamed(std::string_view name);

// Where the paper setting is read from; values as the environment and
// files give them (nullptr for an unset variable).
struct PaperSources {
  const char* korvex_paper = nullptr;  // KORVEX_PAPER
  const char* papersize = nullptr;     // PAPERSIZE
  const char* paperconf = nullptr;     // PAPERCONF: a file naming the paper
  std::string system_file = "/etc/papersize";
};

// The sources of this process.
PaperSources PaperSourcesFromEnvironment();

// The paper to print on: a non-empty KORVEX_PAPER wins; otherwise a
// non-empty PAPERSIZE, else the first word of the file PAPERCONF names,
// else the first word of /etc/papersize, else letter. A name it does not
// know throws std::runtime_error saying where the name came from.
PaperSize ChoosePaper(const PaperSources& sources);

}  // namespace korvex
