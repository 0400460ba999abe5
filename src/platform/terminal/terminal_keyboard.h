// TerminalKeyboard: the keyboard of the terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/os/wait.h"
#include "platform/terminal/key_decoder.h"

namespace korvex {

// What the keyboard asks of the display: whether keys are refused now
// (the "too small" notice covers the screen) and the bell that answers a
// refused or dropped key.
struct KeyRefusal {
  std::function<bool()> refusing;
  std::function<void()> bell;
};

// The keyboard of the terminal on `input_fd`. Every poll and wait first
// acts on signals that have arrived and brings the terminal up to date with
// the console; waiting sleeps in the kernel until a key or a signal comes.
// The escape delay is timed on `clock`. Keys typed while keys are refused
// ring the bell and are dropped; so are keys typed while 15 keys already
// wait, with one bell for the lot. Pasted text is dropped whole with one
// bell (the error tone).
//
// A poll costs no system call while a key already read waits, or while
// less than kLookInterval has passed since the terminal was last read: a
// print job polls once per printed line, and a key typed meanwhile is
// still seen within that interval (plus the line being printed). Keys read
// together are handed out one per poll; none is lost.
class TerminalKeyboard : public Keyboard {
 public:
  static constexpr Clock::Time kLookInterval = std::chrono::milliseconds(2);

  TerminalKeyboard(int input_fd, Console& console, KeyDecoder decoder, Clock& clock,
                   KeyRefusal refusal = {})
      : input_fd_(input_fd),
        console_(console),
        decoder_(std::move(decoder)),
        clock_(clock),
        refusal_(std::move(refusal)) {}

  std::string Poll() override;
  void WaitForKey() override;
  // Bytes read from the terminal before the keyboard was used (while the
  // program waited for answers to its queries): keys typed then count.
  void TypedAhead(std::string_view bytes);

 private:
  void Prepare();
  void ReadTyped(Clock::Time now);
  bool TimeToLook(Clock::Time now) const;
  void DropRefusedKeys();
  void Bell();
  void SleepUntilInput();
  // The clock's time in the key decoder's milliseconds.
  KeyTime Now();

  int input_fd_;
  Console& console_;
  KeyDecoder decoder_;
  Clock& clock_;
  KeyRefusal refusal_;
  std::optional<Clock::Time> last_look_;  // when the terminal was last read
};

}  // namespace korvex
