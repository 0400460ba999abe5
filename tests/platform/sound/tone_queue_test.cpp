// Tests of the tone queue on a hand-driven clock.
#include "platform/sound/tone_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/system_speaker.h"
#include "support/fake_clock.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;
using Time = Clock::Time;

// Records what is heard and when.
class RecordingOutput : public ToneOutput {
 public:
  // Bell events leave hertz, length and after_silence at their defaults.
  struct Event {
    std::string what;  // "tone" or "bell"
    Time at;
    double hertz = 0;
    std::chrono::milliseconds length{};
    bool after_silence = false;
  };
  // Each event is stamped with the fake clock's time, so any wait the queue makes shows as a later
  // time.
  explicit RecordingOutput(FakeClock& clock) : clock_(clock) {}
  void StartTone(double hertz, std::chrono::milliseconds length, bool after_silence) override {
    events.push_back({"tone", clock_.now, hertz, length, after_silence});
  }
  void RingBell() override { events.push_back({"bell", clock_.now}); }
  std::vector<Event> events;

 private:
  FakeClock& clock_;
};

class ToneQueueTest : public ::testing::Test {
 protected:
  FakeClock clock;
  RecordingOutput output{clock};
  ToneQueue queue{clock, output};
};

// 0.25 ticks at 18.2 ticks a second is 13.736 ms. The output gets this rounded to 14 ms, while
// sounding_until keeps the exact value.
TEST_F(ToneQueueTest, ToneStartsAtOnceAndReturnsWithoutWaitingForItsEnd) {
  const Time start = clock.now;
  queue.Tone(879, 0.25F);
  ASSERT_EQ(output.events.size(), 1U);
  EXPECT_EQ(output.events[0].at, start);
  EXPECT_EQ(output.events[0].hertz, 879);
  EXPECT_EQ(output.events[0].length, 14ms);  // 0.25 / 18.2 s
  EXPECT_TRUE(output.events[0].after_silence);
  EXPECT_TRUE(clock.waits.empty());
  EXPECT_EQ(queue.sounding_until(), start + TicksToDuration(0.25F));
}

// The second tone comes 5 ms in, while the first sounds until 13.736 ms. The queue waits on the
// clock and starts it exactly at that end, with no gap, so it is not after silence.
TEST_F(ToneQueueTest, NextToneWaitsForTheEndOfTheOneBefore) {
  const Time start = clock.now;
  queue.Tone(879, 0.25F);
  clock.now += 5ms;
  queue.Tone(698, 0.25F);
  ASSERT_EQ(output.events.size(), 2U);
  EXPECT_EQ(output.events[1].at, start + TicksToDuration(0.25F));
  EXPECT_EQ(output.events[1].hertz, 698);
  EXPECT_FALSE(output.events[1].after_silence) << "second note of a run counted as new";
  ASSERT_EQ(clock.waits.size(), 1U);
  EXPECT_GT(clock.waits[0], Time(0));
}

TEST_F(ToneQueueTest, TwoErrorTonesInARowPlayFourNotesOneAfterAnother) {
  for (int tone = 0; tone < 2; ++tone) {
    // Hertz runs 879 then 698 and stops at 517, giving two notes per pass.
    for (int hertz = 879; hertz >= 698; hertz -= 181) queue.Tone(hertz, 0.25F);
  }
  ASSERT_EQ(output.events.size(), 4U);
  int silences = 0;
  for (std::size_t i = 0; i < output.events.size(); ++i) {
    if (output.events[i].after_silence) ++silences;
    if (i > 0) {
      EXPECT_EQ(output.events[i].at, output.events[i - 1].at + TicksToDuration(0.25F));
    }
  }
  // The four notes are back to back, so only the first counts as after silence.
  EXPECT_EQ(silences, 1);
}

// After 100 ms the first tone has long ended, so the queue makes no wait and the new tone starts a
// new run.
TEST_F(ToneQueueTest, ToneAfterAPauseStartsAfterSilence) {
  queue.Tone(879, 0.25F);
  clock.now += 100ms;
  queue.Tone(698, 0.25F);
  ASSERT_EQ(output.events.size(), 2U);
  EXPECT_TRUE(output.events[1].after_silence);
  EXPECT_TRUE(clock.waits.empty());
}

// Two ticks is about 110 ms, and the bell asked for at 10 ms is delayed until then.
TEST_F(ToneQueueTest, BellWaitsForTheSoundingToneToEnd) {
  queue.Tone(440, 2.0F);  // about 110 ms
  const Time ends = queue.sounding_until();
  clock.now += 10ms;
  queue.Bell();
  ASSERT_EQ(output.events.size(), 2U);
  EXPECT_EQ(output.events[1].what, "bell");
  EXPECT_EQ(output.events[1].at, ends);
}

TEST_F(ToneQueueTest, BellInSilenceRingsAtOnce) {
  const Time start = clock.now;
  queue.Bell();
  ASSERT_EQ(output.events.size(), 1U);
  EXPECT_EQ(output.events[0].at, start);
  EXPECT_TRUE(clock.waits.empty());
}

TEST(TicksToDurationTest, ClockTicksBecomeTime) {
  struct Case {
    float ticks;
    std::chrono::microseconds length;
  };
  // One tick is 1 / 18.2 s ≈ 54945 µs, so 0.25 ticks is 13736 µs and 18.2 ticks is one second.
  // Zero and negative ticks give no time.
  const Case cases[] = {
      {0.25F, 13736us}, {1.0F, 54945us}, {18.2F, 1000000us}, {0.0F, 0us}, {-3.0F, 0us}};
  for (const Case& c : cases) EXPECT_EQ(TicksToDuration(c.ticks), c.length) << c.ticks;
}

// The terminal-bell output: a bell for a tone after silence, none for the
// next notes of a run.
TEST(ToneOutputTest, TerminalBellRingsOncePerRunOfNotes) {
  int bells = 0;
  // Descriptor -1 is no virtual console, so this is the terminal bell.
  const auto output = MakeToneOutput(-1, [&bells] { ++bells; });
  // The first note of a run rings the bell, and the note that follows it rings nothing.
  output->StartTone(879, 14ms, true);
  output->StartTone(698, 14ms, false);
  EXPECT_EQ(bells, 1);
  // A bell rings regardless of the run.
  output->RingBell();
  EXPECT_EQ(bells, 2);
}

}  // namespace
}  // namespace korvex
