// Tests of the command line and the display choice.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/display_detection.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::TestMachine;

// One case: the command tail as typed, the expected word count, the expected option word (stored
// upper-cased), and whether that tail alone makes a colour display monochrome.
struct TailCase {
  std::string tail;
  int word_count;
  std::string word;
  bool monochrome;  // on a colour display; a monochrome display always is
};

// Slashes, blanks and tabs separate words, while a carriage return or NUL ends the tail. So "/ /m"
// yields M, "\rM" yields no word, and in "m\0x" the x is never seen. Only the first word is kept,
// so "X M" leaves colour on.
TEST(CommandLineTest, OptionWordAndDisplayDecision) {
  const TailCase cases[] = {
      {"", 0, "", false},           {"M", 1, "M", true},    {"m", 1, "M", true},
      {"/M", 1, "M", true},         {"/m", 1, "M", true},   {"  m  ", 1, "M", true},
      {"M X", 1, "M", true},        {"M/C", 1, "M", true},  {"\tM", 1, "M", true},
      {"/ /m", 1, "M", true},       {"m\r", 1, "M", true},  {std::string("m\0x", 3), 1, "M", true},
      {"X M", 1, "X", false},       {"x/m", 1, "X", false}, {"MONO", 1, "MONO", false},
      {"-M", 1, "-M", false},       {"MM", 1, "MM", false}, {"mx", 1, "MX", false},
      {"\rM", 0, "", false},        {"/", 0, "", false},    {"   ", 0, "", false},
      {"\xe9m", 1, "\xe9M", false},  // only a to z are upper-cased
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE("tail \"" + c.tail + "\"");
    // Each tail is tried with and without the monochrome adapter. The adapter forces monochrome
    // whatever the tail says, which is why the expected colour state is !(c.monochrome ||
    // adapter).
    for (const bool adapter : {false, true}) {
      TestMachine machine;
      Program& program = machine.program;
      program.monochrome_adapter = adapter;
      SplitCommandLine(program.command_line, c.tail);
      EXPECT_EQ(program.command_line.word_count, c.word_count);
      EXPECT_EQ(program.command_line.command_words[1], c.word);
      DetectDisplay(program);
      EXPECT_EQ(program.colour_display, !(c.monochrome || adapter)) << "adapter " << adapter;
    }
  }
}

// The stored word is upper-cased and compared whole to the argument. A lower-case argument, a
// prefix or a longer word never matches.
TEST(CommandLineTest, OptionPresentComparesTheWholeWord) {
  CommandLine command_line;
  SplitCommandLine(command_line, "mono");
  EXPECT_TRUE(OptionPresent(command_line, "MONO"));
  EXPECT_FALSE(OptionPresent(command_line, "M"));
  EXPECT_FALSE(OptionPresent(command_line, "MONOX"));
  EXPECT_FALSE(OptionPresent(command_line, "mono"));

  SplitCommandLine(command_line, "");  // a second split starts afresh
  EXPECT_EQ(command_line.word_count, 0);
  EXPECT_FALSE(OptionPresent(command_line, "MONO"));
}

}  // namespace
}  // namespace korvex
