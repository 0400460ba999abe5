// The PDF destination: each print job becomes one PDF file.
#include "platform/pdf/pdf_printer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "platform/error_numbers.h"
#include "platform/os/unique_fd.h"
#include "platform/pdf/pdf_job.h"
#include "platform/printer/destination_folder.h"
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
  // cannot make one, a hidden temporary file that Close removes. A folder
  // under /dev is a printer that is not there: nothing is made in it.
  void OpenUnnamed() {
    const std::string resolved = ResolvedFolder(folder_);
    if (!resolved.empty() && IsDeviceFolder(resolved)) RaiseOpenFailure(ENOENT);
    UniqueFd fd(::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644));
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

  // Gives the finished file the first free name; an existing file is never
  // replaced. This is the job's last step: when it fails (the folder gone,
  // renamed or made read-only), the job stays whole in its file, and the
  // retry names it.
  void GiveName() {
    for (int n = 1;; ++n) {
      const std::string name = NumberedName(path_, n);
      const int error = NameAs(name);
      if (error == 0) {
        released_to_ = "printed to " + Quoted(name);
        return;
      }
      if (error != EEXIST) RaisePrinterFailure(PrinterFailure::NotNamed(error));
    }
  }

  // Gives the file the name `name`: by a link; where a link is refused (a
  // FAT or exFAT file system has none; the folder now on another file
  // system), the hidden temporary file is renamed by a rename that cannot
  // replace a file, or else `name` is made anew, exclusively, and the
  // document copied into it. 0, or the errno of the last way tried (EEXIST:
  // the name is taken).
  int NameAs(const std::string& name) {
    const bool own_temporary = HoldsTemporary();
    if (temporary_.empty() || own_temporary) {
      const int linked = LinkAs(name);
      if (linked == 0 || linked == EEXIST) return linked;
    }
    if (own_temporary) {
      if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) ==
          0) {
        temporary_.clear();
        return 0;
      }
      if (errno == EEXIST) return EEXIST;
    }
    return CopyAs(name);
  }

  // True while the hidden temporary file's name is still the job's file: a
  // folder renamed or moved takes the name away, or puts another file
  // under it.
  bool HoldsTemporary() const {
    if (temporary_.empty()) return false;
    struct stat named {};
    struct stat held {};
    return ::lstat(temporary_.c_str(), &named) == 0 && ::fstat(fd_.get(), &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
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

  // Makes `name` anew (O_EXCL: never an existing file, nor through a
  // symbolic link) and copies the document into it; a copy that fails is
  // removed again.
  int CopyAs(const std::string& name) const {
    UniqueFd copy(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644));
    if (!copy.valid()) return errno;
    struct stat made {};
    ::fstat(copy.get(), &made);
    int error = CopyDocumentTo(copy.get());
    const int closed = copy.Close();
    if (error == 0) error = closed;
    if (error == 0) return 0;
    struct stat named {};
    if (::lstat(name.c_str(), &named) == 0 && named.st_dev == made.st_dev &&
        named.st_ino == made.st_ino) {
      ::unlink(name.c_str());
    }
    return error;
  }

  // The document's bytes written into `to` and made durable; 0 or an errno.
  int CopyDocumentTo(int to) const {
    constexpr std::size_t kChunk = 1 << 16;
    std::string buffer(kChunk, '\0');
    for (off_t offset = 0;;) {
      const ssize_t got = ::pread(fd_.get(), buffer.data(), buffer.size(), offset);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return errno;
      if (got == 0) break;
      for (ssize_t done = 0; done < got;) {
        const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        done += put;
      }
      offset += got;
    }
    if (::fdatasync(to) != 0 && errno != EINVAL) return errno;
    return 0;
  }

  // The hidden temporary file goes only while its name is still the job's.
  void EndJob() noexcept {
    job_.reset();
    if (HoldsTemporary()) ::unlink(temporary_.c_str());
    fd_.Reset();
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
