// Pages of the line-printer model drawn into a PDF document with cairo.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/pdf/line_printer_model.h"
#include "platform/pdf/page_geometry.h"
#include "platform/pdf/page_painter.h"
#include "platform/pdf/paper_size.h"
#include "platform/pdf/pdf_fonts.h"

namespace korvex {

// Receives the document's bytes as cairo makes them; it must keep them all.
using PdfOutput = std::function<void(const unsigned char* data, unsigned int size)>;

// What the document says about itself: the program that made it, its
// creation date ("" for now, or YYYY-MM-DDThh:mm:ssZ) and its title ("" for
// none).
struct PdfMetadata {
  std::string creator;
  std::string creation_date;
  std::string title;
};

// Draws each page as it comes off the model (see PagePainter). Each page
// goes out as soon as it is drawn; fonts are embedded as subsets when the
// document ends.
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

  PdfOutput output_;
  GridPlacement placement_;
  // The surface outlives the context drawing on it (members go in reverse).
  std::unique_ptr<cairo_surface_t, CairoRelease> surface_;
  std::unique_ptr<cairo_t, CairoRelease> cr_;
  std::optional<PagePainter> painter_;
  std::int64_t pages_ = 0;
  bool finished_ = false;
};

}  // namespace korvex
