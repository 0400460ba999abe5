// The raw spooler document and the unlinked temporary file documents live in.
#include "platform/pdf/spool_document.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/error_numbers.h"
#include "platform/error_trap.h"
#include "platform/pdf/pdf_job.h"
#include "platform/printer/printer_faults.h"
#include "platform/printer/printer_io.h"

namespace korvex {
namespace {

// Bytes go straight into the unlinked file at offset size_.
class RawDocument : public SpoolDocument {
 public:
  explicit RawDocument(const std::string& folder)
      : folder_(folder), fd_(OpenUnlinkedTemporaryFile(folder)) {}

  std::string_view format() const override { return "application/vnd.cups-raw"; }
  // size_ grows only after WriteWhole returns, so if it raises, the retried step writes the same
  // bytes at the same offset.
  void Add(std::string_view bytes) override {
    WriteWhole(fd_.get(), size_, bytes, folder_);
    size_ += static_cast<std::int64_t>(bytes.size());
  }
  // Raw bytes are already the whole document, so there is nothing to complete.
  void Finish() override {}
  int descriptor() const override { return fd_.get(); }
  std::int64_t size() const override { return size_; }

 private:
  std::string folder_;
  UniqueFd fd_;
  std::int64_t size_ = 0;
};

// The pages of the line-printer model rendered as PDF by the PDF job path.
class PdfDocument : public SpoolDocument {
 public:
  // fd_ is declared before job_, so the file is open before PdfJob gets its descriptor; passing
  // folder as held_in makes write failures name the temporary folder.
  PdfDocument(const PrinterFont& font, const PaperSize& paper, PdfMetadata metadata,
              const std::string& folder)
      : fd_(OpenUnlinkedTemporaryFile(folder)),
        job_(fd_.get(), font, paper, std::move(metadata), folder) {}

  std::string_view format() const override { return "application/pdf"; }
  void Add(std::string_view bytes) override { job_.Add(bytes); }
  void Finish() override { job_.Finish(); }
  int descriptor() const override { return fd_.get(); }
  // Counts only the bytes already in the file, not those still pending.
  std::int64_t size() const override { return job_.size(); }

 private:
  UniqueFd fd_;
  PdfJob job_;
};

constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;

// The whole text must parse as a positive number: "8.5" gives 8.5, while "8.5in", "0" and "-1"
// give nothing.
std::optional<double> NumberIn(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

// The paper's name lies between the first and last underscores, and the size follows the last one:
// "na_letter_8.5x11in" gives the name "letter" and the size "8.5x11in", which at 72 points per
// inch is 612 by 792 points.
std::optional<PaperSize> PaperOfMedia(std::string_view media) {
  // class_name_WIDTHxHEIGHTunit
  const std::size_t last = media.rfind('_');
  const std::size_t first = media.find('_');
  // A name with no underscore or only one has no size part.
  if (last == std::string_view::npos || first == last) return std::nullopt;
  std::string_view size = media.substr(last + 1);
  double scale = 0;
  if (size.ends_with("mm")) {
    // There are 72/25.4 points per millimetre, so "iso_a4_210x297mm" gives about 595.3 by 841.9
    // points.
    scale = kPointsPerInch / kMillimetresPerInch;
  } else if (size.ends_with("in")) {
    scale = kPointsPerInch;
  } else {
    return std::nullopt;
  }
  size.remove_suffix(2);
  // The first 'x' splits the width from the height; a second 'x' leaves the height unparsable.
  const std::size_t by = size.find('x');
  if (by == std::string_view::npos) return std::nullopt;
  const std::optional<double> width = NumberIn(size.substr(0, by));
  const std::optional<double> height = NumberIn(size.substr(by + 1));
  if (!width || !height) return std::nullopt;
  return PaperSize{std::string(media.substr(first + 1, last - first - 1)), *width * scale,
                   *height * scale};
}

std::unique_ptr<SpoolDocument> MakePdfDocument(const PrinterFont& font, PaperSize paper,
                                               PdfMetadata metadata, const std::string& folder) {
  return std::make_unique<PdfDocument>(font, std::move(paper), std::move(metadata), folder);
}

std::unique_ptr<SpoolDocument> MakeRawDocument(const std::string& folder) {
  return std::make_unique<RawDocument>(folder);
}

}  // namespace korvex
