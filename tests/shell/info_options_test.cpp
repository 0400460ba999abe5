// Tests of --help and --version.
#include "shell/info_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace korvex {
namespace {

struct InfoCase {
  std::vector<const char*> args;  // after the program's name
  bool answered;
};

std::optional<int> Answer(const std::vector<const char*>& args, std::ostream& out,
                          std::string& errors) {
  std::vector<const char*> argv = {"korvex"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::ostringstream error_stream;
  const auto status =
      AnswerInfoOption(static_cast<int>(argv.size()), argv.data(), out, error_stream);
  errors = error_stream.str();
  return status;
}

bool Answer(const std::vector<const char*>& args, std::string& output) {
  std::ostringstream out;
  std::string errors;
  const auto status = Answer(args, out, errors);
  output = out.str();
  EXPECT_EQ(errors, "");
  if (status) {
    EXPECT_EQ(*status, 0);
  }
  return status.has_value();
}

// An output that takes nothing, as standard output on a full disk.
struct RefusingBuffer : std::streambuf {
  int overflow(int) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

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

TEST(InfoOptionsTest, OutputThatTakesNothingExitsOneWithAMessage) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::string errors;
    EXPECT_EQ(Answer({option}, out, errors), 1);
    EXPECT_TRUE(errors.starts_with("korvex: cannot write to standard output")) << errors;
  }
}

}  // namespace
}  // namespace korvex
