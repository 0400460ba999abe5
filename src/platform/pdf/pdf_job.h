// One print job drawn as a PDF into a file: the job path of both PDF destinations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pdf/line_printer_model.h"
#include "platform/pdf/paper_size.h"
#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_renderer.h"

namespace korvex {

// The pages the printed bytes make on a line printer, drawn in `font` on
// `paper` with `metadata` in the document, and written
// into the file `fd` from its start as cairo makes them. The bytes of a
// step go into the pages once: after writing the document failed, the
// retried step only writes what is still pending, at the same place.
// Failures are raised as DeviceError as a file write fails (a full disk
// gives 27), or for a file held in the temporary folder `held_in` (not
// "") as that folder's failure; a document cairo could not complete as a
// device I/O error.
class PdfJob {
 public:
  PdfJob(int fd, const PrinterFont& font, const PaperSize& paper, PdfMetadata metadata,
         std::string held_in = {});
  PdfJob(const PdfJob&) = delete;
  PdfJob& operator=(const PdfJob&) = delete;

  // Takes the printed bytes of one step.
  void Add(std::string_view step);
  // Ends the document and writes the rest of it; once done, a further call
  // only writes what is still pending.
  void Finish();
  // The bytes of the document in the file so far.
  std::int64_t size() const { return size_; }

 private:
  void WritePending();

  int fd_;
  std::string held_in_;
  std::int64_t size_ = 0;
  std::string pending_;  // document bytes not yet in the file
  PdfRenderer renderer_;
  LinePrinterModel model_;
  std::string last_step_;
  bool step_taken_ = false;
  bool finished_ = false;
};

}  // namespace korvex
