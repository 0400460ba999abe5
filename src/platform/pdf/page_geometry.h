// Where the 80 x 66 grid sits on the paper, and box-drawing and block characters as shapes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pdf/paper_size.h"

namespace korvex {

// A cell at 10 characters and 6 lines per inch, in points.
inline constexpr double kCellWidth = 7.2;
inline constexpr double kCellHeight = 12.0;
// The least margin an office printer needs on every side: 6 mm.
inline constexpr double kLeastMargin = 6.0 * 72.0 / 25.4;

// The grid of 80 columns by 66 lines centred on the paper, scaled down
// uniformly (never up) only as far as needed to keep the least margin.
struct GridPlacement {
  double scale;
  double left;  // margins in points
  double top;
};
GridPlacement PlaceGrid(const PaperSize& paper);

// A filled rectangle in points, relative to the top left of a cell.
struct CellRect {
  double x, y, width, height;
};

// How a box-drawing or block character is drawn: ink rectangles of one
// grey level (0 black to 1 white) that reach the cell's edges wherever the
// character joins its neighbour, so joined cells print without a gap.
struct CellShape {
  double grey = 0;
  std::vector<CellRect> rects;
};

// True for the code page 437 characters drawn as shapes (box drawing,
// blocks and shades); their text still gives the character back.
bool IsDrawnAsShape(std::uint8_t code);
// The shape of such a character.
CellShape ShapeOf(std::uint8_t code);

}  // namespace korvex
