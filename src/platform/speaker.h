// Speaker: tones in PC clock ticks and the console bell.
#pragma once

namespace korvex {

// The speaker: tones measured in PC clock ticks (18.2 per second).
class Speaker {
 public:
  virtual ~Speaker() = default;
  // Waits until an earlier tone has ended, starts this one and returns
  // without waiting for its end.
  virtual void Tone(double hertz, float ticks) = 0;
  // Waits until a sounding tone has ended, then sounds the console bell.
  virtual void Bell() = 0;
};

}  // namespace korvex
