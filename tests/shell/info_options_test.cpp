// Tests of --help and --version.
#include "shell/info_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace korvex {
namespace {

struct InfoCase {
  std::vector<const char*> args;  // after the program's name
  bool answered;
};

bool Answer(const std::vector<const char*>& args, std::string& output) {
  std::vector<const char*> argv = {"korvex"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::ostringstream out;
  const bool answered = AnswerInfoOption(static_cast<int>(argv.size()), argv.data(), out);
  output = out.str();
  return answered;
}

TEST(InfoOptionsTest, OnlyHelpOrVersionAsFirstArgumentIsAnswered) {
  const InfoCase cases[] = {
      {{}, false},
      {{"M"}, false},
      {{"/m"}, false},
      {{"-h"}, false},
      {{"--HELP"}, false},
      {{"--versions"}, false},
      {{"M", "--help"}, false},
      {{"--help"}, true},
      {{"--version"}, true},
      {{"--version", "M"}, true},
  };
  for (const InfoCase& c : cases) {
    std::string first = c.args.empty() ? "(none)" : c.args.front();
    SCOPED_TRACE("first argument " + first);
    std::string output;
    EXPECT_EQ(Answer(c.args, output), c.answered);
    EXPECT_EQ(output.empty(), !c.answered);
  }
}

TEST(InfoOptionsTest, VersionPrintsNameAndVersion) {
  std::string output;
  ASSERT_TRUE(Answer({"--version"}, output));
  EXPECT_EQ(output, "KORVEX 1.40\n");
}

TEST(InfoOptionsTest, HelpNamesTheOptionTheFilesAndThePrinterSettings) {
  std::string output;
  ASSERT_TRUE(Answer({"--help"}, output));
  for (const char* needed :
       {"korvex [M", "monochrome", "ERRORS.DAT", "MANUAL.DAT", "KORVEX_PRINTER", "/dev/lp0", "FIFO",
        "appended", "|command", "/bin/sh -c"}) {
    EXPECT_NE(output.find(needed), std::string::npos) << needed;
  }
}

}  // namespace
}  // namespace korvex
