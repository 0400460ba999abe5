// The raw spooler document and the unlinked temporary file documents live in.
#include "platform/pdf/spool_document.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "app/product.h"
#include "app/settings.h"
#include "platform/error_numbers.h"
#include "platform/error_trap.h"
#include "platform/pdf/line_printer_model.h"
#include "platform/pdf/pdf_renderer.h"
#include "platform/printer/printer_faults.h"

namespace korvex {
namespace {

std::string TemporaryFolder() {
  const char* folder = ReadSetting("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

class RawDocument : public SpoolDocument {
 public:
  RawDocument() : fd_(OpenUnlinkedTemporaryFile()) {}
  ~RawDocument() override { ::close(fd_); }
  RawDocument(const RawDocument&) = delete;
  RawDocument& operator=(const RawDocument&) = delete;

  std::string_view format() const override { return "application/vnd.cups-raw"; }
  void Add(std::string_view bytes) override {
    WriteWhole(fd_, size_, bytes);
    size_ += static_cast<std::int64_t>(bytes.size());
  }
  void Finish() override {}
  int descriptor() const override { return fd_; }
  std::int64_t size() const override { return size_; }

 private:
  int fd_;
  std::int64_t size_ = 0;
};

// The pages of the line-printer model rendered as PDF; cairo's output is
// written to the file as it comes, at the end of what is there.
class PdfDocument : public SpoolDocument {
 public:
  PdfDocument(const PrinterFont& font, PaperSize paper, std::string creation_date)
      : fd_(OpenUnlinkedTemporaryFile()),
        renderer_(
            font, paper,
            [this](const unsigned char* data, unsigned int size) {
              pending_.append(reinterpret_cast<const char*>(data), size);
            },
            PdfMetadata{std::string(kProgramName) + " " + std::string(kVersion),
                        std::move(creation_date)}),
        model_(renderer_) {}
  ~PdfDocument() override { ::close(fd_); }
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  std::string_view format() const override { return "application/pdf"; }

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
      model_.Finish();
      renderer_.Finish();
      finished_ = true;
    }
    WritePending();
  }

  int descriptor() const override { return fd_; }
  std::int64_t size() const override { return size_; }

 private:
  void WritePending() {
    WriteWhole(fd_, size_, pending_);
    size_ += static_cast<std::int64_t>(pending_.size());
    pending_.clear();
  }

  int fd_;
  std::int64_t size_ = 0;
  std::string pending_;
  PdfRenderer renderer_;
  LinePrinterModel model_;
  std::string last_step_;
  bool step_taken_ = false;
  bool finished_ = false;
};

constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;

std::optional<double> NumberIn(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PaperSize> PaperOfMedia(std::string_view media) {
  // class_name_WIDTHxHEIGHTunit
  const std::size_t last = media.rfind('_');
  const std::size_t first = media.find('_');
  if (last == std::string_view::npos || first == last) return std::nullopt;
  std::string_view size = media.substr(last + 1);
  double scale = 0;
  if (size.ends_with("mm")) {
    scale = kPointsPerInch / kMillimetresPerInch;
  } else if (size.ends_with("in")) {
    scale = kPointsPerInch;
  } else {
    return std::nullopt;
  }
  size.remove_suffix(2);
  const std::size_t by = size.find('x');
  if (by == std::string_view::npos) return std::nullopt;
  const std::optional<double> width = NumberIn(size.substr(0, by));
  const std::optional<double> height = NumberIn(size.substr(by + 1));
  if (!width || !height) return std::nullopt;
  return PaperSize{std::string(media.substr(first + 1, last - first - 1)), *width * scale,
                   *height * scale};
}

std::unique_ptr<SpoolDocument> MakePdfDocument(const PrinterFont& font, PaperSize paper,
                                               std::string creation_date) {
  return std::make_unique<PdfDocument>(font, std::move(paper), std::move(creation_date));
}

int OpenUnlinkedTemporaryFile() {
  const std::string folder = TemporaryFolder();
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string name = folder + "/korvex-job-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) RaisePrinterFailure(PrinterFailure::WriteFailed(errno));
  ::unlink(name.c_str());
  return fd;
}

void WriteWhole(int fd, std::int64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) RaisePrinterFailure(PrinterFailure::WriteFailed(errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
}

std::unique_ptr<SpoolDocument> MakeRawDocument() { return std::make_unique<RawDocument>(); }

}  // namespace korvex
