// The code page 437 glyph table.
#include "platform/cp437.h"

#include <array>

namespace korvex {
namespace {

// Indexed by codes 0 to 31, so entry 0 gives the blank that code 0 shows as.
constexpr std::array<char32_t, 32> kLow = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by code minus 128, for codes 128 to 255, in rows of 16 headed by each row's first code.
constexpr std::array<char32_t, 128> kHigh = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// The box-drawing characters from 0xB3 to 0xDA as "UDLR" digits: the
// weight of the line towards each side, as the characters' Unicode names
// give them (0xB8, "down single and left double", is "0120").
constexpr std::array<std::string_view, 40> kBoxArms = {
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200",  // B3-BA
    "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111",  // BB-C2
    "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022",  // C3-CA
    "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211",  // CB-D2
    "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",  // D3-DA
};
// The 40 codes from 0xB3 to 0xDA match the 40 entries of kBoxArms, so code - kFirstBox is always a
// valid index.
constexpr std::uint8_t kFirstBox = 0xB3;
constexpr std::uint8_t kLastBox = 0xDA;

}  // namespace

std::optional<BoxArms> BoxArmsOf(std::uint8_t code) {
  if (code < kFirstBox || code > kLastBox) return std::nullopt;
  const std::string_view digits = kBoxArms[code - kFirstBox];
  // Each digit character minus '0' gives its weight: 0xB8 is index 5, "0120", so up 0, down 1,
  // left 2, right 0.
  return BoxArms{digits[0] - '0', digits[1] - '0', digits[2] - '0', digits[3] - '0'};
}

char32_t Cp437ToUnicode(std::uint8_t code) {
  // Codes 0 to 31 come from kLow, 127 has its own glyph, 32 to 126 are their own code points and
  // 128 to 255 come from kHigh, so every code gets exactly one.
  if (code < 32) return kLow[code];
  if (code == 127) return U'\u2302';
  if (code < 128) return code;
  return kHigh[code - 128];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  // Printable ASCII is answered at once; this also sends the blank to 32 rather than to code 0,
  // whose glyph is the same blank.
  if (code_point >= 32 && code_point < 127) return static_cast<std::uint8_t>(code_point);
  // Anything else is a linear search of codes 1 to 255, so if two codes shared a glyph the lower
  // one would win; no match gives nothing.
  for (int code = 1; code < 256; ++code) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(code)) == code_point) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

std::string Utf8(char32_t cp) {
  // The byte count follows the code point's size: U+0800 needs three bytes, 0xE0 | 0, 0x80 | 0x20
  // and 0x80 | 0, giving E0 A0 80.
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::optional<Utf8Character> DecodeUtf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return Utf8Character{lead, 1};
  // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF fall to the final else and are refused; 0xC0 and 0xC1
  // could only start overlong forms.
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  // A sequence cut short, such as a lone 0xC3, yields nothing before any byte past the end is
  // read.
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    // Each following byte must be a continuation, 10xxxxxx, and adds its low six bits.
    if ((byte(i) & 0xC0u) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (byte(i) & 0x3Fu);
  }
  // Indexed by length: E0 80 80 decodes to 0, below 0x800, so it is refused as overlong; F4 90 80
  // 80 gives 0x110000, past U+10FFFF; ED A0 80 gives the surrogate 0xD800.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = code_point >= kShortest[length] && code_point <= 0x10FFFF &&
                     !(code_point >= 0xD800 && code_point <= 0xDFFF);
  if (!valid) return std::nullopt;
  return Utf8Character{code_point, length};
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<Utf8Character> character = DecodeUtf8(text);
    const auto code = character ? UnicodeToCp437(character->code_point) : std::nullopt;
    out += code ? static_cast<char>(*code) : '?';
    // A bad byte skips only itself, so decoding resumes at the next byte; a well-formed sequence
    // without a glyph is skipped whole and gives one '?'.
    text.remove_prefix(character ? character->length : 1);
  }
  return out;
}

}  // namespace korvex
