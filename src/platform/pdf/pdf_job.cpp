// One print job drawn as a PDF into a file: the job path of both PDF destinations.
#include "platform/pdf/pdf_job.h"

#include <cerrno>

#include "platform/printer/printer_faults.h"
#include "platform/printer/printer_io.h"

namespace korvex {

PdfJob::PdfJob(int fd, const PrinterFont& font, const PaperSize& paper, PdfMetadata metadata,
               std::string held_in)
    : fd_(fd),
      held_in_(std::move(held_in)),
      renderer_(
          font, paper,
          [this](const unsigned char* data, unsigned int size) {
            pending_.append(reinterpret_cast<const char*>(data), size);
          },
          metadata),
      model_(renderer_) {}

// A step goes into the pages once; when writing its part of the document
// failed, the retried step only writes what is pending.
void PdfJob::Add(std::string_view step) {
  if (!(step_taken_ && step == last_step_)) {
    model_.Feed(step.data(), step.size());
    last_step_.assign(step);
    step_taken_ = true;
  }
  WritePending();
  step_taken_ = false;
}

void PdfJob::Finish() {
  if (!finished_) {
    model_.Finish();
    finished_ = true;
  }
  // cairo keeps its failure: a retry finds the document still broken.
  if (!renderer_.Finish()) RaisePrinterFailure(PrinterFailure::WriteFailed(ENOMEM));
  WritePending();
}

void PdfJob::WritePending() {
  WriteWhole(fd_, size_, pending_, held_in_);
  size_ += static_cast<std::int64_t>(pending_.size());
  pending_.clear();
}

}  // namespace korvex
