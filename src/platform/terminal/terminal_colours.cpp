// The PC's colours as the terminal's colour sequences.
#include "platform/terminal/terminal_colours.h"

#include <array>

namespace korvex {
namespace {

// The bright bit picks colours 8 to 15 out of 0 to 15, and the blink bit marks a blinking
// foreground (16 to 31).
constexpr int kBright = 8;
constexpr int kBlink = 16;

constexpr std::array<std::uint32_t, 16> kPcRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr int Red(std::uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
constexpr int Green(std::uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
constexpr int Blue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// Perceived brightness (0-255) of a PC colour.
constexpr int Luma(int pc_colour) {
  const std::uint32_t rgb = kPcRgb[static_cast<std::size_t>(pc_colour & 15)];
  // Weights are in thousandths, so the result stays 0 to 255. For example, colour 7 (0xAAAAAA)
  // gives 1000 × 170 / 1000 = 170, and colour 1 (0x0000AA) gives 114 × 170 / 1000 = 19.
  return (299 * Red(rgb) + 587 * Green(rgb) + 114 * Blue(rgb)) / 1000;
}
// Backgrounds brighter than this look light even under text of their own colour.
constexpr int kLightBackground = 85;

// The red, green and blue of a 256-colour palette entry 16 to 255: a
// 6 x 6 x 6 cube, then 24 greys.
std::uint32_t PaletteRgb(int index) {
  if (index >= 232) {
    // The greys run in steps of 10, so entry 232 is 8 and entry 255 is 238.
    const auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return (grey << 16) | (grey << 8) | grey;
  }
  static constexpr std::array<std::uint32_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
  // Six levels per channel give one digit per channel. For example, entry 196 gives cube 180: 180
  // / 36 = 5 for red, 180 / 6 % 6 = 0 for green and 180 % 6 = 0 for blue, which is 0xFF0000.
  const int cube = index - 16;
  return (kLevels[static_cast<std::size_t>(cube / 36)] << 16) |
         (kLevels[static_cast<std::size_t>(cube / 6 % 6)] << 8) |
         kLevels[static_cast<std::size_t>(cube % 6)];
}

int SquaredDistance(std::uint32_t a, std::uint32_t b) {
  const int red = Red(a) - Red(b);
  const int green = Green(a) - Green(b);
  const int blue = Blue(a) - Blue(b);
  return red * red + green * green + blue * blue;
}

std::string Triplet(std::uint32_t rgb) {
  return std::to_string(Red(rgb)) + ";" + std::to_string(Green(rgb)) + ";" +
         std::to_string(Blue(rgb));
}

std::string AnsiColours(int foreground, int background, ColourDepth depth) {
  const bool bright = (foreground & kBright) != 0;
  // Foreground 9 at sixteen colours gives 90 + AnsiColour(1) = 94 with bold "1;". At eight colours
  // it gives 34, still bold.
  const int fg = (bright && depth == ColourDepth::kSixteen ? 90 : 30) + AnsiColour(foreground & 7);
  // At eight colours a background of 8 to 15 falls back to its dim 40 to 47 counterpart.
  const bool bright_background = (background & kBright) != 0 && depth == ColourDepth::kSixteen;
  const int bg = (bright_background ? 100 : 40) + AnsiColour(background & 7);
  return (bright ? "1;" : "") + std::to_string(fg) + ";" + std::to_string(bg);
}

std::string PaletteColours(int foreground, int background) {
  return "38;5;" + std::to_string(Nearest256(foreground & 15)) + ";48;5;" +
         std::to_string(Nearest256(background & 15));
}

std::string DirectColours(int foreground, int background) {
  return "38;2;" + Triplet(PcRgb(foreground)) + ";48;2;" + Triplet(PcRgb(background));
}

std::string Monochrome(int foreground, int background) {
  const int fg = foreground & 15;
  const int bg = background & 15;
  // Black text on light grey (0 on 7) gives 170 > 0, so it is reversed. Light grey on light grey
  // gives 170 > 85, so it is reversed too.
  const bool reverse = Luma(bg) > Luma(fg) || (fg == bg && Luma(bg) > kLightBackground);
  std::string sgr;
  // Each part leads with ";" like the colour forms, so the result is empty when neither applies.
  if ((fg & kBright) != 0) sgr += ";1";
  if (reverse) sgr += ";7";
  return sgr;
}

std::string Colours(int foreground, int background, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kNone:
      return Monochrome(foreground, background);
    case ColourDepth::kEight:
    case ColourDepth::kSixteen:
      return ";" + AnsiColours(foreground, background, depth);
    case ColourDepth::k256:
      return ";" + PaletteColours(foreground, background);
    case ColourDepth::kDirect:
      return ";" + DirectColours(foreground, background);
  }
  // This is reached only for a depth outside the enumerators.
  return {};
}

}  // namespace

std::uint32_t PcRgb(int pc_colour) { return kPcRgb[static_cast<std::size_t>(pc_colour & 15)]; }

int Nearest256(int pc_colour) {
  // The table is built once, on the first call.
  static const std::array<int, 16> kNearest = [] {
    std::array<int, 16> nearest{};
    for (int colour = 0; colour < 16; ++colour) {
      const std::uint32_t wanted = PcRgb(colour);
      // Entry 16 is the starting best and the scan starts after it. The strict "<" keeps the
      // lowest index on a tie, so black stays 16.
      int best = 16;
      for (int index = 17; index < 256; ++index) {
        if (SquaredDistance(PaletteRgb(index), wanted) <
            SquaredDistance(PaletteRgb(best), wanted)) {
          best = index;
        }
      }
      nearest[static_cast<std::size_t>(colour)] = best;
    }
    return nearest;
  }();
  return kNearest[static_cast<std::size_t>(pc_colour & 15)];
}

int AnsiColour(int pc_colour) {
  // Bits 0 and 2 swap: 1 gives 4, 3 gives 6, and 2 is unchanged.
  return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

std::string SgrParameters(int foreground, int background, ColourDepth depth) {
  // The leading "0" resets the attributes, so bold, reverse or blink from the previous cell never
  // carries over.
  std::string sgr = "0" + Colours(foreground, background, depth);
  if ((foreground & kBlink) != 0) sgr += ";5";
  return sgr;
}

// The background is read by its low three bits, so foreground 7 on background 15 counts as
// invisible but 15 on 7 does not.
bool IsInvisible(int foreground, int background) { return (foreground & 15) == (background & 7); }

}  // namespace korvex
