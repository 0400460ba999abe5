// One printed page drawn with cairo: the cells in the printer font and the shapes.
#include "platform/pdf/page_painter.h"

#include <stdexcept>

#include "platform/cp437.h"

namespace korvex {
namespace {

// The grey levels of the shapes: black lines and blocks and three shades.
constexpr std::array<double, 4> kGreys = {0.0, 0.25, 0.5, 0.75};

std::unique_ptr<cairo_font_options_t, CairoRelease> UnhintedOptions() {
  std::unique_ptr<cairo_font_options_t, CairoRelease> options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  return options;
}

// The font size at which a character's advance is one cell wide.
double CellFontSize(cairo_t* cr) {
  cairo_set_font_size(cr, 1.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "0", &extents);
  if (extents.x_advance <= 0) throw std::runtime_error("the printer font has no width");
  return kCellWidth / extents.x_advance;
}

}  // namespace

PagePainter::PagePainter(cairo_t* cr, const PrinterFont& font) : cr_(cr) {
  cairo_set_font_face(cr_, font.face());
  cairo_set_font_options(cr_, UnhintedOptions().get());
  cairo_set_font_size(cr_, CellFontSize(cr_));
  cairo_font_extents_t extents;
  cairo_font_extents(cr_, &extents);
  // The baseline splits the cell as the font splits its ascent and descent.
  baseline_ = kCellHeight * extents.ascent / (extents.ascent + extents.descent);
  LoadGlyphs();
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(cairo_status(cr_)));
  }
}

void PagePainter::Paint(const PrintedPage& page, const GridPlacement& placement) {
  cairo_save(cr_);
  cairo_translate(cr_, placement.left, placement.top);
  cairo_scale(cr_, placement.scale, placement.scale);
  DrawShapes(page);
  DrawText(page);
  DrawOverstrikes(page);
  cairo_restore(cr_);
}

void PagePainter::LoadGlyphs() {
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr_);
  for (int code = 32; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (!IsPrintableCp437(byte)) continue;
    utf8_[code] = Utf8(Cp437ToUnicode(byte));
    if (IsDrawnAsShape(byte)) shape_[code] = ShapeOf(byte);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8_[code].data(),
                                     static_cast<int>(utf8_[code].size()), &glyphs, &count, nullptr,
                                     nullptr, nullptr);
    if (count > 0) glyph_[code] = glyphs[0].index;
    cairo_glyph_free(glyphs);
  }
}

// All shapes of one grey go into one path, filled once, so cells that join
// have no seam between them.
void PagePainter::DrawShapes(const PrintedPage& page) {
  shapes_.clear();
  for (int line = 0; line < PrintedPage::kLines; ++line) {
    for (int column = 0; column < PrintedPage::kColumns; ++column) {
      const std::uint8_t code = page.At(line, column);
      if (IsDrawnAsShape(code)) shapes_.push_back({line, column, code});
    }
  }
  for (const PrintedPage::Overstrike& strike : page.overstrikes()) {
    if (IsDrawnAsShape(strike.code)) shapes_.push_back(strike);
  }
  if (shapes_.empty()) return;
  for (const double grey : kGreys) {
    bool any = false;
    for (const PrintedPage::Overstrike& cell : shapes_) {
      const CellShape& shape = shape_[cell.code];
      if (shape.grey != grey) continue;
      any = true;
      for (const CellRect& rect : shape.rects) {
        cairo_rectangle(cr_, cell.column * kCellWidth + rect.x, cell.line * kCellHeight + rect.y,
                        rect.width, rect.height);
      }
    }
    if (!any) continue;
    cairo_set_source_rgb(cr_, grey, grey, grey);
    cairo_fill(cr_);
  }
  cairo_set_source_rgb(cr_, 0, 0, 0);
}

// One glyph per printed cell. A shape's cell gets the blank glyph, with its
// character in the text, so the text layer still gives it back.
void PagePainter::DrawText(const PrintedPage& page) {
  glyphs_.clear();
  clusters_.clear();
  text_.clear();
  const unsigned long blank = glyph_[' '];
  for (int line = 0; line < PrintedPage::kLines; ++line) {
    const double y = line * kCellHeight + baseline_;
    for (int column = 0; column < PrintedPage::kColumns; ++column) {
      const std::uint8_t code = page.At(line, column);
      if (code == 0) continue;
      const bool shape = IsDrawnAsShape(code);
      glyphs_.push_back({shape ? blank : glyph_[code], column * kCellWidth, y});
      text_ += utf8_[code];
      clusters_.push_back({static_cast<int>(utf8_[code].size()), 1});
    }
  }
  if (glyphs_.empty()) return;
  cairo_show_text_glyphs(cr_, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                         static_cast<int>(glyphs_.size()), clusters_.data(),
                         static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
}

// Characters struck under the one the text gives back print as outlines,
// which carry no text.
void PagePainter::DrawOverstrikes(const PrintedPage& page) {
  glyphs_.clear();
  for (const PrintedPage::Overstrike& strike : page.overstrikes()) {
    if (IsDrawnAsShape(strike.code)) continue;
    glyphs_.push_back(
        {glyph_[strike.code], strike.column * kCellWidth, strike.line * kCellHeight + baseline_});
  }
  if (glyphs_.empty()) return;
  cairo_glyph_path(cr_, glyphs_.data(), static_cast<int>(glyphs_.size()));
  cairo_fill(cr_);
}

}  // namespace korvex
