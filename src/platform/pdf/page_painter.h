// One printed page drawn with cairo: the cells in the printer font and the shapes.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pdf/line_printer_model.h"
#include "platform/pdf/page_geometry.h"
#include "platform/pdf/pdf_fonts.h"

namespace korvex {

// Draws pages of the line-printer model on a cairo context, in points:
// every character at its cell in the printer font, with a text layer that
// gives back what was printed (once per cell, also under overstrikes);
// box-drawing, block and shade characters as shapes that join their
// neighbours. The same drawing makes a PDF page and a raster page.
class PagePainter {
 public:
  // Sets the font on `cr`, which the painter draws on from then on.
  // Throws std::runtime_error when cairo cannot use the font.
  PagePainter(cairo_t* cr, const PrinterFont& font);

  // Draws `page` at `placement`; the page is not shown.
  void Paint(const PrintedPage& page, const GridPlacement& placement);

 private:
  void LoadGlyphs();
  void DrawShapes(const PrintedPage& page);
  void DrawText(const PrintedPage& page);
  void DrawOverstrikes(const PrintedPage& page);

  cairo_t* cr_;
  double baseline_ = 0;
  std::array<unsigned long, 256> glyph_{};
  std::array<std::string, 256> utf8_{};
  std::array<CellShape, 256> shape_{};
  std::vector<PrintedPage::Overstrike> shapes_;  // the page's cells drawn as shapes
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
};

}  // namespace korvex
