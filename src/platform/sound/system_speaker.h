// SystemSpeaker: tones on the host.
#pragma once

#include <functional>
#include <memory>

#include "platform/console.h"
#include "platform/speaker.h"
#include "platform/sound/tone_queue.h"

namespace korvex {

// Tones on the PC speaker of a Linux virtual console when `tty_fd` is one;
// elsewhere a tone that starts after silence rings the terminal's bell
// once. The bell is rung by `ring_bell` in both cases.
std::unique_ptr<ToneOutput> MakeToneOutput(int tty_fd, std::function<void()> ring_bell);

// The speaker: the terminal shows the screen up to date before each tone
// and the bell. Tones are timed on `clock`.
class SystemSpeaker : public Speaker {
 public:
  SystemSpeaker(Console& console, ToneOutput& output, Clock& clock)
      : console_(console), queue_(clock, output) {}

  void Tone(double hertz, float ticks) override;
  void Bell() override;

 private:
  Console& console_;
  ToneQueue queue_;
};

}  // namespace korvex
