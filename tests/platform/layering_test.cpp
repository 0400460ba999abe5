// The rooms' arrows point one way: the platform services include nothing
// of the program, and no room includes one that stands above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvex {
namespace {

namespace fs = std::filesystem;

// Settings and the product's constants reach the platform services from
// src/shell/, which hands each part down.
TEST(LayeringTest, PlatformIncludesNothingFromApp) {
  const fs::path platform = fs::path(KORVEX_SOURCE_DIR) / "src" / "platform";
  int sources = 0;
  for (const auto& entry : fs::recursive_directory_iterator(platform)) {
    if (!entry.is_regular_file()) continue;
    ++sources;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      EXPECT_FALSE(line.starts_with("#include \"app/"))
          << entry.path().string() << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(sources, 0) << "no sources under " << platform;
}

// The include lines of every source under src/`room` that name a header
// under `forbidden`, as "file:line: text".
std::vector<std::string> IncludesOf(const std::string& room, const std::string& forbidden) {
  std::vector<std::string> found;
  const fs::path folder = fs::path(KORVEX_SOURCE_DIR) / "src" / room;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (line.starts_with("#include \"" + forbidden)) {
        found.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  return found;
}

TEST(LayeringTest, NoRoomIncludesOneAboveIt) {
  const struct {
    const char* room;
    const char* forbidden;  // a header folder it may not include
  } cases[] = {
      // The three printing rooms: devices below the PDF renderer below the
      // spooler client; the destination a setting picks is chosen in shell.
      {"platform/printer", "platform/pdf/"},
      {"platform/printer", "platform/spooler/"},
      {"platform/pdf", "platform/spooler/"},
      // The network printer's client stands beside the spooler's and uses
      // its fault mapping; neither devices nor PDF pages reach up to it.
      {"platform/printer", "platform/ipp/"},
      {"platform/pdf", "platform/ipp/"},
      {"platform/spooler", "platform/ipp/"},
      {"platform", "shell/"},
      {"platform", "printjob/"},
      // The error screens stand below the jobs whose errors they show.
      {"errors", "manual/"},
      {"errors", "orderform/"},
      {"printjob", "manual/"},
      {"printjob", "orderform/"},
      {"orderform", "manual/"},
      // The product's names are a leaf (it includes none of ours): the
      // screens use them without Program.
      {"screen", "app/"},
      {"product", ""},
  };
  for (const auto& c : cases) {
    const std::string forbidden = c.forbidden;
    for (const std::string& line : IncludesOf(c.room, forbidden)) {
      ADD_FAILURE() << c.room << " may not include " << (forbidden.empty() ? "ours" : forbidden)
                    << ": " << line;
    }
  }
}

}  // namespace
}  // namespace korvex
