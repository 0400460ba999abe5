// Tests of the code page 437 tables: box-drawing lines and UTF-8 decoding.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvex {
namespace {

// The lines of box-drawing characters as their Unicode names give them,
// among them the corners and junctions whose line across is double and
// whose line down is single, or double in the other direction.
TEST(Cp437Test, BoxDrawingLinesFollowTheCharactersNames) {
  const struct {
    std::uint8_t code;
    const char* name;
    BoxArms arms;  // up, down, left, right
  } cases[] = {
      {0xB3, "light vertical", {1, 1, 0, 0}},
      {0xB8, "down single and left double", {0, 1, 2, 0}},
      {0xB9, "double vertical and left", {2, 2, 2, 0}},
      {0xBB, "double down and left", {0, 2, 2, 0}},
      {0xBC, "double up and left", {2, 0, 2, 0}},
      {0xBE, "up single and left double", {1, 0, 2, 0}},
      {0xB7, "down double and left single", {0, 2, 1, 0}},
      {0xC8, "double up and right", {2, 0, 0, 2}},
      {0xC9, "double down and right", {0, 2, 0, 2}},
      {0xCC, "double vertical and right", {2, 2, 0, 2}},
      {0xCD, "double horizontal", {0, 0, 2, 2}},
      {0xD4, "up single and right double", {1, 0, 0, 2}},
      {0xD5, "down single and right double", {0, 1, 0, 2}},
      {0xD7, "vertical double and horizontal single", {2, 2, 1, 1}},
      {0xDA, "light down and right", {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    const std::optional<BoxArms> arms = BoxArmsOf(c.code);
    ASSERT_TRUE(arms) << c.name;
    EXPECT_EQ(arms->up, c.arms.up) << c.name;
    EXPECT_EQ(arms->down, c.arms.down) << c.name;
    EXPECT_EQ(arms->left, c.arms.left) << c.name;
    EXPECT_EQ(arms->right, c.arms.right) << c.name;
  }
  for (const int code : {0xB2, 0xDB, 0x41}) {
    EXPECT_FALSE(BoxArmsOf(static_cast<std::uint8_t>(code))) << code;
  }
}

TEST(Cp437Test, DecodesOnlyWellFormedUtf8) {
  const struct {
    const char* what;
    std::string bytes;
    std::optional<char32_t> code_point;  // nothing: not well formed
    std::size_t length;
  } cases[] = {
      {"ASCII", "A!", U'A', 1},
      {"two bytes", "\xC3\xA9x", U'\u00E9', 2},
      {"three bytes", "\xE2\x94\x8C", U'\u250C', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"overlong two", "\xC0\x80", std::nullopt, 0},
      {"overlong three", "\xE0\x80\xAF", std::nullopt, 0},
      {"overlong four", "\xF0\x80\x80\xAF", std::nullopt, 0},
      {"surrogate", "\xED\xA0\x80", std::nullopt, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 0},
      {"cut short", "\xE2\x94", std::nullopt, 0},
      {"continuation missing", "\xE2(\x8C", std::nullopt, 0},
      {"lone continuation", "\x80", std::nullopt, 0},
      {"empty", "", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const std::optional<Utf8Character> character = DecodeUtf8(c.bytes);
    ASSERT_EQ(character.has_value(), c.code_point.has_value()) << c.what;
    if (!character) continue;
    EXPECT_EQ(character->code_point, *c.code_point) << c.what;
    EXPECT_EQ(character->length, c.length) << c.what;
  }
}

TEST(Cp437Test, Utf8TextBecomesCodePage437) {
  EXPECT_EQ(Utf8ToCp437("┌─┐ é"), "\xDA\xC4\xBF \x82");
  // A character without a glyph, and each byte of a broken sequence, is '?'.
  EXPECT_EQ(Utf8ToCp437("a\u4E00b\xE2\x94"), "a?b??");
}

}  // namespace
}  // namespace korvex
