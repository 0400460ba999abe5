// The platform services stand below the program: none of their sources
// includes a header of src/app/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace korvex
