// The PC's colours as the terminal's colour sequences.
#include "platform/terminal/terminal_colours.h"

#include <array>

namespace korvex {
namespace {

constexpr int kBright = 8;
constexpr int kBlink = 16;

// Perceived brightness (0-255) of the PC's sixteen colours, from their
// red, green and blue levels.
constexpr int Luma(int r, int g, int b) { return (299 * r + 587 * g + 114 * b) / 1000; }
constexpr std::array<int, 16> kLuma = {
    Luma(0x00, 0x00, 0x00), Luma(0x00, 0x00, 0xAA), Luma(0x00, 0xAA, 0x00), Luma(0x00, 0xAA, 0xAA),
    Luma(0xAA, 0x00, 0x00), Luma(0xAA, 0x00, 0xAA), Luma(0xAA, 0x55, 0x00), Luma(0xAA, 0xAA, 0xAA),
    Luma(0x55, 0x55, 0x55), Luma(0x55, 0x55, 0xFF), Luma(0x55, 0xFF, 0x55), Luma(0x55, 0xFF, 0xFF),
    Luma(0xFF, 0x55, 0x55), Luma(0xFF, 0x55, 0xFF), Luma(0xFF, 0xFF, 0x55), Luma(0xFF, 0xFF, 0xFF)};
// Backgrounds brighter than this look light even under text of their own colour.
constexpr int kLightBackground = 85;

std::string Colours(int foreground, int background, ColourDepth depth) {
  const int fg = AnsiColour(foreground & 7);
  const int bg = 40 + AnsiColour(background & 7);
  const bool bright = (foreground & kBright) != 0;
  if (depth == ColourDepth::kSixteen) {
    return std::to_string((bright ? 90 : 30) + fg) + ";" + std::to_string(bg);
  }
  return (bright ? "1;" : "") + std::to_string(30 + fg) + ";" + std::to_string(bg);
}

std::string Monochrome(int foreground, int background) {
  const int fg = foreground & 15;
  const int bg = background & 7;
  const bool reverse = kLuma[bg] > kLuma[fg] || (fg == bg && kLuma[bg] > kLightBackground);
  std::string sgr;
  if ((fg & kBright) != 0) sgr += ";1";
  if (reverse) sgr += ";7";
  return sgr;
}

}  // namespace

int AnsiColour(int pc_colour) {
  return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

std::string SgrParameters(int foreground, int background, ColourDepth depth) {
  std::string sgr = "0";
  if (depth == ColourDepth::kNone) {
    sgr += Monochrome(foreground, background);
  } else {
    sgr += ";" + Colours(foreground, background, depth);
  }
  if ((foreground & kBlink) != 0) sgr += ";5";
  return sgr;
}

bool IsInvisible(int foreground, int background) { return (foreground & 15) == (background & 7); }

}  // namespace korvex
