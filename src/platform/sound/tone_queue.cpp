// Queuing tones so each starts when the one before has ended.
#include "platform/sound/tone_queue.h"

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

// Plays tones in turn: a tone waits on the clock until the one before ends, records its own end,
// and passes its length in whole milliseconds.
constexpr double kTicksPerSecond = 18.2;

std::chrono::milliseconds WholeMilliseconds(std::chrono::microseconds length) {
  const auto ms = std::chrono::round<std::chrono::milliseconds>(length);
  // A tone shorter than half a millisecond still lasts 1 ms.
  return std::max(ms, std::chrono::milliseconds(1));
}

}  // namespace

std::chrono::microseconds TicksToDuration(float ticks) {
  // Zero, negative and NaN ticks give no length, so Tone plays nothing.
  if (!(ticks > 0)) return std::chrono::microseconds(0);
  // Capped at one hour; for example, 18.2 ticks gives 1,000,000 microseconds.
  const double micros = std::min(static_cast<double>(ticks) / kTicksPerSecond * 1e6, 3600e6);
  return std::chrono::microseconds(static_cast<long long>(std::llround(micros)));
}

bool ToneQueue::WaitForSilence() {
  if (clock_.Now() >= sounding_until_) return false;
  while (clock_.Now() < sounding_until_) WaitUntil(clock_, {}, sounding_until_);
  return true;
}

void ToneQueue::Tone(double hertz, float ticks) {
  const bool after_silence = !WaitForSilence();
  const auto length = TicksToDuration(ticks);
  if (length.count() == 0) return;
  sounding_until_ = clock_.Now() + length;
  output_.StartTone(hertz, WholeMilliseconds(length), after_silence);
}

void ToneQueue::Bell() {
  WaitForSilence();
  output_.RingBell();
}

}  // namespace korvex
