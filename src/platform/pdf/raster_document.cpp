// PWG raster documents: pages drawn with cairo into an image, written by libcups.
#include "platform/pdf/raster_document.h"

#include <cairo.h>
#include <cups/raster.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/os/unique_fd.h"
#include "platform/pdf/line_printer_model.h"
#include "platform/pdf/page_geometry.h"
#include "platform/pdf/page_painter.h"
#include "platform/printer/printer_faults.h"
#include "platform/printer/printer_io.h"

namespace korvex {
namespace {

constexpr double kPointsPerInch = 72.0;
// PWG sizes are in hundredths of a millimetre.
constexpr double kHundredthsPerPoint = 2540.0 / 72.0;

class RasterDocument : public SpoolDocument, private PageSink {
 public:
  RasterDocument(const PrinterFont& font, const PaperSize& paper, RasterSetup setup,
                 const std::string& folder)
      : folder_(folder),
        fd_(OpenUnlinkedTemporaryFile(folder)),
        placement_(PlaceGrid(paper)),
        model_(*this) {
    pwg_media_t* media =
        pwgMediaForSize(static_cast<int>(std::lround(paper.width * kHundredthsPerPoint)),
                        static_cast<int>(std::lround(paper.height * kHundredthsPerPoint)));
    if (media == nullptr || !cupsRasterInitPWGHeader(&header_, media, setup.type.c_str(), setup.dpi,
                                                     setup.dpi, "one-sided", nullptr)) {
      throw std::runtime_error("no raster page for this paper");
    }
    // The page is drawn on the paper's own size in points, scaled to dots.
    header_.cupsPageSize[0] = static_cast<float>(paper.width);
    header_.cupsPageSize[1] = static_cast<float>(paper.height);
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                              static_cast<int>(header_.cupsWidth),
                                              static_cast<int>(header_.cupsHeight)));
    cr_.reset(cairo_create(surface_.get()));
    cairo_scale(cr_.get(), setup.dpi / kPointsPerInch, setup.dpi / kPointsPerInch);
    painter_.emplace(cr_.get(), font);
    raster_ = cupsRasterOpenIO(&RasterDocument::Keep, this, CUPS_RASTER_WRITE_PWG);
    if (raster_ == nullptr) throw std::runtime_error("no raster writer");
    line_.resize(header_.cupsBytesPerLine);
  }
  ~RasterDocument() override {
    if (raster_ != nullptr) cupsRasterClose(raster_);
  }
  RasterDocument(const RasterDocument&) = delete;
  RasterDocument& operator=(const RasterDocument&) = delete;

  std::string_view format() const override { return "image/pwg-raster"; }
  // A step goes into the pages once; when writing its part of the
  // document failed, the retried step only writes what is pending.
  void Add(std::string_view bytes) override {
    if (!(step_taken_ && bytes == last_step_)) {
      model_.Feed(bytes.data(), bytes.size());
      last_step_.assign(bytes);
      step_taken_ = true;
    }
    WritePending();
    step_taken_ = false;
  }
  void Finish() override {
    if (!finished_) {
      finished_ = true;
      model_.Finish();
      cupsRasterClose(raster_);
      raster_ = nullptr;
    }
    WritePending();
  }
  int descriptor() const override { return fd_.get(); }
  std::int64_t size() const override { return size_; }

 private:
  void TakePage(const PrintedPage& page) override {
    cairo_save(cr_.get());
    cairo_set_source_rgb(cr_.get(), 1, 1, 1);
    cairo_paint(cr_.get());
    cairo_restore(cr_.get());
    painter_->Paint(page, placement_);
    cairo_surface_flush(surface_.get());
    if (raster_ == nullptr || !cupsRasterWriteHeader2(raster_, &header_)) Broken();
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    for (unsigned row = 0; row < header_.cupsHeight; ++row) {
      ConvertRow(
          reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride));
      if (cupsRasterWritePixels(raster_, line_.data(), header_.cupsBytesPerLine) == 0) Broken();
    }
  }

  // One row of the image into the raster's colour space; the drawing is
  // grey, so one channel gives the level.
  void ConvertRow(const std::uint32_t* pixels) {
    const unsigned width = header_.cupsWidth;
    if (header_.cupsBitsPerPixel == 8) {
      for (unsigned x = 0; x < width; ++x) line_[x] = static_cast<unsigned char>(pixels[x] >> 8);
      return;
    }
    std::fill(line_.begin(), line_.end(), 0);
    for (unsigned x = 0; x < width; ++x) {
      if (((pixels[x] >> 8) & 0xff) < 128)
        line_[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
  }

  // libcups's raster writer writes into memory, which never fails; the
  // file gets it at the end of each step.
  static ssize_t Keep(void* self, unsigned char* bytes, std::size_t size) {
    static_cast<RasterDocument*>(self)->pending_.append(reinterpret_cast<const char*>(bytes), size);
    return static_cast<ssize_t>(size);
  }

  // A failed write leaves the pending bytes pending, to be written at the
  // same place by the retried step.
  void WritePending() {
    WriteWhole(fd_.get(), size_, pending_, folder_);
    size_ += static_cast<std::int64_t>(pending_.size());
    pending_.clear();
  }

  [[noreturn]] static void Broken() { RaisePrinterFailure(PrinterFailure::WriteFailed(EIO)); }

  std::string folder_;  // the temporary folder the document is held in
  UniqueFd fd_;
  GridPlacement placement_;
  LinePrinterModel model_;
  cups_page_header2_t header_{};
  // The surface outlives the context drawing on it (members go in reverse).
  std::unique_ptr<cairo_surface_t, CairoRelease> surface_;
  std::unique_ptr<cairo_t, CairoRelease> cr_;
  std::optional<PagePainter> painter_;
  cups_raster_t* raster_ = nullptr;
  std::vector<unsigned char> line_;
  std::string pending_;  // raster bytes not yet in the file
  std::int64_t size_ = 0;
  std::string last_step_;
  bool step_taken_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<SpoolDocument> MakeRasterDocument(const PrinterFont& font, PaperSize paper,
                                                  RasterSetup setup, const std::string& folder) {
  return std::make_unique<RasterDocument>(font, paper, std::move(setup), folder);
}

}  // namespace korvex
