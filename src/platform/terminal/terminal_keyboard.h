// TerminalKeyboard: the keyboard of the terminal.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/os/wait.h"
#include "platform/terminal/key_decoder.h"

namespace korvex {

// The keyboard of the terminal on `input_fd`. Every poll and wait first
// acts on signals that have arrived and brings the terminal up to date with
// the console; waiting sleeps in the kernel until a key or a signal comes.
// The escape delay is timed on `clock`.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(int input_fd, Console& console, KeyDecoder decoder, Clock& clock)
      : input_fd_(input_fd), console_(console), decoder_(std::move(decoder)), clock_(clock) {}

  std::string Poll() override;
  void WaitForKey() override;

 private:
  void Prepare();
  void ReadTyped();
  void SleepUntilInput();
  // The clock's time in the key decoder's milliseconds.
  KeyTime Now();

  int input_fd_;
  Console& console_;
  KeyDecoder decoder_;
  Clock& clock_;
};

}  // namespace korvex
