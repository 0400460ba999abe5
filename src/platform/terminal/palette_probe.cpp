// The OSC 4 palette query with its DA1 sentinel, its answers, and what they change.
#include "platform/terminal/palette_probe.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>

#include "platform/os/signals.h"
#include "platform/os/wait.h"
#include "platform/terminal/terminal.h"

namespace korvex {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\a';
constexpr std::string_view kStringTerminator = "\x1b\\";
// Entries 7 and 15 are compared for the hot letters' contrast. Entry 248 matters only by having
// been answered at all, since only a terminal with the 256-colour palette has it.
constexpr int kLightGrey = 7;
constexpr int kBrightWhite = 15;
constexpr int kPaletteGrey = 248;
// The PC's own bright white on light grey (#FFFFFF on #AAAAAA).
constexpr double kPcHotLetterContrast = 2.3;

// A colour component of 1 to 4 hexadecimal digits scaled to 0-255.
std::optional<std::uint32_t> Component(std::string_view hex) {
  // Takes 1 to 4 digits, so the largest product, 65535 * 255, still fits in 32 bits. Empty or
  // longer components, and any non-hex digit, give nothing.
  if (hex.empty() || hex.size() > 4) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : hex) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  // `top` is the largest value that many digits hold, and adding `top / 2` rounds to the nearest
  // step. For example, "8" gives (8*255+7)/15 = 136, "80" gives 128, and "ffff" gives 255.
  const std::uint32_t top = (1U << (4 * hex.size())) - 1;
  return (value * 255 + top / 2) / top;
}

// "4;N;rgb:RRRR/GGGG/BBBB": the palette entry N and its colour.
void ReadColourAnswer(std::string_view body, PaletteAnswers& answers) {
  if (!body.starts_with("4;")) return;
  body.remove_prefix(2);
  const std::size_t semicolon = body.find(';');
  // The entry number must be 1 to 3 decimal digits. For example, "4;7;rgb:aaaa/aaaa/aaaa" gives
  // entry 7.
  if (semicolon == std::string_view::npos || semicolon == 0 || semicolon > 3) return;
  int entry = 0;
  for (const char c : body.substr(0, semicolon)) {
    if (c < '0' || c > '9') return;
    entry = entry * 10 + (c - '0');
  }
  std::string_view colour = body.substr(semicolon + 1);
  if (!colour.starts_with("rgb:")) return;
  colour.remove_prefix(4);
  std::array<std::uint32_t, 3> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    // The first two components end at a slash and the third takes all that is left. Anything
    // trailing after the blue digits therefore fails in Component.
    const std::size_t slash = i < 2 ? colour.find('/') : colour.size();
    if (slash == std::string_view::npos) return;
    const auto component = Component(colour.substr(0, slash));
    if (!component) return;
    rgb[i] = *component;
    colour.remove_prefix(i < 2 ? slash + 1 : slash);
  }
  // Packs the components as 0xRRGGBB. A later answer for the same entry replaces an earlier one.
  answers.colours[entry] = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
}

// The length of the OSC string at the start of `bytes` with its
// terminator; 0 while it is not complete.
std::size_t CommandStringLength(std::string_view bytes) {
  // Starts past "ESC ]". The length includes the terminator, which is one byte for BEL and two for
  // ESC backslash.
  for (std::size_t at = 2; at < bytes.size(); ++at) {
    if (bytes[at] == kBel) return at + 1;
    if (bytes.substr(at).starts_with(kStringTerminator)) return at + kStringTerminator.size();
  }
  return 0;
}

// The length of the control sequence at the start of `bytes`; 0 while it
// is not complete.
std::size_t ControlSequenceLength(std::string_view bytes) {
  // A control sequence ends at its first final byte (0x40 to 0x7E). For example, "ESC [?62;22c"
  // ends at 'c', and "ESC [A" ends at 'A'.
  for (std::size_t at = 2; at < bytes.size(); ++at) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (b >= 0x40 && b <= 0x7E) return at + 1;
  }
  return 0;
}

double Linear(std::uint32_t component) {
  const double c = component / 255.0;
  // Converts the gamma-encoded 0-255 component to linear light before weighting.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t rgb) {
  return 0.2126 * Linear((rgb >> 16) & 0xFF) + 0.7152 * Linear((rgb >> 8) & 0xFF) +
         0.0722 * Linear(rgb & 0xFF);
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A zero-byte write, EINTR or EAGAIN retries at once. Any other error drops the rest of the
    // query unsent.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

}  // namespace

std::string PaletteQuery() {
  std::string query;
  for (const int entry : kPaletteEntriesAsked) {
    query += "\x1b]4;" + std::to_string(entry) + ";?" + std::string(kStringTerminator);
  }
  // The DA1 request goes last: because answers come in order, its reply marks the end of the OSC 4
  // replies.
  return query + "\x1b[c";
}

