// Tests of --help and --version.
#include "shell/info_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/settings.h"

namespace korvex {
namespace {

// One row of the argument table: the arguments after the program's name, and whether
// AnswerInfoOption should answer them, that is, return a status rather than an empty optional.
struct InfoCase {
  std::vector<const char*> args;  // after the program's name
  bool answered;
};

// Puts "korvex" in front as argv[0] so that args[0] becomes the first real argument, then calls
// AnswerInfoOption with its own error stream. It hands back that call's status unchanged, so an
// empty optional means the option was not answered.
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

// Captures standard output into `output` and requires that nothing went to the error stream. An
// answered option must end with status 0. The result is only whether an answer came.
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
  // Refusing each single character sets the stream's badbit.
  int overflow(int) override { return traits_type::eof(); }
  // Refusing bulk writes too means every write path of the ostream fails.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(InfoOptionsTest, OnlyHelpOrVersionAsFirstArgumentIsAnswered) {
  // Only an exact, lower-case --help or --version in first place counts. Words after --version do
  // not matter, but --help after another word is not answered.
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
    // The trace label uses "(none)" for an empty argument list, where front() may not be called.
    std::string first = c.args.empty() ? "(none)" : c.args.front();
    SCOPED_TRACE("first argument " + first);
    std::string output;
    EXPECT_EQ(Answer(c.args, output), c.answered);
    // An answered option must print something, and an unanswered one must print nothing.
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

// Every setting of the table is listed, in at most two lines that fit the
// terminal, and the text points to the manual page.
TEST(InfoOptionsTest, HelpListsEverySettingInAtMostTwoLines) {
  std::string output;
  ASSERT_TRUE(Answer({"--help"}, output));
  std::vector<std::string> lines;
  std::istringstream text(output);
  for (std::string line; std::getline(text, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    lines.push_back(line);
  }
  for (const Setting& setting : kSettings) {
    SCOPED_TRACE(std::string(setting.name));
    // A setting's first line is two spaces, its name and a space.
    const std::string tag = "  " + std::string(setting.name) + " ";
    auto first = std::find_if(lines.begin(), lines.end(),
                              [&tag](const std::string& line) { return line.starts_with(tag); });
    ASSERT_NE(first, lines.end());
    // Continuation lines start with 26 spaces, so [first, rest) spans the setting's lines.
    const auto rest = std::find_if(first + 1, lines.end(), [](const std::string& line) {
      return !line.starts_with(std::string(26, ' '));
    });
    EXPECT_LE(rest - first, 2);
    std::string joined;
    // Each line's text from column 27 is joined with a space, and substr(1) drops the leading one.
    // For example, "a" on the first line and "b" on the next give " a b", then "a b".
    for (auto line = first; line != rest; ++line) joined += " " + line->substr(26);
    EXPECT_EQ(joined.substr(1), setting.summary);
  }
  EXPECT_NE(output.find("man korvex"), std::string::npos);
}

TEST(InfoOptionsTest, OutputThatTakesNothingExitsOneWithAMessage) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::string errors;
    // Answer's status is 1 for both options when standard output refuses every write.
    EXPECT_EQ(Answer({option}, out, errors), 1);
    EXPECT_TRUE(errors.starts_with("korvex: cannot write to standard output")) << errors;
  }
}

}  // namespace
}  // namespace korvex
