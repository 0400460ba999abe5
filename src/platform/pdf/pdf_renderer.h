// Pages of the line-printer model drawn into a PDF document with cairo.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pdf/line_printer_model.h"
#include "platform/pdf/page_geometry.h"
#include "platform/pdf/paper_size.h"
#include "platform/pdf/pdf_fonts.h"

namespace korvex {

// Receives the document's bytes as cairo makes them; it must keep them all.
using PdfOutput = std::function<void(const unsigned char* data, unsigned int size)>;

// Releases cairo's objects: the renderer's handles are owned values.
struct CairoRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

// What the document says about itself: the program that made it, and its
// creation date ("" for now, or YYYY-MM-DDThh:mm:ssZ).
struct PdfMetadata {
  std::string creator;
  std::string creation_date;
};

// Draws each page as it comes off the model: every character at its cell in
// the printer font, with a text layer that gives back what was printed
// (once per cell, also under overstrikes); box-drawing, block and shade
// characters as shapes that join their neighbours. Each page goes out as
// soon as it is drawn; fonts are embedded as subsets when the document
// ends.
class PdfRenderer : public PageSink {
 public:
  PdfRenderer(const PrinterFont& font, const PaperSize& paper, PdfOutput output,
              const PdfMetadata& metadata = {});
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  void TakePage(const PrintedPage& page) override;
  // Ends the document. Returns false when cairo failed (out of memory).
  bool Finish();

  std::int64_t pages() const { return pages_; }
  const GridPlacement& placement() const { return placement_; }

 private:
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int size);
  void LoadGlyphs();
  void DrawShapes(const PrintedPage& page);
  void DrawText(const PrintedPage& page);
  void DrawOverstrikes(const PrintedPage& page);
  void AddCluster(int bytes, int glyphs);

  PdfOutput output_;
  GridPlacement placement_;
  // The surface outlives the context drawing on it (members go in reverse).
  std::unique_ptr<cairo_surface_t, CairoRelease> surface_;
  std::unique_ptr<cairo_t, CairoRelease> cr_;
  double baseline_ = 0;
  std::array<unsigned long, 256> glyph_{};
  std::array<std::string, 256> utf8_{};
  std::array<CellShape, 256> shape_{};
  std::vector<PrintedPage::Overstrike> shapes_;  // the page's cells drawn as shapes
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
  std::int64_t pages_ = 0;
  bool finished_ = false;
};

}  // namespace korvex
