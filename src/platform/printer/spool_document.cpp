// The raw spooler document and the unlinked temporary file documents live in.
#include "platform/printer/spool_document.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/error_numbers.h"
#include "platform/error_trap.h"
#include "platform/printer/printer_faults.h"

namespace korvex {
namespace {

constexpr char kFormFeedByte = '\x0c';

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// Counts pages as a printer ends them: a form feed ends a page, and a page
// that something was printed on counts even without one.
class PageCounter {
 public:
  void Add(std::string_view bytes) {
    for (const char ch : bytes) {
      if (ch == kFormFeedByte) {
        if (marked_) ++pages_;
        marked_ = false;
      } else {
        marked_ = true;
      }
    }
  }
  std::int64_t pages() const { return pages_ + (marked_ ? 1 : 0); }

 private:
  std::int64_t pages_ = 0;
  bool marked_ = false;
};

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
    counter_.Add(bytes);
  }
  void Finish() override {}
  int descriptor() const override { return fd_; }
  std::int64_t size() const override { return size_; }
  std::int64_t pages() const override { return counter_.pages(); }

 private:
  int fd_;
  std::int64_t size_ = 0;
  PageCounter counter_;
};

}  // namespace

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
