// Pages of the line-printer model drawn into a PDF document with cairo.
#include "platform/pdf/pdf_renderer.h"

#include <cairo-pdf.h>

namespace korvex {

// Members are built in declaration order, so output_ and placement_ already exist when the surface
// is made with Write and this as its stream callback; the metadata is set on the surface before
// any page is drawn.
PdfRenderer::PdfRenderer(const PrinterFont& font, const PaperSize& paper, PdfOutput output,
                         const PdfMetadata& metadata)
    : output_(std::move(output)),
      placement_(PlaceGrid(paper)),
      surface_(cairo_pdf_surface_create_for_stream(&PdfRenderer::Write, this, paper.width,
                                                   paper.height)) {
  // Each field is set only when it is not empty, so an empty creation date or title leaves cairo's
  // own default in the document.
  if (!metadata.creator.empty()) {
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATOR,
                                   metadata.creator.c_str());
  }
  if (!metadata.creation_date.empty()) {
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATE_DATE,
                                   metadata.creation_date.c_str());
  }
  if (!metadata.title.empty()) {
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE,
                                   metadata.title.c_str());
  }
  cr_.reset(cairo_create(surface_.get()));
  painter_.emplace(cr_.get(), font);
}

// Every chunk is reported as written, so keeping the bytes is left wholly to output_.
cairo_status_t PdfRenderer::Write(void* closure, const unsigned char* data, unsigned int size) {
  static_cast<PdfRenderer*>(closure)->output_(data, size);
  return CAIRO_STATUS_SUCCESS;
}

void PdfRenderer::TakePage(const PrintedPage& page) {
  painter_->Paint(page, placement_);
  cairo_show_page(cr_.get());
  ++pages_;
}

// The surface is finished once, but its status is read on every call, so a cairo failure is
// reported again on each retry.
bool PdfRenderer::Finish() {
  if (!finished_) {
    finished_ = true;
    cairo_surface_finish(surface_.get());
  }
  return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace korvex
