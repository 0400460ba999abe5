// Tests of the palette query's answers and what they change.
#include "platform/terminal/palette_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex {
namespace {

// The reads are appended one at a time to one pending buffer. colours maps a palette index to
// 0xRRGGBB. other_input is the non-answer bytes in their order, and left_pending is an answer
// still waiting for its end.
struct AnswersCase {
  const char* name;
  std::vector<std::string> reads;  // bytes read from the terminal, one read each
  std::map<int, std::uint32_t> colours;
  bool attributes_answered;
  std::string other_input;
  std::string left_pending;
};

class PaletteAnswersTable : public ::testing::TestWithParam<AnswersCase> {};

// TakeAnswers runs on the same growing buffer after every read, so complete answers and keys must
// leave it and only an unfinished answer may stay.
TEST_P(PaletteAnswersTable, AnswersAreTakenOutAndKeysKept) {
  PaletteAnswers answers;
  std::string pending;
  for (const std::string& read : GetParam().reads) {
    pending += read;
    TakeAnswers(pending, answers);
  }
  EXPECT_EQ(answers.colours, GetParam().colours);
  EXPECT_EQ(answers.attributes_answered, GetParam().attributes_answered);
  EXPECT_EQ(answers.other_input, GetParam().other_input);
  EXPECT_EQ(pending, GetParam().left_pending);
}

// Components of one digit are widened, so a gives AA; four-digit components keep their high byte,
// so e5e5 gives E5. Answers with bad hex, a non-numeric index or OSC 10 yield no colour and no
// other input.
const AnswersCase kAnswersCases[] = {
    {"xterm_answers_with_st",
     {"\x1b]4;7;rgb:e5e5/e5e5/e5e5\x1b\\\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\\x1b]4;248;rgb:a8a8/a8a8/"
      "a8a8\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
     {{7, 0xE5E5E5}, {15, 0xFFFFFF}, {248, 0xA8A8A8}},
     true,
     "",
     ""},
    {"answers_ended_by_bel_and_short_components",
     {"\x1b]4;7;rgb:a/a/a\a\x1b]4;15;rgb:ff/ff/ff\a\x1b[?1;2c"},
     {{7, 0xAAAAAA}, {15, 0xFFFFFF}},
     true,
     "",
     ""},
    {"only_the_attributes", {"\x1b[?62;22c"}, {}, true, "", ""},
    {"keys_typed_among_the_answers",
     {"m\x1b]4;7;rgb:aaaa/aaaa/aaaa\x1b\\h\x1b[A\x1bOP\x1b[?1;2cx"},
     {{7, 0xAAAAAA}},
     true,
     "mh\x1b[A\x1bOPx",
     ""},
    {"answer_split_across_reads",
     {"\x1b]4;15;rgb:ff", "ff/ffff/ffff\x1b", "\\\x1b[?1", ";2c"},
     {{15, 0xFFFFFF}},
     true,
     "",
     ""},
    {"cut_answer_waits", {"h\x1b]4;7;rgb:e5e5/e5"}, {}, false, "h", "\x1b]4;7;rgb:e5e5/e5"},
    {"malformed_answers_give_no_colour",
     {"\x1b]4;7;rgb:zz/00/00\x1b\\\x1b]4;x;rgb:0/0/0\x1b\\\x1b]10;rgb:0/0/0\x1b\\"},
     {},
     false,
     "",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Terminals, PaletteAnswersTable, ::testing::ValuesIn(kAnswersCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Three OSC 4 queries, for entries 7, 15 and 248, each ended by ST, followed by the primary device
// attributes request, CSI c.
TEST(PaletteProbeTest, QueryAsksForTheBarsColoursThenTheAttributes) {
  EXPECT_EQ(PaletteQuery(), "\x1b]4;7;?\x1b\\\x1b]4;15;?\x1b\\\x1b]4;248;?\x1b\\\x1b[c");
}

// In these cases, an answer for entry 248 raises kEight or kSixteen to k256. The hot-letter flag
// is set only when both 7 and 15 answer with xterm's greys (E5E5E5 beside FFFFFF). A depth that is
// already k256, kDirect or kNone is kept and never sets the flag.
TEST(PaletteProbeTest, AnswersChooseTheColours) {
  struct Case {
    const char* name;
    ColourDepth depth;
    std::map<int, std::uint32_t> colours;
    ColourDepth chosen;
    bool readable_hot_letters;
  };
  using enum ColourDepth;
  const std::map<int, std::uint32_t> xterm = {{7, 0xE5E5E5}, {15, 0xFFFFFF}};
  const std::map<int, std::uint32_t> vga = {{7, 0xAAAAAA}, {15, 0xFFFFFF}};
  const Case cases[] = {
      {"a 256-colour palette",
       kEight,
       {{7, 0xE5E5E5}, {15, 0xFFFFFF}, {248, 0xA8A8A8}},
       k256,
       false},
      {"a 256-colour palette behind 16 colours", kSixteen, {{248, 0xA8A8A8}}, k256, false},
      {"xterm's 8-colour greys", kEight, xterm, kEight, true},
      {"xterm's greys with 16 colours", kSixteen, xterm, kSixteen, true},
      {"the PC's greys", kSixteen, vga, kSixteen, false},
      {"no answer", kEight, {}, kEight, false},
      {"only the grey", kEight, {{7, 0xE5E5E5}}, kEight, false},
      {"already 256 colours", k256, xterm, k256, false},
      {"direct colour", kDirect, xterm, kDirect, false},
      {"no colours", kNone, {{248, 0xA8A8A8}}, kNone, false},
  };
  for (const Case& c : cases) {
    PaletteAnswers answers;
    answers.colours = c.colours;
    const PaletteChoice choice = ChooseFromPalette(c.depth, answers);
    EXPECT_EQ(choice.depth, c.chosen) << c.name;
    EXPECT_EQ(choice.readable_hot_letters, c.readable_hot_letters) << c.name;
  }
}

// Black against white gives the largest ratio, 21. The second call passes the darker colour first
// and still expects a ratio above 1.
TEST(PaletteProbeTest, ContrastOfThePcsAndXtermsGreys) {
  EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0xAAAAAA), 2.32, 0.01);
  EXPECT_NEAR(ContrastRatio(0xE5E5E5, 0xFFFFFF), 1.26, 0.01);
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 0.01);
}

// In these cases, xterm-like types at 8 or 16 colours are asked. linux, vt100 and sterm are not,
// so the name is not matched on "st" alone. A depth of k256 is never asked, and neither are the
// last two settings, which differ from the defaults.
TEST(PaletteProbeTest, AskedOnlyWhereTheQueryCannotShowAndTheChoiceIsOpen) {
  struct Case {
    const char* term;
    ColourDepth depth;
    ColourSettings settings;
    bool asked;
  };
  using enum ColourDepth;
  const Case cases[] = {
      {"xterm", kEight, {}, true},
      {"xterm-16color", kSixteen, {}, true},
      {"rxvt-unicode", kEight, {}, true},
      {"st", kEight, {}, true},
      {"screen.xterm-new", kEight, {}, true},
      {"tmux", kEight, {}, true},
      {"linux", kEight, {}, false},
      {"vt100", kEight, {}, false},
      {"sterm", kEight, {}, false},
      {"xterm-256color", k256, {}, false},
      {"xterm", kEight, {false, "", kSixteen, ""}, false},
      {"xterm", kNone, {true, "", std::nullopt, ""}, false},
  };
  // Each case is copied so that its term can be written into the settings' terminal_type before
  // the call.
  for (Case c : cases) {
    c.settings.terminal_type = c.term;
    EXPECT_EQ(PaletteWorthAsking(c.depth, c.settings), c.asked) << c.term;
  }
}

}  // namespace
}  // namespace korvex
