// Paper sizes by name and the system's choice of paper.
#include "platform/pdf/paper_size.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/settings.h"

namespace korvex {
namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

struct KnownPaper {
  std::string_view name;
  double width;
  double height;
  bool millimetres;
};

// Sizes in millimetres (ISO) or points (North American).
constexpr std::array<KnownPaper, 14> kPapers = {{
    {"a3", 297, 420, true},
    {"a4", 210, 297, true},
    {"a5", 148, 210, true},
    {"a6", 105, 148, true},
    {"b4", 250, 353, true},
    {"b5", 176, 250, true},
    {"jisb4", 257, 364, true},
    {"jisb5", 182, 257, true},
    {"letter", 612, 792, false},
    {"legal", 612, 1008, false},
    {"executive", 522, 756, false},
    {"statement", 396, 612, false},
    {"tabloid", 792, 1224, false},
    {"11x17", 792, 1224, false},
}};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower;
}

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// The first word of a paper configuration file, skipping comment lines;
// "" when the file cannot be read or names nothing.
std::string FirstWordOf(const std::string& path) {
  std::ifstream file(path);
  std::string word;
  while (file >> word) {
    if (!word.starts_with('#')) return word;
    std::string rest;
    std::getline(file, rest);
  }
  return {};
}

PaperSize Named(std::string_view name, std::string_view source) {
  if (const auto paper = PaperNamed(name)) return *paper;
  throw std::runtime_error("unknown paper size \"" + std::string(name) + "\" (from " +
                           std::string(source) +
                           "); use a4, letter, legal, a3, a5, b5, executive or tabloid");
}

}  // namespace

std::optional<PaperSize> PaperNamed(std::string_view name) {
  const std::string wanted = Lower(name);
  for (const KnownPaper& paper : kPapers) {
    if (paper.name != wanted) continue;
    const double scale = paper.millimetres ? kPointsPerMillimetre : 1.0;
    return PaperSize{wanted, paper.width * scale, paper.height * scale};
  }
  return std::nullopt;
}

PaperSources PaperSourcesFromEnvironment() {
  PaperSources sources;
  sources.korvex_paper = ReadSetting("KORVEX_PAPER");
  sources.papersize = ReadSetting("PAPERSIZE");
  sources.paperconf = ReadSetting("PAPERCONF");
  return sources;
}

PaperSize ChoosePaper(const PaperSources& sources) {
  if (IsSet(sources.korvex_paper)) return Named(sources.korvex_paper, "KORVEX_PAPER");
  if (IsSet(sources.papersize)) return Named(sources.papersize, "PAPERSIZE");
  if (IsSet(sources.paperconf)) {
    const std::string word = FirstWordOf(sources.paperconf);
    if (!word.empty()) return Named(word, sources.paperconf);
  }
  const std::string word = FirstWordOf(sources.system_file);
  if (!word.empty()) return Named(word, sources.system_file);
  return *PaperNamed("letter");
}

}  // namespace korvex
