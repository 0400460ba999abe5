// The PDF destination: each print job becomes one PDF file.
#include "platform/pdf/pdf_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "platform/error_numbers.h"
#include "platform/os/unique_fd.h"
#include "platform/pdf/pdf_job.h"
#include "platform/printer/printer_faults.h"
#include "platform/text.h"

namespace korvex {
namespace {

constexpr std::string_view kPdfSuffix = ".pdf";
// Room taken for the start of a document when its job begins.
constexpr off_t kFirstRoom = 4096;

// The folder a path lies in, for the job's unnamed file.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The name of the n-th file for `path`: the path itself, then NAME-2.pdf,
// NAME-3.pdf... keeping the suffix as it was written.
std::string NumberedName(const std::string& path, int n) {
  if (n == 1) return path;
  const std::size_t stem = path.size() - kPdfSuffix.size();
  return path.substr(0, stem) + "-" + std::to_string(n) + path.substr(stem);
}

[[noreturn]] void RaiseWriteFailure(int error) {
  RaisePrinterFailure(PrinterFailure::WriteFailed(error));
}

[[noreturn]] void RaiseOpenFailure(int error) {
  RaisePrinterFailure(PrinterFailure::OpenFailed(error, false));
}

class PdfPrinter : public PrinterDevice {
 public:
  PdfPrinter(std::string path, PdfSetup setup)
      : path_(std::move(path)), folder_(FolderOf(path_)), setup_(std::move(setup)) {}
  ~PdfPrinter() override { Close(); }
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  void TitleDocument(std::string_view title) override { title_ = title; }

  void Write(std::string_view bytes) override {
    if (!job_) StartJob();
    job_->Add(bytes);
  }

  void Release() override {
    if (!job_) return;
    job_->Finish();
    if (::fdatasync(fd_.get()) != 0 && errno != EINVAL) RaiseWriteFailure(errno);
    GiveName();
    EndJob();
  }

  void Close() noexcept override {
    if (!job_) return;
    EndJob();
  }

  std::string ReleasedTo() const override { return released_to_; }

 private:
  void StartJob() {
    OpenUnnamed();
    try {
      job_ = std::make_unique<PdfJob>(fd_.get(), *setup_.font, setup_.paper,
                                      PdfMetadata{setup_.creator, setup_.creation_date, title_});
    } catch (...) {
      EndJob();
      throw;
    }
  }

  // A file in the job's folder that has no name until the job is released,
  // so nothing is left behind whatever ends the run. Where the file system
  // cannot make one, a hidden temporary file that Close removes.
  void OpenUnnamed() {
    UniqueFd fd(::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (!fd.valid() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
      temporary_ = NumberedName(path_, 1) + ".XXXXXX";
      const auto slash = temporary_.rfind('/');
      temporary_.insert(slash == std::string::npos ? 0 : slash + 1, ".");
      fd.Reset(::mkostemp(temporary_.data(), O_CLOEXEC));
      if (!fd.valid()) temporary_.clear();
    }
    if (!fd.valid()) RaiseOpenFailure(errno);
    ::fchmod(fd.get(), 0644 & ~CurrentUmask());
    fd_ = std::move(fd);
    ReserveRoom();
  }

  // cairo writes nothing before the first page is done, so room for the
  // start of the document is taken at once: a full disk then shows at the
  // job's first step, as paper out shows before a printer's first line.
  void ReserveRoom() {
    if (::fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, 0, kFirstRoom) == 0) return;
    const int error = errno;
    if (error != ENOSPC && error != EDQUOT) return;  // a file system that cannot reserve
    EndJob();
    RaiseWriteFailure(error);
  }

  static mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }

  // Links the finished file under the first free name; an existing file
  // makes the link fail, so no name is ever taken over.
  void GiveName() {
    for (int n = 1;; ++n) {
      const std::string name = NumberedName(path_, n);
      const int error = LinkAs(name);
      if (error == 0) {
        released_to_ = "printed to " + Quoted(name);
        return;
      }
      if (error != EEXIST) RaiseOpenFailure(error);
    }
  }

  int LinkAs(const std::string& name) const {
    int linked = 0;
    if (!temporary_.empty()) {
      linked = ::link(temporary_.c_str(), name.c_str());
    } else {
      const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
      linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
      if (linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        linked = ::linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
      }
    }
    return linked == 0 ? 0 : errno;
  }

  void EndJob() noexcept {
    job_.reset();
    fd_.Reset();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }

  std::string path_;
  std::string folder_;
  PdfSetup setup_;
  std::string title_;  // the document's title, "" for none
  UniqueFd fd_;
  std::string temporary_;
  std::unique_ptr<PdfJob> job_;
  std::string released_to_;
};

}  // namespace

bool NamesPdfFile(std::string_view setting) {
  // ".pdf" alone is a PDF file of that name, as "folder/.pdf" is.
  if (setting.size() < kPdfSuffix.size()) return false;
  const std::string_view suffix = setting.substr(setting.size() - kPdfSuffix.size());
  return std::equal(suffix.begin(), suffix.end(), kPdfSuffix.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

std::unique_ptr<PrinterDevice> MakePdfPrinter(std::string path, PdfSetup setup) {
  return std::make_unique<PdfPrinter>(std::move(path), std::move(setup));
}

}  // namespace korvex
