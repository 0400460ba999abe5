// Key codes, key reading routines and the error tone.
#pragma once

#include <string>
#include <string_view>

namespace korvex {

struct Program;

// One key press: the upper-cased character code of an ordinary key, or the
// negated scan code of an extended key (F1 is -59).
using KeyCode = int;

inline constexpr KeyCode kEnterKey = 13;
inline constexpr KeyCode kEscKey = 27;
inline constexpr KeyCode kF1Key = -59;

// Waits for a key and returns its code.
KeyCode ReadKeyCode(Program& program);
// Returns once `wanted` was pressed; every other key gets the error tone.
void WaitForKeyCode(Program& program, KeyCode wanted);
// Returns whichever of two one-letter texts was pressed (upper-cased);
// every other key gets the error tone.
std::string WaitForEitherKey(Program& program, std::string_view first, std::string_view second);
// The two-note tone that answers a key not accepted at the moment.
void ErrorTone(Program& program);

}  // namespace korvex
