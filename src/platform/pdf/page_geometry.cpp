// Where the 80 x 66 grid sits on the paper, and box-drawing and block characters as shapes.
#include "platform/pdf/page_geometry.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/cp437.h"
#include "platform/pdf/line_printer_model.h"

namespace korvex {
namespace {

constexpr double kGridWidth = kCellWidth * PrintedPage::kColumns;
constexpr double kGridHeight = kCellHeight * PrintedPage::kLines;

// Line weights: a single line, and the distance of each line of a double
// line from the cell's centre line.
constexpr double kWeight = 0.9;
constexpr double kDoubleOffset = 1.35;

constexpr double kCentreX = kCellWidth / 2;
constexpr double kCentreY = kCellHeight / 2;
constexpr double kHalf = kWeight / 2;
constexpr double kOffset = kDoubleOffset;

constexpr std::uint8_t kLightShade = 0xB0;
constexpr std::uint8_t kDarkShade = 0xB2;
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kLowerHalf = 0xDC;
constexpr std::uint8_t kLeftHalf = 0xDD;
constexpr std::uint8_t kRightHalf = 0xDE;
constexpr std::uint8_t kUpperHalf = 0xDF;

// How far past the centre line a single arm reaches to meet the lines
// across it: the centre, the near line of a double line that goes on
// through, or the far line of a double line that turns here.
double SingleReach(int opposite, int across_a, int across_b) {
  if (opposite == 1) return kHalf;
  if (across_a == 2 && across_b == 2) return -kOffset + kHalf;
  if (across_a == 2 || across_b == 2) return kOffset + kHalf;
  return kHalf;
}

// How far past the centre line one line of a double arm reaches: `near` is
// the arm across on this line's side, `far` the one on the other side.
double DoubleReach(int near, int far) {
  if (near == 2) return -kOffset + kHalf;
  if (near == 0 && far == 2) return kOffset + kHalf;
  return kHalf;
}

void AddHorizontalArms(const BoxArms& arms, std::vector<CellRect>& rects) {
  auto bar = [&](double from, double to, double y) {
    rects.push_back({from, y - kHalf, to - from, kWeight});
  };
  if (arms.left == 1) bar(0, kCentreX + SingleReach(arms.right, arms.up, arms.down), kCentreY);
  if (arms.right == 1) {
    bar(kCentreX - SingleReach(arms.left, arms.up, arms.down), kCellWidth, kCentreY);
  }
  if (arms.left == 2) {
    bar(0, kCentreX + DoubleReach(arms.up, arms.down), kCentreY - kOffset);
    bar(0, kCentreX + DoubleReach(arms.down, arms.up), kCentreY + kOffset);
  }
  if (arms.right == 2) {
    bar(kCentreX - DoubleReach(arms.up, arms.down), kCellWidth, kCentreY - kOffset);
    bar(kCentreX - DoubleReach(arms.down, arms.up), kCellWidth, kCentreY + kOffset);
  }
}

void AddVerticalArms(const BoxArms& arms, std::vector<CellRect>& rects) {
  auto bar = [&](double from, double to, double x) {
    rects.push_back({x - kHalf, from, kWeight, to - from});
  };
  if (arms.up == 1) bar(0, kCentreY + SingleReach(arms.down, arms.left, arms.right), kCentreX);
  if (arms.down == 1) {
    bar(kCentreY - SingleReach(arms.up, arms.left, arms.right), kCellHeight, kCentreX);
  }
  if (arms.up == 2) {
    bar(0, kCentreY + DoubleReach(arms.left, arms.right), kCentreX - kOffset);
    bar(0, kCentreY + DoubleReach(arms.right, arms.left), kCentreX + kOffset);
  }
  if (arms.down == 2) {
    bar(kCentreY - DoubleReach(arms.left, arms.right), kCellHeight, kCentreX - kOffset);
    bar(kCentreY - DoubleReach(arms.right, arms.left), kCellHeight, kCentreX + kOffset);
  }
}

}  // namespace

GridPlacement PlaceGrid(const PaperSize& paper) {
  const double room_across = (paper.width - 2 * kLeastMargin) / kGridWidth;
  const double room_down = (paper.height - 2 * kLeastMargin) / kGridHeight;
  const double scale = std::min({1.0, room_across, room_down});
  return {scale, (paper.width - kGridWidth * scale) / 2, (paper.height - kGridHeight * scale) / 2};
}

bool IsDrawnAsShape(std::uint8_t code) { return code >= kLightShade && code <= kUpperHalf; }

CellShape ShapeOf(std::uint8_t code) {
  CellShape shape;
  if (code >= kLightShade && code <= kDarkShade) {
    // Light, medium and dark shade: a quarter, half and three quarters ink.
    shape.grey = 1.0 - (code - kLightShade + 1) / 4.0;
    shape.rects.push_back({0, 0, kCellWidth, kCellHeight});
  } else if (const std::optional<BoxArms> arms = BoxArmsOf(code)) {
    AddHorizontalArms(*arms, shape.rects);
    AddVerticalArms(*arms, shape.rects);
  } else if (code == kFullBlock) {
    shape.rects.push_back({0, 0, kCellWidth, kCellHeight});
  } else if (code == kLowerHalf) {
    shape.rects.push_back({0, kCentreY, kCellWidth, kCentreY});
  } else if (code == kLeftHalf) {
    shape.rects.push_back({0, 0, kCentreX, kCellHeight});
  } else if (code == kRightHalf) {
    shape.rects.push_back({kCentreX, 0, kCentreX, kCellHeight});
  } else if (code == kUpperHalf) {
    shape.rects.push_back({0, 0, kCellWidth, kCentreY});
  }
  return shape;
}

}  // namespace korvex
