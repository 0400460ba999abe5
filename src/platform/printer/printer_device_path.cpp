// The path destination: printer devices, FIFOs and regular files.
#include <fcntl.h>
#include <linux/lp.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/printer/printer_destination.h"
#include "platform/printer/printer_faults.h"
#include "platform/printer/printer_io.h"

namespace korvex {
namespace {

bool IsFifo(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Only the parallel and USB printer drivers get printer ioctls; other
// character devices (a terminal, /dev/null) are written to as they are.
bool IsPrinterDriver(const struct stat& info) {
  const unsigned driver = major(info.st_rdev);
  return driver == LP_MAJOR || driver == USB_CHAR_MAJOR;
}

class PathPrinter : public PrinterDevice {
 public:
  PathPrinter(std::string path, std::chrono::milliseconds timeout, Clock& clock)
      : path_(std::move(path)), timeout_(timeout), clock_(clock) {}
  ~PathPrinter() override { Close(); }
  PathPrinter(const PathPrinter&) = delete;
  PathPrinter& operator=(const PathPrinter&) = delete;

  void Write(std::string_view bytes) override {
    if (fd_ < 0) Open();
    const PrinterWait wait = device_ ? PrinterWait::kSleep : PrinterWait::kPoll;
    if (auto failure = WriteWithDeadline(fd_, bytes, timeout_, wait, clock_)) Fail(*failure);
  }

  void Release() override {
    if (fd_ < 0) return;
    const int closed = ::close(fd_);
    const int error = errno;
    fd_ = -1;
    if (closed < 0 && error != EINTR) RaisePrinterFailure(PrinterFailure::WriteFailed(error));
  }

  void Close() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  void Open() {
    fd_ = OpenDescriptor();
    struct stat info {};
    if (::fstat(fd_, &info) != 0 ||
        !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode))) {
      Close();
      RaisePrinterFailure(PrinterFailure::Unusable());
    }
    device_ = S_ISCHR(info.st_mode);
    printer_driver_ = device_ && IsPrinterDriver(info);
    // The driver reports paper out and off line as write errors instead of
    // retrying for ever; the step's deadline is kept here.
    if (printer_driver_) ::ioctl(fd_, LPABORT, 1);
  }

  // Opens without blocking: a FIFO without a reader fails at once, and a
  // device held by another program is tried again until the deadline.
  int OpenDescriptor() const {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!path_.starts_with("/dev/")) flags |= O_CREAT;
    const auto deadline = clock_.Now() + timeout_;
    for (;;) {
      const int fd = ::open(path_.c_str(), flags, 0644);
      if (fd >= 0) return fd;
      const int error = errno;
      if (error == EINTR) continue;
      if (error == EBUSY && clock_.Now() < deadline) {
        SleepBriefly(clock_, deadline);
        continue;
      }
      RaisePrinterFailure(PrinterFailure::OpenFailed(error, IsFifo(path_)));
    }
  }

  PrinterStatus ReadStatus() const {
    int status = 0;
    if (!printer_driver_ || ::ioctl(fd_, LPGETSTATUS, &status) != 0) return std::nullopt;
    return status;
  }

  // A printer device's status tells more about a failed write.
  [[noreturn]] void Fail(PrinterFailure failure) {
    if (device_) failure.status = ReadStatus();
    Close();
    RaisePrinterFailure(failure);
  }

  std::string path_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  int fd_ = -1;
  bool device_ = false;
  bool printer_driver_ = false;
};

}  // namespace

std::unique_ptr<PrinterDevice> MakePathPrinter(std::string path, std::chrono::milliseconds timeout,
                                               Clock& clock) {
  return std::make_unique<PathPrinter>(std::move(path), timeout, clock);
}

}  // namespace korvex
