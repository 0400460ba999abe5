// The escape sequences of the terminals' extended keys.
#include "platform/terminal/key_table.h"

#include <string_view>

namespace korvex {

const std::vector<KeySequence>& BuiltInKeySequences() {
  using namespace scan;
  static const std::vector<KeySequence> table = {
      // Cursor keys: CSI (normal mode), SS3 (application mode), rxvt's
      // shifted and control forms.
      {"\x1b[A", kUp},
      {"\x1b[B", kDown},
      {"\x1b[C", kRight},
      {"\x1b[D", kLeft},
      {"\x1bOA", kUp},
      {"\x1bOB", kDown},
      {"\x1bOC", kRight},
      {"\x1bOD", kLeft},
      {"\x1b[a", kUp},
      {"\x1b[b", kDown},
      {"\x1b[c", kRight},
      {"\x1b[d", kLeft},
      {"\x1bOa", kUp},
      {"\x1bOb", kDown},
      {"\x1bOc", kRight},
      {"\x1bOd", kLeft},
      // Home and End: xterm, VT220 / Linux / PuTTY, rxvt.
      {"\x1b[H", kHome},
      {"\x1b[F", kEnd},
      {"\x1bOH", kHome},
      {"\x1bOF", kEnd},
      {"\x1b[1~", kHome},
      {"\x1b[4~", kEnd},
      {"\x1b[7~", kHome},
      {"\x1b[8~", kEnd},
      // The editing keypad.
      {"\x1b[2~", kInsert},
      {"\x1b[3~", kDelete},
      {"\x1b[5~", kPageUp},
      {"\x1b[6~", kPageDown},
      // F1 to F4: VT100 / xterm (SS3, and CSI once a modifier is dropped),
      // rxvt and PuTTY (CSI 11~ to 14~), the Linux console (CSI [ A to E).
      {"\x1bOP", kF1},
      {"\x1bOQ", kF1 + 1},
      {"\x1bOR", kF1 + 2},
      {"\x1bOS", kF1 + 3},
      {"\x1b[P", kF1},
      {"\x1b[Q", kF1 + 1},
      {"\x1b[R", kF1 + 2},
      {"\x1b[S", kF1 + 3},
      {"\x1b[11~", kF1},
      {"\x1b[12~", kF1 + 1},
      {"\x1b[13~", kF1 + 2},
      {"\x1b[14~", kF1 + 3},
      {"\x1b[[A", kF1},
      {"\x1b[[B", kF1 + 1},
      {"\x1b[[C", kF1 + 2},
      {"\x1b[[D", kF1 + 3},
      {"\x1b[[E", kF1 + 4},
      // F5 to F12.
      {"\x1b[15~", kF1 + 4},
      {"\x1b[17~", kF1 + 5},
      {"\x1b[18~", kF1 + 6},
      {"\x1b[19~", kF1 + 7},
      {"\x1b[20~", kF1 + 8},
      {"\x1b[21~", kF1 + 9},
      {"\x1b[23~", kF11},
      {"\x1b[24~", kF12},
      // Shift+Tab.
      {"\x1b[Z", kShiftTab}};
  return table;
}

}  // namespace korvex
