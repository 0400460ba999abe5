// Finding bytes in terminal output that are neither text nor a known sequence.
#include "terminal_bytes.h"

#include <cstdio>

namespace korvex::e2e {
namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kBel = 0x07;

bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }
bool IsIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2f; }

// Past the end this returns 0, so look-ahead such as i + 1 never reads out of range; callers still
// test the size, because a real NUL byte reads as 0 too.
unsigned char At(std::string_view text, std::size_t i) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// The length of the escape sequence at `start` (which holds ESC), or 0 when
// it is malformed; an unfinished sequence at the end counts to the end.
std::size_t EscapeLength(std::string_view text, std::size_t start) {
  std::size_t i = start + 1;
  const unsigned char kind = At(text, i);
  // ESC as the last byte is an unfinished sequence of length 1; kind was read through At, so
  // reading it before this check is harmless.
  if (i >= text.size()) return 1;
  // For "\x1b[2J" the parameter byte '2' is skipped, i stops on 'J', a final byte, and the length
  // is 4.
  if (kind == '[') {  // CSI: parameters, intermediates, one final byte
    ++i;
    while (i < text.size() && At(text, i) >= 0x30 && At(text, i) <= 0x3f) ++i;
    while (i < text.size() && IsIntermediate(At(text, i))) ++i;
    if (i >= text.size()) return i - start;
    // Any other byte where the final byte belongs, such as a control character, makes the whole
    // sequence malformed.
    return IsFinal(At(text, i)) ? i + 1 - start : 0;
  }
  if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
    // A string, ended by ST (ESC \) or, for OSC, by BEL.
    for (++i; i < text.size(); ++i) {
      // BEL ends only an OSC string (']'); in DCS, SOS, PM or APC it is taken as part of the
      // string.
      if (At(text, i) == kBel && kind == ']') return i + 1 - start;
      // ST is the two bytes ESC '\', so both are counted: "\x1b]0;t\x1b\\" has length 7.
      if (At(text, i) == kEsc && At(text, i + 1) == '\\') return i + 2 - start;
    }
    // An unterminated string counts to the end of the output.
    return i - start;
  }
  // SS3 always takes exactly one byte after 'O': "\x1bOP" (F1) has length 3.
  if (kind == 'O') return i + 2 <= text.size() ? 3 : text.size() - start;  // SS3 and its key
  while (i < text.size() && IsIntermediate(At(text, i))) ++i;              // e.g. ESC ( B
  if (i >= text.size()) return i - start;
  // After any intermediates one byte from 0x30 to 0x7e ends the escape: ESC ( B gives 3, and ESC 7
  // gives 2.
  return At(text, i) >= 0x30 && At(text, i) <= 0x7e ? i + 1 - start : 0;
}

// The length of the well-formed UTF-8 character at `start`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t start, char32_t& code_point) {
  const unsigned char lead = At(text, start);
  // Lead bytes 0xc0, 0xc1 and 0xf5 and above are refused here, and so is a continuation byte (0x80
  // to 0xbf) standing alone.
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xc2 && lead < 0xe0 ? 2
                       : lead >= 0xe0 && lead < 0xf0 ? 3
                       : lead >= 0xf0 && lead < 0xf5 ? 4
                                                     : 0;
  // A character cut off by the end of the output is malformed rather than unfinished.
  if (length == 0 || start + length > text.size()) return 0;
  // The mask keeps the lead byte's payload bits: 0x7f >> 2 is 0x1f for two bytes, >> 3 is 0x0f, >>
  // 4 is 0x07.
  code_point = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = At(text, start + i);
    if ((next & 0xc0) != 0x80) return 0;
    // For c3 a9, 0x03 shifted left six bits, OR 0x29, gives U+00E9.
    code_point = (code_point << 6) | (next & 0x3f);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // This refuses overlong forms (e0 80 80 decodes below 0x800), values above U+10FFFF and UTF-16
  // surrogates.
  if (code_point < smallest[length] || code_point > 0x10ffff ||
      (code_point >= 0xd800 && code_point <= 0xdfff)) {
    return 0;
  }
  return length;
}

bool IsControl(char32_t code_point) {
  // This covers the C0 controls, DEL and the C1 range U+0080 to U+009F.
  return code_point < 0x20 || code_point == 0x7f || (code_point >= 0x80 && code_point < 0xa0);
}

}  // namespace

std::vector<StrayByte> StrayBytes(std::string_view output, std::string_view allowed) {
  std::vector<StrayByte> strays;
  std::size_t i = 0;
  while (i < output.size()) {
    const unsigned char byte = At(output, i);
    if (byte == kEsc) {
      const std::size_t length = EscapeLength(output, i);
      // A malformed escape falls through to the UTF-8 test, where ESC is a control character and
      // is reported unless it is allowed.
      if (length > 0) {
        i += length;
        continue;
      }
    }
    char32_t code_point = 0;
    const std::size_t length = Utf8Length(output, i, code_point);
    if (length == 0) {
      strays.push_back({i, byte});
      // After a bad byte the walk resumes at the very next byte, so each byte of a broken
      // character is reported separately.
      ++i;
      continue;
    }
    const bool allowed_control =
        length == 1 && allowed.find(static_cast<char>(byte)) != std::string_view::npos;
    if (IsControl(code_point) && !allowed_control) strays.push_back({i, byte});
    i += length;
  }
  return strays;
}

std::vector<std::string> EscapeSequences(std::string_view output) {
  std::vector<std::string> sequences;
  for (std::size_t i = 0; i < output.size();) {
    const std::size_t length = At(output, i) == kEsc ? EscapeLength(output, i) : 0;
    if (length > 0) sequences.emplace_back(output.substr(i, length));
    // A non-escape byte or a malformed ESC moves on by one byte, so the loop always advances.
    i += length > 0 ? length : 1;
  }
  return sequences;
}

std::string Describe(const std::vector<StrayByte>& strays) {
  std::string text;
  for (const StrayByte& stray : strays) {
    char item[48];
    // The separator is added only after the first item, and 48 bytes hold ", offset " plus any
    // 64-bit offset.
    std::snprintf(item, sizeof item, "%soffset %zu: 0x%02x", text.empty() ? "" : ", ", stray.offset,
                  stray.byte);
    text += item;
  }
  return text;
}

std::string Visible(std::string_view output) {
  std::string text;
  for (const char ch : output) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == kEsc) {
      text += "<ESC>";
    } else if (byte < 0x20 || byte == 0x7f) {
      char item[8];
      std::snprintf(item, sizeof item, "<%02x>", byte);
      text += item;
    } else {
      text += ch;
    }
  }
  return text;
}

}  // namespace korvex::e2e
