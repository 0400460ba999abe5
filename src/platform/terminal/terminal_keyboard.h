// TerminalKeyboard: the keyboard of the terminal.
#pragma once

#include <functional>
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
// wait, with one bell for the lot.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(int input_fd, Console& console, KeyDecoder decoder, Clock& clock,
                   KeyRefusal refusal = {})
      : input_fd_(input_fd),
        console_(console),
        decoder_(std::move(decoder)),
        clock_(clock),
        refusal_(std::move(refusal)) {}

  std::string Poll() override;
  void WaitForKey() override;

 private:
  void Prepare();
  void ReadTyped();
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
};

}  // namespace korvex
