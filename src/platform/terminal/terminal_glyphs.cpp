// The glyph table: what the terminal is sent for each code page 437 character.
#include "platform/terminal/terminal_glyphs.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace korvex {
namespace {

constexpr unsigned char kFullBlock = 0xDB;

// ASCII stand-ins for every code; box-drawing codes are worked out from
// their lines instead (BoxStandIn).
constexpr std::string_view kStandIns =
    " oo*****"
    "*oooodd*"
    "><|!PS-|"
    "^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"
    "Cueaaaac"
    "eeeiiiAA"
    "EaAooouu"
    "yOUcLYPf"
    "aiounNao"
    "?--%%!<>"
    "###+++++"
    "++++++++"
    "++++++++"
    "++++++++"
    "++++++++"
    "+++#####"
    "aBGpSsut"
    "FTOd8fen"
    "=+><()/~"
    "o..vn2# ";
static_assert(kStandIns.size() == 256);

// The sides a box-drawing character's lines reach, and whether its line
// across is double (a stand-in then shows "=").
enum Side : unsigned { kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kDouble = 16 };

std::optional<unsigned> BoxSides(unsigned char code) {
  const std::optional<BoxArms> arms = BoxArmsOf(code);
  if (!arms) return std::nullopt;
  unsigned sides = 0;
  if (arms->up != 0) sides |= kUp;
  if (arms->down != 0) sides |= kDown;
  if (arms->left != 0) sides |= kLeft;
  if (arms->right != 0) sides |= kRight;
  if (arms->left == 2 || arms->right == 2) sides |= kDouble;
  return sides;
}

// The VT100 line-drawing character with the same lines.
char BoxLineDrawing(unsigned sides) {
  switch (sides & ~kDouble) {
    case kLeft | kRight:
      return 'q';
    case kUp | kDown:
      return 'x';
    case kDown | kRight:
      return 'l';
    case kDown | kLeft:
      return 'k';
    case kUp | kRight:
      return 'm';
    case kUp | kLeft:
      return 'j';
    case kUp | kDown | kRight:
      return 't';
    case kUp | kDown | kLeft:
      return 'u';
    case kUp | kLeft | kRight:
      return 'v';
    case kDown | kLeft | kRight:
      return 'w';
    default:
      return 'n';
  }
}

char BoxStandIn(unsigned sides) {
  switch (sides) {
    case kLeft | kRight:
      return '-';
    case kLeft | kRight | kDouble:
      return '=';
    case kUp | kDown:
    case kUp | kDown | kDouble:
      return '|';
    default:
      return '+';
  }
}

// VT100 line-drawing characters that can stand for a code, best first.
std::string LineDrawingCandidates(unsigned char code) {
  if (const auto sides = BoxSides(code)) return std::string(1, BoxLineDrawing(*sides));
  switch (code) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return "a";
    case 0xFE:
      return "0a";
    case 0xF8:
      return "f";
    case 0xF1:
      return "g";
    case 0x07:
    case 0xF9:
    case 0xFA:
      return "~";
    case 0xF3:
      return "y";
    case 0xF2:
      return "z";
    case 0xE3:
      return "{";
    case 0x9C:
      return "}";
    case 0x04:
      return "`";
    case 0x18:
    case 0x1E:
      return "-";
    case 0x19:
    case 0x1F:
      return ".";
    case 0x1A:
    case 0x10:
      return "+";
    case 0x1B:
    case 0x11:
      return ",";
    default:
      return {};
  }
}

// A block character that no line-drawing character stands for, drawn by
// colour alone: the full block as a blank in its colour, a half block as
// the nearer of a blank and a full block. A half block is read by its upper
// or left half, so a panel's shadow (a lower half block above full blocks,
// upper half blocks below the panel) becomes a whole-cell shadow one row
// lower, the way it looks from a distance.
std::optional<Glyph> BlockByColour(unsigned char code) {
  switch (code) {
    case 0xDB:  // full block
    case 0xDF:  // upper half
    case 0xDD:  // left half
      return Glyph{" ", false, true};
    case 0xDC:  // lower half
    case 0xDE:  // right half
      return Glyph{" "};
    default:
      return std::nullopt;
  }
}

std::map<char, char> ParsePairs(std::string_view pairs) {
  std::map<char, char> map;
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) map[pairs[i]] = pairs[i + 1];
  return map;
}

Glyph LocaleGlyph(unsigned char code, const GlyphOptions& options,
                  const std::map<char, char>& line_drawing) {
  const char32_t code_point = Cp437ToUnicode(code);
  if (code_point >= 0x20 && code_point < 0x7F)
    return {std::string(1, static_cast<char>(code_point))};
  if (options.locale_encode) {
    const std::string native = options.locale_encode(code_point);
    if (!native.empty() && IsPrintableText(native)) return {native};
  }
  for (const char wanted : LineDrawingCandidates(code)) {
    const auto found = line_drawing.find(wanted);
    if (found != line_drawing.end() && IsPrintableText(std::string(1, found->second))) {
      return {std::string(1, found->second), true};
    }
  }
  if (const auto block = BlockByColour(code)) return *block;
  const auto sides = BoxSides(code);
  return {std::string(1, sides ? BoxStandIn(*sides) : kStandIns[code])};
}

}  // namespace

bool IsPrintableText(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || (b >= 0x7F && b < 0xA0)) return false;
  }
  return true;
}

GlyphTable MakeGlyphTable(const GlyphOptions& options) {
  GlyphTable table;
  const auto line_drawing = ParsePairs(options.line_drawing_pairs);
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    table[c] =
        options.utf8 ? Glyph{Utf8(Cp437ToUnicode(c))} : LocaleGlyph(c, options, line_drawing);
  }
  // A full block in one colour is the same cell as a blank on that colour:
  // drawn so, no font leaves gaps between its rows and no character set
  // makes it a narrower bar.
  table[kFullBlock] = Glyph{" ", false, true};
  return table;
}

}  // namespace korvex
