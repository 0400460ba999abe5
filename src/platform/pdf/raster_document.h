// A spooler job's document as PWG raster: the line printer's pages drawn into images.
#pragma once

#include <memory>
#include <string>

#include "platform/pdf/paper_size.h"
#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/spool_document.h"

namespace korvex {

// How the raster is made: dots per inch (the same both ways) and the PWG
// colour space ("sgray_8": 8-bit grey; "black_1": one bit, 1 for ink).
struct RasterSetup {
  int dpi = 300;
  std::string type = "sgray_8";
};

// The types a raster document can be made in, best first.
inline constexpr const char* kRasterTypes[] = {"sgray_8", "black_1"};

// A PWG raster document (image/pwg-raster) of the pages the bytes make on
// a line printer: each page drawn as a PDF page would be (the same font,
// shapes and placement on `paper`), into an image at the setup's
// resolution, and written by libcups's raster writer, held in `folder`.
// A step whose part of the document cannot be written (a full disk)
// raises as a file write fails; its bytes go into the pages once, and the
// retried step writes what is still pending at the same place, so the
// document goes on as if nothing had happened.
std::unique_ptr<SpoolDocument> MakeRasterDocument(const PrinterFont& font, PaperSize paper,
                                                  RasterSetup setup, const std::string& folder);

}  // namespace korvex
