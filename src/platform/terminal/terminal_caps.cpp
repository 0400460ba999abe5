// Reading the terminal's capabilities from terminfo and the locale.
#include "platform/terminal/terminal_caps.h"

#include <langinfo.h>
#include <term.h>

#include <cstring>
#include <string_view>

#include "platform/terminal/key_table.h"
#include "platform/terminal/terminal_codes.h"

namespace korvex {
namespace {

// A string capability, or "" when the terminal has none.
std::string StringCap(const char* name) {
  const char* value = ::tigetstr(const_cast<char*>(name));
  // tigetstr gives null for an absent capability and (char*)-1 for a name that is not a string
  // capability. Both become "".
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// tigetflag gives -1 for a name that is not a flag and 0 when the flag is absent, so only a
// positive result counts.
bool FlagCap(const char* name) { return ::tigetflag(const_cast<char*>(name)) > 0; }

std::vector<KeySequence> KeySequencesOf() {
  struct Named {
    const char* name;
    int scan_code;
  };
  // kf1 to kf10 take the consecutive scan codes 59 to 68. A key the description lacks is left out
  // of the result.
  static constexpr Named kKeys[] = {
      {"kf1", scan::kF1},       {"kf2", scan::kF1 + 1},   {"kf3", scan::kF1 + 2},
      {"kf4", scan::kF1 + 3},   {"kf5", scan::kF1 + 4},   {"kf6", scan::kF1 + 5},
      {"kf7", scan::kF1 + 6},   {"kf8", scan::kF1 + 7},   {"kf9", scan::kF1 + 8},
      {"kf10", scan::kF1 + 9},  {"kf11", scan::kF11},     {"kf12", scan::kF12},
      {"kcuu1", scan::kUp},     {"kcud1", scan::kDown},   {"kcub1", scan::kLeft},
      {"kcuf1", scan::kRight},  {"khome", scan::kHome},   {"kend", scan::kEnd},
      {"kich1", scan::kInsert}, {"kdch1", scan::kDelete}, {"knp", scan::kPageDown},
      {"kpp", scan::kPageUp},   {"kcbt", scan::kShiftTab}};
  std::vector<KeySequence> sequences;
  for (const Named& key : kKeys) {
    std::string bytes = StringCap(key.name);
    if (!bytes.empty()) sequences.push_back({std::move(bytes), key.scan_code});
  }
  return sequences;
}

// `bytes` without terminfo's padding delays ($<5> and the like).
std::string WithoutPadding(std::string_view bytes) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Skips from "$<" to the '>', and the loop's increment then steps past it. A "$<" with no '>'
    // is copied as it stands.
    if (bytes.substr(at).starts_with("$<")) {
      const std::size_t end = bytes.find('>', at);
      if (end != std::string_view::npos) {
        at = end;
        continue;
      }
    }
    out += bytes[at];
  }
  return out;
}

// True when the description's cursor address for a place on the screen is
// the very sequence the screen writer sends for it.
bool PlacesCursorAsAnsi() {
  const std::string cup = StringCap("cup");
  if (cup.empty()) return false;
  constexpr int kRow = 12;
  constexpr int kColumn = 40;
  // cup counts from 0 and CursorTo counts from 1, hence the minus one. An ANSI description yields
  // "ESC [12;40H" for both.
  const char* placed = ::tiparm(cup.c_str(), kRow - 1, kColumn - 1);
  return placed != nullptr && WithoutPadding(placed) == CursorTo(kRow, kColumn);
}

bool LocaleIsUtf8() {
  const std::string_view codeset = ::nl_langinfo(CODESET);
  // Only these four spellings count. Any other codeset name, such as "ANSI_X3.4-1968", is taken as
  // not UTF-8.
  return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

void ReadLineDrawing(TerminalCaps& caps) {
  caps.enter_line_drawing = StringCap("smacs");
  caps.exit_line_drawing = StringCap("rmacs");
  caps.enable_line_drawing = StringCap("enacs");
  // The pairs are read only when both the enter and the leave strings exist, so empty pairs mean
  // no usable set.
  if (!caps.enter_line_drawing.empty() && !caps.exit_line_drawing.empty()) {
    caps.line_drawing_pairs = StringCap("acsc");
  }
}

}  // namespace

TerminalCaps ReadTerminalCaps(int fd) {
  TerminalCaps caps;
  caps.utf8 = LocaleIsUtf8();
  int status = 0;
  // A status other than 1 means no description was found. The caps then keep their defaults apart
  // from `utf8`.
  if (::setupterm(nullptr, fd, &status) != 0 || status != 1) return caps;
  caps.described = true;
  const int colours = ::tigetnum(const_cast<char*>("colors"));
  // tigetnum gives a negative value when "colors" is absent or not numeric, and that becomes 0.
  caps.colours = colours < 0 ? 0 : colours;
  caps.direct_colour = FlagCap("RGB") || FlagCap("Tc");
  caps.ansi_cursor = PlacesCursorAsAnsi();
  ReadLineDrawing(caps);
  caps.key_sequences = KeySequencesOf();
  ::del_curterm(cur_term);
  return caps;
}

}  // namespace korvex
