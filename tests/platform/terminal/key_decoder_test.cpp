// Tests of decoding the terminals' key sequences.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex {
namespace {

using std::chrono::milliseconds;

std::string Ext(int scan_code) { return ExtendedKey(scan_code); }

// Every key the decoder gives for `bytes` arriving at once, read 1 s later.
std::vector<std::string> KeysFor(const std::string& bytes, KeyDecoder decoder = KeyDecoder()) {
  decoder.Feed(bytes, milliseconds(0));
  std::vector<std::string> keys;
  while (auto key = decoder.Next(milliseconds(1000))) keys.push_back(*key);
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, BytesFromTheTerminalGiveTheseKeys) {
  EXPECT_EQ(KeysFor(GetParam().bytes), GetParam().keys);
}

const Case kCases[] = {
    // Ordinary keys.
    {"letters_and_digits", "aZ7", {"a", "Z", "7"}},
    {"enter_as_cr", "\r", {"\r"}},
    {"enter_as_lf", "\n", {"\r"}},
    {"backspace_as_del", "\x7f", {"\b"}},
    {"backspace_as_ctrl_h", "\x08", {"\b"}},
    {"tab", "\t", {"\t"}},
    {"ctrl_letters", "\x01\x11\x13\x1a", {"\x01", "\x11", "\x13", "\x1a"}},
    {"ctrl_space_gives_nothing", std::string("\0a", 2), {"a"}},
    // Cursor and editing keys in every terminal's form.
    {"xterm_arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {Ext(72), Ext(80), Ext(75), Ext(77)}},
    {"application_arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {Ext(72), Ext(80), Ext(75), Ext(77)}},
    {"rxvt_shifted_arrows", "\x1b[a\x1bOd", {Ext(72), Ext(75)}},
    {"xterm_home_end", "\x1b[H\x1b[F\x1bOH\x1bOF", {Ext(71), Ext(79), Ext(71), Ext(79)}},
    {"vt220_home_end", "\x1b[1~\x1b[4~", {Ext(71), Ext(79)}},
    {"rxvt_home_end", "\x1b[7~\x1b[8~", {Ext(71), Ext(79)}},
    {"editing_keypad", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Ext(82), Ext(83), Ext(73), Ext(81)}},
    // Function keys.
    {"vt100_f1_to_f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(59), Ext(60), Ext(61), Ext(62)}},
    {"rxvt_putty_f1_to_f4",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
     {Ext(59), Ext(60), Ext(61), Ext(62)}},
    {"linux_f1_to_f5",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
    {"f5_to_f12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68), Ext(133), Ext(134)}},
    // Modifier parameters are dropped.
    {"xterm_ctrl_up", "\x1b[1;5A", {Ext(72)}},
    {"xterm_shift_f1", "\x1b[1;2P", {Ext(59)}},
    {"xterm_ctrl_delete", "\x1b[3;5~", {Ext(83)}},
    {"xterm_alt_f5", "\x1b[15;3~", {Ext(63)}},
    {"old_xterm_ss3_modifier", "\x1bO5P", {Ext(59)}},
    {"rxvt_ctrl_and_shift_editing", "\x1b[3^\x1b[2$\x1b[5@", {Ext(83), Ext(82), Ext(73)}},
    {"meta_prefixed_arrow", "\x1b\x1b[A", {Ext(72)}},
    // Esc and a character in one read (tmux and GNU screen pass them on
    // together) are Esc and then that key.
    {"esc_then_letters",
     "\x1bm\x1bP\x1b"
     "a",
     {"\x1b", "m", "\x1b", "P", "\x1b", "a"}},
    {"esc_then_digit_or_blank",
     "\x1b"
     "1\x1b ",
     {"\x1b", "1", "\x1b", " "}},
    // Sequences the table does not know give nothing, and what follows survives.
    {"unknown_csi_dropped", "\x1b[99~x", {"x"}},
    {"focus_report_dropped", "\x1b[Iq", {"q"}},
    // A terminal's answers to the colour and attribute queries give no key.
    {"colour_answer_ended_by_st", "\x1b]4;7;rgb:e5e5/e5e5/e5e5\x1b\\x", {"x"}},
    {"colour_answer_ended_by_bel", "\x1b]4;15;rgb:ffff/ffff/ffff\am", {"m"}},
    {"attribute_answer", "\x1b[?62;1;6;22c\x1b[?1;2cy", {"y"}},
    // Keys typed ahead keep their order.
    {"type_ahead_order", "m\x1bOPx\r", {"m", Ext(59), "x", "\r"}},
    // UTF-8 input becomes code page 437 where a glyph exists.
    {"utf8_accented", "\xc3\xa9\xc3\x87", {"\x82", "\x80"}},
    {"utf8_box_and_block", "\xe2\x95\x94\xe2\x96\x88", {"\xc9", "\xdb"}},
    {"utf8_without_glyph_dropped",
     "\xe2\x82\xac"
     "a",
     {"a"}},
    {"utf8_emoji_dropped",
     "\xf0\x9f\x98\x80"
     "b",
     {"b"}},
    {"invalid_utf8_dropped",
     "\xff\xc3"
     "a",
     {"a"}},
    {"overlong_control_dropped",
     "\xc0\x9b"
     "a",
     {"a"}},
    // An overlong form of a character that has a glyph is no character.
    {"overlong_accented_dropped",
     "\xe0\x83\xa9"
     "a",
     {"a"}},
};

INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoderTable, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsJoined) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", milliseconds(100));
  EXPECT_FALSE(decoder.Next(milliseconds(110)));
  decoder.Feed("[1;", milliseconds(112));
  EXPECT_FALSE(decoder.Next(milliseconds(115)));
  decoder.Feed("5B", milliseconds(118));
  EXPECT_EQ(decoder.Next(milliseconds(118)), Ext(80));
  EXPECT_FALSE(decoder.Deadline());
}

TEST(KeyDecoderTest, EveryByteIsDecodedOrWaits) {
  KeyDecoder decoder;
  decoder.Feed("a\x1b[1;5", milliseconds(0));  // a key, then a partial sequence
  EXPECT_EQ(decoder.bytes_decoded(), 1u);
  EXPECT_EQ(decoder.bytes_waiting(), 5u);
  decoder.Feed("B\x1b[99~\xff", milliseconds(1));  // a key, an unknown sequence, a stray byte
  EXPECT_EQ(decoder.bytes_decoded(), 13u);
  EXPECT_EQ(decoder.bytes_waiting(), 0u);
  decoder.Feed("\xe2\x96", milliseconds(2));  // half a character, given up after the delay
  decoder.HasKey(milliseconds(100));
  EXPECT_EQ(decoder.bytes_decoded(), 15u);
  EXPECT_EQ(decoder.bytes_waiting(), 0u);
}

TEST(KeyDecoderTest, Utf8SplitAcrossReadsIsJoined) {
  KeyDecoder decoder;
  decoder.Feed("\xe2\x96", milliseconds(0));
  EXPECT_FALSE(decoder.Next(milliseconds(1)));
  decoder.Feed("\x91", milliseconds(2));
  EXPECT_EQ(decoder.Next(milliseconds(2)), "\xb0");
}

TEST(KeyDecoderTest, LoneEscIsDeliveredWhenTheDelayHasPassed) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", milliseconds(1000));
  ASSERT_EQ(decoder.Deadline(), milliseconds(1025));
  EXPECT_FALSE(decoder.Next(milliseconds(1024)));
  EXPECT_EQ(decoder.Next(milliseconds(1025)), "\x1b");
  EXPECT_FALSE(decoder.Deadline());
}

TEST(KeyDecoderTest, EscapeDelayCanBeChanged) {
  KeyDecoder::Options options;
  options.escape_delay = milliseconds(100);
  KeyDecoder decoder(options);
  decoder.Feed("\x1b", milliseconds(0));
  EXPECT_FALSE(decoder.Next(milliseconds(99)));
  decoder.Feed("OB", milliseconds(99));
  EXPECT_EQ(decoder.Next(milliseconds(99)), Ext(80));
}

struct TimeoutCase {
  const char* name;
  std::string bytes;  // arrive at 0 ms; nothing more comes
  std::vector<std::string> keys;
};

class KeyDecoderTimeout : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(KeyDecoderTimeout, PartialSequenceResolvesAfterTheDelay) {
  KeyDecoder decoder;
  decoder.Feed(GetParam().bytes, milliseconds(0));
  EXPECT_FALSE(decoder.Next(milliseconds(24))) << "gave a key before the delay";
  std::vector<std::string> keys;
  while (auto key = decoder.Next(milliseconds(25))) keys.push_back(*key);
  EXPECT_EQ(keys, GetParam().keys);
  EXPECT_FALSE(decoder.Deadline());
}

const TimeoutCase kTimeoutCases[] = {
    {"two_escs", "\x1b\x1b", {"\x1b", "\x1b"}},
    {"esc_then_bracket", "\x1b[", {"\x1b", "["}},
    {"esc_then_capital_o", "\x1bO", {"\x1b", "O"}},
    {"truncated_csi_dropped", "\x1b[1;5", {}},
    {"truncated_linux_f_key_dropped", "\x1b[[", {}},
    {"truncated_utf8_dropped", "\xe2\x96", {}},
    {"unfinished_colour_answer_dropped", "\x1b]4;7;rgb:e5", {}},
};

INSTANTIATE_TEST_SUITE_P(Partials, KeyDecoderTimeout, ::testing::ValuesIn(kTimeoutCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyDecoderTest, EscReadLateBeforeALetterStaysEsc) {
  // Esc, then a letter read only after the delay (the program was busy):
  // two keys, not Alt+letter. An Esc read with the letter waits afresh.
  KeyDecoder decoder;
  decoder.Feed("\x1b", milliseconds(0));
  decoder.Feed("x\x1b", milliseconds(100));
  EXPECT_EQ(decoder.Next(milliseconds(100)), "\x1b");
  EXPECT_EQ(decoder.Next(milliseconds(100)), "x");
  EXPECT_FALSE(decoder.Next(milliseconds(110)));
  decoder.Feed("[B", milliseconds(110));
  EXPECT_EQ(decoder.Next(milliseconds(110)), Ext(80));
}

TEST(KeyDecoderTest, KeysBeforeAPartialSequenceAreDeliveredAtOnce) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b", milliseconds(0));
  EXPECT_EQ(decoder.Next(milliseconds(0)), "a");
  EXPECT_EQ(decoder.Next(milliseconds(0)), "b");
  EXPECT_FALSE(decoder.Next(milliseconds(0)));
  EXPECT_EQ(decoder.Next(milliseconds(30)), "\x1b");
}

TEST(KeyDecoderTest, AtMostFifteenKeysWaitAndAFloodAsksForOneBell) {
  KeyDecoder decoder;
  decoder.Feed(std::string(2000, 'q') + "x", milliseconds(0));
  EXPECT_TRUE(decoder.TakeOverflow());
  EXPECT_FALSE(decoder.TakeOverflow());
  decoder.Feed("OP", milliseconds(1));  // still full: dropped, no new bell
  EXPECT_FALSE(decoder.TakeOverflow());
  std::vector<std::string> keys;
  while (auto key = decoder.Next(milliseconds(2))) keys.push_back(*key);
  EXPECT_EQ(keys, std::vector<std::string>(KeyDecoder::kTypeAheadKeys, "q"));

  // Once a key has been taken there is room again; the next flood rings again.
  decoder.Feed("abc", milliseconds(3));
  EXPECT_FALSE(decoder.TakeOverflow());
  decoder.Feed(std::string(20, 'z'), milliseconds(4));
  EXPECT_TRUE(decoder.TakeOverflow());
  EXPECT_EQ(decoder.Next(milliseconds(5)), "a");
  decoder.Feed("y", milliseconds(6));
  EXPECT_FALSE(decoder.TakeOverflow());  // one place was free for it
  decoder.Feed("w", milliseconds(7));
  EXPECT_TRUE(decoder.TakeOverflow());
}

// Pasted text arrives between CSI 200~ and CSI 201~, in one read or in
// several; it is dropped whole and never taken as keys, and a paste whose
// end does not come within the escape delay (25 ms) after its last bytes is
// given up then, so the keys typed after it count.
struct PasteCase {
  const char* name;
  std::vector<std::pair<int, std::string>> reads;  // time in ms, bytes
  int decoded_at;                                  // ms; keys are read then
  std::vector<std::string> keys;
};

class KeyDecoderPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(KeyDecoderPaste, PastedTextIsDroppedWholeAndLaterKeysCount) {
  KeyDecoder decoder;
  std::vector<std::string> keys;
  int drops = 0;
  const auto take = [&](int at) {
    while (auto key = decoder.Next(milliseconds(at))) keys.push_back(*key);
    drops += decoder.TakeDroppedPaste() ? 1 : 0;
  };
  for (const auto& [at, bytes] : GetParam().reads) {
    take(at);  // as the keyboard looks before each read
    decoder.Feed(bytes, milliseconds(at));
  }
  take(GetParam().decoded_at);
  EXPECT_EQ(keys, GetParam().keys);
  EXPECT_EQ(drops, 1) << "one error tone a paste";
  EXPECT_FALSE(decoder.Deadline()) << "still waiting for more of the paste";
  EXPECT_EQ(decoder.bytes_waiting(), 0u);
}

const PasteCase kPasteCases[] = {
    {"whole_paste_in_one_read",
     {{0, "a\x1b[200~The next example shows it.\r\x1b[201~b"}},
     0,
     {"a", "b"}},
    {"paste_in_pieces_with_its_end_split",
     {{0, "\x1b[200~x"}, {5, "moh\x1b[2"}, {10, "01"}, {12, "~q"}},
     12,
     {"q"}},
    {"paste_holding_escape_sequences",
     {{0, "\x1b[200~\x1bOP\x1b[A\x1b\x1b[201~\x1bOP"}},
     0,
     {Ext(59)}},
    {"paste_never_closed_ends_at_the_delay", {{0, "\x1b[200~xmoh"}, {25, "h"}}, 25, {"h"}},
    {"key_after_a_cut_paste_counts", {{0, "\x1b[200~xm"}, {10, "oh"}, {40, "x"}}, 40, {"x"}},
    {"paste_start_split_across_reads", {{0, "\x1b[20"}, {3, "0~xmoh\x1b[201~"}}, 3, {}},
};

INSTANTIATE_TEST_SUITE_P(Pastes, KeyDecoderPaste, ::testing::ValuesIn(kPasteCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyDecoderTest, PasteWaitsNoLongerThanTheDelayAfterItsLastBytes) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~xm", milliseconds(0));
  EXPECT_EQ(decoder.Deadline(), milliseconds(25));
  decoder.Feed("oh", milliseconds(20));
  EXPECT_EQ(decoder.Deadline(), milliseconds(45));
  EXPECT_FALSE(decoder.Next(milliseconds(44)));
  EXPECT_FALSE(decoder.TakeDroppedPaste());
  EXPECT_FALSE(decoder.Next(milliseconds(45)));
  EXPECT_TRUE(decoder.TakeDroppedPaste());
  EXPECT_FALSE(decoder.Deadline());
}

TEST(KeyDecoderTest, SequencesFromTheTerminalDescriptionAreDecoded) {
  KeyDecoder::Options options;
  options.extra_sequences = {{"\x1b[192~", 60}, {"\x1b[1~", 82}};
  EXPECT_EQ(KeysFor("\x1b[192~\x1b[1~\x1b[4~", KeyDecoder(options)),
            (std::vector<std::string>{Ext(60), Ext(82), Ext(79)}));
}

TEST(KeyDecoderTest, SingleByteLocaleCharactersAreMapped) {
  KeyDecoder::Options options;
  options.utf8 = false;
  options.single_byte = [](unsigned char b) -> std::optional<char32_t> {
    if (b == 0xE9) return U'\u00E9';
    return std::nullopt;
  };
  EXPECT_EQ(KeysFor("\xe9\xa4x", KeyDecoder(options)), (std::vector<std::string>{"\x82", "x"}));
}

}  // namespace
}  // namespace korvex