// Scans from the front, moving everything that is not an answer into `other_input` in order. It
// stops at the first incomplete sequence so that the next read can finish it. Only the bytes
// scanned are erased.
void TakeAnswers(std::string& pending, PaletteAnswers& answers) {
  std::size_t at = 0;
  while (at < pending.size()) {
    const std::string_view rest = std::string_view(pending).substr(at);
    if (rest[0] != kEsc) {
      answers.other_input += rest[0];
      ++at;
      continue;
    }
    if (rest.size() < 2) break;  // a lone Esc: wait for what follows
    if (rest[1] == ']') {
      const std::size_t length = CommandStringLength(rest);
      if (length == 0) break;
      // Drops the terminator (one byte for BEL, two for ESC backslash) and the leading "ESC ]" to
      // leave only the body.
      const std::size_t body_end = rest[length - 1] == kBel ? length - 1 : length - 2;
      ReadColourAnswer(rest.substr(2, body_end - 2), answers);
      at += length;
    } else if (rest[1] == '[') {
      const std::size_t length = ControlSequenceLength(rest);
      if (length == 0) break;
      // Only a "CSI ? ... c" reply counts as the DA1 answer. Other sequences, such as the arrow
      // key's "ESC [A", are kept as typed input.
      if (rest.size() > 2 && rest[2] == '?' && rest[length - 1] == 'c') {
        answers.attributes_answered = true;
      } else {
        answers.other_input += rest.substr(0, length);  // a key's sequence
      }
      at += length;
    } else {
      // An Esc before any other byte (for example, "ESC O" keys) is passed on alone. The bytes
      // after it then follow as ordinary characters.
      answers.other_input += kEsc;
      ++at;
    }
  }
  pending.erase(0, at);
}

bool ParsesOsc(std::string_view terminal_type) {
  static constexpr std::string_view kFamilies[] = {
      "xterm", "rxvt",    "urxvt",  "st",    "vte",  "gnome",  "konsole", "alacritty", "kitty",
      "foot",  "wezterm", "mlterm", "putty", "tmux", "screen", "contour", "iterm",     "iTerm"};
  for (const std::string_view family : kFamilies) {
    if (terminal_type == family) return true;
    if (terminal_type.starts_with(family)) {
      // Indexing is in range here, because an unequal name that starts with `family` is longer.
      // "xterm-256color" matches, while "stterm" does not match "st".
      const char next = terminal_type[family.size()];
      if (next == '-' || next == '.') return true;
    }
  }
  return false;
}

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The 0.05 added to each luminance bounds the ratio. For example, identical colours give 1, and
  // white on black gives 1.05/0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool PaletteWorthAsking(ColourDepth depth, const ColourSettings& settings) {
  // A colour choice made by the user, or NO_COLOR, leaves nothing to learn from the palette.
  if (settings.chosen || settings.no_colour) return false;
  if (depth != ColourDepth::kEight && depth != ColourDepth::kSixteen) return false;
  return ParsesOsc(settings.terminal_type);
}

PaletteChoice ChooseFromPalette(ColourDepth depth, const PaletteAnswers& answers) {
  if (depth != ColourDepth::kEight && depth != ColourDepth::kSixteen) return {depth};
  // The 256-colour palette answer wins over the hot-letter check.
  if (answers.colours.contains(kPaletteGrey)) return {ColourDepth::k256};
  const auto grey = answers.colours.find(kLightGrey);
  const auto white = answers.colours.find(kBrightWhite);
  if (grey == answers.colours.end() || white == answers.colours.end()) return {depth};
  // For example, white on #AAAAAA gives about 2.32, which is not below 2.3, so the flag stays
  // false. Grey #D3D3D3 gives about 1.5, which sets it.
  return {depth, ContrastRatio(white->second, grey->second) < kPcHotLetterContrast};
}

PaletteAnswers AskPalette(int input_fd, int output_fd, std::chrono::milliseconds wait) {
  PaletteAnswers answers;
  WriteAll(output_fd, PaletteQuery());
  SteadyClock clock;
  const Clock::Time deadline = clock.Now() + wait;
  std::string pending;
  // The loop ends on the DA1 answer, the deadline, a termination signal, or a hangup or error on
  // the input.
  while (!answers.attributes_answered && !TerminationPending()) {
    pollfd input{input_fd, POLLIN, 0};
    if (WaitUntilQuietly(clock, {&input, 1}, deadline) == WaitEnd::kDeadline) break;
    if ((input.revents & POLLIN) == 0) {
      if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;
      // A wake-up without readable input and without a hangup just waits again for the same
      // deadline.
      continue;
    }
    // With VMIN and VTIME at 0, this returns only what has arrived.
    pending += ReadAvailable(input_fd);
    TakeAnswers(pending, answers);
  }
  // What is left is not an answer: a key's sequence cut off, or an Esc.
  answers.other_input += pending;
  return answers;
}

}  // namespace korvex
