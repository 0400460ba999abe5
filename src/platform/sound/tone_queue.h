// ToneQueue: tones played one after another on a clock.
#pragma once

#include <chrono>

#include "platform/os/wait.h"

namespace korvex {

// Where tones and the bell are heard.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  // Starts a tone that ends by itself after `length`. `after_silence` is
  // true unless it follows right on the end of the tone before it.
  virtual void StartTone(double hertz, std::chrono::milliseconds length, bool after_silence) = 0;
  virtual void RingBell() = 0;
};

// The PC speaker's timing: a tone waits until the one before it has ended,
// starts, and returns while it sounds; the bell waits for a sounding tone
// to end. The waits act on signals as every wait does.
class ToneQueue {
 public:
  ToneQueue(Clock& clock, ToneOutput& output) : clock_(clock), output_(output) {}

  // `ticks` are PC clock ticks, 18.2 per second.
  void Tone(double hertz, float ticks);
  void Bell();

  // When the tone now sounding ends.
  Clock::Time sounding_until() const { return sounding_until_; }

 private:
  // Waits for the sounding tone to end; true when one was still sounding.
  bool WaitForSilence();

  Clock& clock_;
  ToneOutput& output_;
  Clock::Time sounding_until_{};
};

// The length of `ticks` PC clock ticks.
std::chrono::microseconds TicksToDuration(float ticks);

}  // namespace korvex
