// Tests of the key routines and the error tone.
#include "screen/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::ScriptedKeyboard;
using testing::TestMachine;
using Sound = testing::RecordingSpeaker::Sound;

// Builds the key text for an extended key from its scan code; ReadKeyCode is expected to return
// such a key as the negated scan code, so Ext(59) reads as -59.
std::string Ext(int scan_code) { return ScriptedKeyboard::Extended(scan_code); }

// A scripted keyboard that counts how often the program went to sleep.
class CountingKeyboard : public ScriptedKeyboard {
 public:
  // Counts before handing on, so a test can tell the polls that slept from the ones that found a
  // key at once.
  void WaitForKey() override {
    ++waits;
    ScriptedKeyboard::WaitForKey();
  }
  int waits = 0;
};

struct ReadCase {
  std::string key;
  KeyCode code;
};

TEST(ReadKeyCodeTest, UpperCasesLettersAndNegatesScanCodes) {
  // Letters a to z come back upper-case ("m" and "M" both give 77), Enter and Esc keep their codes
  // 13 and 27, extended keys come back negated, and any other byte keeps its value, as "{" gives
  // 123 and "\x82" gives 130.
  const ReadCase cases[] = {
      {"m", 77},      {"M", 77},      {"h", 72},  {"z", 90}, {"\r", 13},    {"\x1b", 27},
      {Ext(59), -59}, {Ext(72), -72}, {"{", 123}, {"1", 49}, {"\x82", 130},  // é is no letter a to
                                                                             // z: its code stays
  };
  for (const ReadCase& c : cases) {
    // A fresh machine for each case keeps leftover keys and sounds from carrying over; ReadKeyCode
    // must never sound a tone, whatever key it reads.
    TestMachine machine;
    machine.keyboard.Type(c.key);
    EXPECT_EQ(ReadKeyCode(machine.program.keys()), c.code) << "key text size " << c.key.size();
    EXPECT_TRUE(machine.speaker.sounds.empty());
  }
}

TEST(ReadKeyCodeTest, KeyTypedAheadIsReturnedWithoutWaiting) {
  TestMachine machine;
  CountingKeyboard keyboard;
  // Runs the program over the counting keyboard, with every other device taken from the machine.
  Program program{machine.console, keyboard,      machine.speaker,
                  machine.printer, machine.files, machine.trap};
  // Two keys are typed ahead: one poll returns "o" as 79 with no wait, and "x" is left for later.
  keyboard.Type({"o", "x"});
  EXPECT_EQ(ReadKeyCode(program.keys()), 79);
  EXPECT_EQ(keyboard.polls(), 1);
  EXPECT_EQ(keyboard.waits, 0);
  EXPECT_EQ(keyboard.pending(), 1U);
}

TEST(ReadKeyCodeTest, SleepsBetweenPollsThatFindNoKey) {
  TestMachine machine;
  CountingKeyboard keyboard;
  Program program{machine.console, keyboard,      machine.speaker,
                  machine.printer, machine.files, machine.trap};
  // Each empty string is a poll that finds no key, and each one is followed by one wait: three
  // empty polls and then "x" make 4 polls and 3 waits.
  keyboard.Type({"", "", "", "x"});  // three polls find nothing
  EXPECT_EQ(ReadKeyCode(program.keys()), 88);
  EXPECT_EQ(keyboard.polls(), 4);
  EXPECT_EQ(keyboard.waits, 3);
}

TEST(WaitForKeyCodeTest, EveryOtherKeyGetsOneToneAndTheWantedKeyIsConsumed) {
  TestMachine machine;
  // "a" and F1 are wrong keys and each gets a tone; the empty polls get none, and the "q" after
  // Esc is never read.
  machine.keyboard.Type({"", "a", Ext(59), "", "\x1b", "q"});
  WaitForKeyCode(machine.program.keys(), kEscKey);
  EXPECT_EQ(machine.speaker.ErrorTones(), 2);
  // Each error tone is two notes (see ErrorToneTest), so the 2 tones make 4 sounds.
  EXPECT_EQ(machine.speaker.sounds.size(), 4U);
  EXPECT_EQ(machine.keyboard.pending(), 1U);  // only the key after Esc is left
}

struct WaitCase {
  const char* what;
  KeyCode wanted;
  std::vector<std::string> keys;  // the last one ends the wait
  int tones;
};

TEST(WaitForKeyCodeTest, MatchesLettersInEitherCaseAndExtendedKeysBySign) {
  // The wanted code is matched as ReadKeyCode returns it: F1 is -59, so ";" (code 59) is a wrong
  // key, and 'H' is 72, so the up arrow (-72) is a wrong key.
  const WaitCase cases[] = {
      {"lower-case letter", 'M', {"m"}, 0},
      {"Enter after letters and F1", kEnterKey, {"e", "E", Ext(59), "\r"}, 3},
      {"F1, not the character 59", kF1Key, {";", Ext(60), Ext(59)}, 2},
      {"letter H, not the up arrow", 'H', {Ext(72), "h"}, 1},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine machine;
    for (const auto& key : c.keys) machine.keyboard.Type(key);
    WaitForKeyCode(machine.program.keys(), c.wanted);
    EXPECT_EQ(machine.speaker.ErrorTones(), c.tones);
    EXPECT_EQ(machine.keyboard.pending(), 0U);
  }
}

TEST(WaitForEitherKeyTest, ReturnsTheLetterPressedAndTonesEverythingElse) {
  TestMachine machine;
  // "p", Enter and the five extended keys are 7 wrong keys and get 7 tones; the empty poll gets
  // none, and "l" ends the wait as "L".
  machine.keyboard.Type({"p", "\r", Ext(72), Ext(80), Ext(75), Ext(77), Ext(76), "", "l"});
  EXPECT_EQ(WaitForEitherKey(machine.program.keys(), "L", "O"), "L");
  EXPECT_EQ(machine.speaker.ErrorTones(), 7);

  machine.keyboard.Type({"O"});
  // The wanted key pressed at once adds no tone, so the count stays at 7.
  EXPECT_EQ(WaitForEitherKey(machine.program.keys(), "L", "O"), "O");
  EXPECT_EQ(machine.speaker.ErrorTones(), 7);
}

TEST(ErrorToneTest, PlaysTwoQuarterTickNotesHighThenLow) {
  TestMachine machine;
  ErrorTone(machine.program.speaker);
  ErrorTone(machine.program.speaker);
  // Each call plays 879 and then 698, each for 0.25, so two calls record the pair twice, in that
  // order.
  const std::vector<Sound> expected = {{879, 0.25F}, {698, 0.25F}, {879, 0.25F}, {698, 0.25F}};
  EXPECT_EQ(machine.speaker.sounds, expected);
}

}  // namespace
}  // namespace korvex
