// Tests of quoting outside text for messages.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex {
namespace {

TEST(QuotedTest, TextInDoubleQuotesWithEveryByteThatCouldDriveATerminalEscaped) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"bogus", "\"bogus\""},
      {"No Such Family", "\"No Such Family\""},
      {"it's $HOME `x`!", "\"it's $HOME `x`!\""},
      {"caf\xc3\xa9 \xe2\x94\x80", "\"caf\xc3\xa9 \xe2\x94\x80\""},  // é and a box line
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      // Control characters: none reaches the terminal.
      {"\x1b[31mRED.pdf", "\"\\x1b[31mRED.pdf\""},
      {"one\ntwo\r\t\a", "\"one\\x0atwo\\x0d\\x09\\x07\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"\x7f", "\"\\x7f\""},
      // C1 controls (U+009B is a terminal's one-byte CSI) and bytes that are
      // not UTF-8: an over-long form, a lone continuation byte, a cut-off
      // sequence, a surrogate, beyond U+10FFFF.
      {"\xc2\x9b"
       "2J",
       "\"\\xc2\\x9b2J\""},
      {"\xc0\xaf", "\"\\xc0\\xaf\""},
      {"x\x80", "\"x\\x80\""},
      {"\xe2\x94", "\"\\xe2\\x94\""},
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
      {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(Quoted(c.text), c.quoted);
  }
}

}  // namespace
}  // namespace korvex
