// The table of extended keys and their escape sequences.
#pragma once

#include <vector>

#include "platform/terminal/key_decoder.h"

namespace korvex {

// PC scan codes of the extended keys the terminal can send.
namespace scan {
inline constexpr int kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
inline constexpr int kShiftTab = 15;
}  // namespace scan

// The escape sequences of xterm, VT220, rxvt, the Linux console and PuTTY
// for the extended keys, in their plain form (no modifier parameter).
const std::vector<KeySequence>& BuiltInKeySequences();

}  // namespace korvex
