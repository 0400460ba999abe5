// The speaker on the host: console tones or the terminal bell.
#include "platform/sound/system_speaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace korvex {
namespace {

constexpr double kTimerHertz = 1193180.0;  // the PC timer's input clock

// Rings the bell for a tone that starts after silence: two notes in a row
// give one bell.
class TerminalBellOutput : public ToneOutput {
 public:
  explicit TerminalBellOutput(std::function<void()> ring_bell) : ring_bell_(std::move(ring_bell)) {}
  void StartTone(double, std::chrono::milliseconds, bool after_silence) override {
    if (after_silence) ring_bell_();
  }
  void RingBell() override { ring_bell_(); }

 private:
  std::function<void()> ring_bell_;
};

// The console's PC speaker: the kernel ends each tone by itself.
class PcSpeakerOutput : public ToneOutput {
 public:
  PcSpeakerOutput(int fd, std::function<void()> ring_bell)
      : fd_(fd), ring_bell_(std::move(ring_bell)) {}
  void StartTone(double hertz, std::chrono::milliseconds length, bool) override {
    const double period = kTimerHertz / hertz;
    if (!(period >= 1 && period <= 0xFFFF)) return;  // inaudible: a rest
    const auto ms = static_cast<unsigned long>(std::min<long long>(length.count(), 0xFFFF));
    const unsigned long argument = (ms << 16) | static_cast<unsigned long>(period);
    ::ioctl(fd_, KDMKTONE, argument);
  }
  void RingBell() override { ring_bell_(); }

 private:
  int fd_;
  std::function<void()> ring_bell_;
};

}  // namespace

std::unique_ptr<ToneOutput> MakeToneOutput(int tty_fd, std::function<void()> ring_bell) {
  // Silence is a valid tone only on a virtual console.
  if (::ioctl(tty_fd, KDMKTONE, 0UL) == 0) {
    return std::make_unique<PcSpeakerOutput>(tty_fd, std::move(ring_bell));
  }
  return std::make_unique<TerminalBellOutput>(std::move(ring_bell));
}

void SystemSpeaker::Tone(double hertz, float ticks) {
  console_.Flush();
  queue_.Tone(hertz, ticks);
}

void SystemSpeaker::Bell() {
  console_.Flush();
  queue_.Bell();
}

}  // namespace korvex
