// Key codes, key reading routines and the error tone.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace korvex {

// One key press: the upper-cased character code of an ordinary key, or the
// negated scan code of an extended key (F1 is -59).
using KeyCode = int;

inline constexpr KeyCode kEnterKey = 13;
inline constexpr KeyCode kEscKey = 27;
inline constexpr KeyCode kF1Key = -59;

// What the key routines use: the keyboard, the console (shown as it stands
// before the program waits) and the speaker for the error tone.
struct KeyDevices {
  Keyboard& keyboard;
  Console& console;
  Speaker& speaker;
};

// Waits for a key and returns its code.
KeyCode ReadKeyCode(const KeyDevices& keys);
// Returns once `wanted` was pressed; every other key gets the error tone.
void WaitForKeyCode(const KeyDevices& keys, KeyCode wanted);
// Returns whichever of two one-letter texts was pressed (upper-cased);
// every other key gets the error tone.
std::string WaitForEitherKey(const KeyDevices& keys, std::string_view first,
                             std::string_view second);
// The two-note tone that answers a key not accepted at the moment.
void ErrorTone(Speaker& speaker);

}  // namespace korvex
