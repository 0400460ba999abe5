// Keyboard: the key poll and key wait the program sees.
#pragma once

#include <string>

namespace korvex {

// The keyboard as the program sees it: a poll that returns at once.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // "" when no key waits; one character for an ordinary key; a zero byte
  // followed by the scan code for an extended key (F1: "\0\x3b").
  virtual std::string Poll() = 0;
  // Sleeps until a key may be waiting. Never spins.
  virtual void WaitForKey() = 0;
};

}  // namespace korvex
