// TerminalKeyboard: the keyboard of the terminal.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/terminal/key_decoder.h"
#include "platform/keyboard.h"

namespace korvex {

// The keyboard of the terminal on `input_fd`. Every poll and wait first
// acts on signals that have arrived and brings the terminal up to date with
// the console; waiting sleeps in the kernel until a key or a signal comes.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(int input_fd, Console& console, KeyDecoder decoder)
      : input_fd_(input_fd), console_(console), decoder_(std::move(decoder)) {}

  std::string Poll() override;
  void WaitForKey() override;

 private:
  void Prepare();
  void ReadTyped();
  void SleepUntilInput();

  int input_fd_;
  Console& console_;
  KeyDecoder decoder_;
};

// Milliseconds on the steady clock, as the key decoder counts time.
KeyTime KeyClockNow();

}  // namespace korvex
