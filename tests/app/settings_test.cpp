// Tests of the table of settings: the manual page and the source agree with it.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace korvex {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The variables that the page's ENVIRONMENT section lists, each as a
// ".TP" item whose tag line is ".B NAME".
std::set<std::string> PageVariables(const std::string& page) {
  std::set<std::string> names;
  std::istringstream lines(page);
  std::string line;
  bool in_environment = false;
  bool after_tp = false;
  while (std::getline(lines, line)) {
    if (line.starts_with(".SH ")) in_environment = line == ".SH ENVIRONMENT";
    if (in_environment && after_tp && line.starts_with(".B ")) names.insert(line.substr(3));
    after_tp = line == ".TP";
  }
  return names;
}

std::set<std::string> TableNames() {
  std::set<std::string> names;
  for (const Setting& setting : kSettings) names.emplace(setting.name);
  return names;
}

TEST(SettingsTest, ManualPageListsExactlyTheSettingsOfTheTable) {
  const std::string page = ReadFile(fs::path(KORVEX_SOURCE_DIR) / "man" / "korvex.1");
  ASSERT_FALSE(page.empty());
  const std::set<std::string> listed = PageVariables(page);
  for (const std::string& name : TableNames()) {
    EXPECT_TRUE(listed.contains(name)) << name << " has no entry under ENVIRONMENT in man/korvex.1";
  }
  for (const std::string& name : listed) {
    EXPECT_TRUE(TableNames().contains(name)) << name << " is in the page but not in kSettings";
  }
}

TEST(SettingsTest, NamesAreUniqueAndEverySettingIsDescribed) {
  EXPECT_EQ(TableNames().size(), kSettings.size());
  for (const Setting& setting : kSettings) {
    EXPECT_FALSE(setting.summary.empty()) << setting.name;
  }
}

// The environment is read only through ReadSetting, so a setting that is
// not in the table cannot be read unseen.
TEST(SettingsTest, OnlyTheSettingsReaderCallsGetenv) {
  const fs::path sources = fs::path(KORVEX_SOURCE_DIR) / "src";
  const fs::path reader = sources / "app" / "settings.cpp";
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    if (!entry.is_regular_file() || entry.path() == reader) continue;
    EXPECT_EQ(ReadFile(entry.path()).find("getenv"), std::string::npos)
        << entry.path() << " reads the environment; use ReadSetting and add the name to "
        << "kSettings";
  }
}

// Every setting is read once, at start, where the configuration is made
// and checked; the code that uses a setting is handed its part.
TEST(SettingsTest, OnlyTheConfigurationReadsSettings) {
  const fs::path sources = fs::path(KORVEX_SOURCE_DIR) / "src";
  const std::set<fs::path> readers = {sources / "app" / "settings.h",
                                      sources / "app" / "settings.cpp",
                                      sources / "shell" / "configuration.cpp"};
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    if (!entry.is_regular_file() || readers.contains(entry.path())) continue;
    EXPECT_EQ(ReadFile(entry.path()).find("ReadSetting("), std::string::npos)
        << entry.path() << " reads a setting; read it in src/shell/configuration.cpp and hand "
        << "its value down";
  }
}

}  // namespace
}  // namespace korvex
