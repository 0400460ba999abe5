// The path destination: printer devices, FIFOs and regular files.
#include <fcntl.h>
#include <linux/lp.h>
#include <linux/major.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/os/unique_fd.h"
#include "platform/printer/destination_folder.h"
#include "platform/printer/printer_devices.h"
#include "platform/printer/printer_faults.h"
#include "platform/printer/printer_io.h"
#include "platform/printer/write_behind.h"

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

// A missing path under /dev is a printer that is not there: nothing is
// ever created there, whatever the path's spelling.
bool MayCreate(const std::string& path) { return !IsDeviceFolder(CreationFolder(path)); }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the opened destination is one of `files` under any name.
bool IsOneOf(const struct stat& info, const std::vector<std::string>& files) {
  for (const std::string& name : files) {
    struct stat file {};
    if (::stat(name.c_str(), &file) == 0 && SameFile(info, file)) return true;
  }
  return false;
}

// True when the terminal open on `fd` is the program's own: the terminal
// of its standard input, output or error, or its controlling terminal
// under any name (/dev/tty, /dev/stdout, /proc/self/fd/1).
bool IsOwnTerminal(int fd, const struct stat& info) {
  if (::isatty(fd) == 0) return false;
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own {};
    if (::isatty(standard) != 0 && ::fstat(standard, &own) == 0 && own.st_rdev == info.st_rdev) {
      return true;
    }
  }
  const pid_t session = ::tcgetsid(fd);
  return session >= 0 && session == ::getsid(0);
}

// Writes to a regular file or a memory device (/dev/null, /dev/zero,
// /dev/full) never wait, so they are written behind. A printer, a terminal
// or a FIFO gets each step before the program goes on.
bool NeverBlocks(const struct stat& info) {
  return S_ISREG(info.st_mode) || (S_ISCHR(info.st_mode) && major(info.st_rdev) == MEM_MAJOR);
}

// A file or a device is held for the whole job, so that two runs printing
// on it do not mix their jobs; a memory device (/dev/null) and a FIFO are
// not: nothing is printed on the one, and the other's reader takes what
// comes.
bool TakesAJobLock(const struct stat& info) {
  return S_ISREG(info.st_mode) || (S_ISCHR(info.st_mode) && major(info.st_rdev) != MEM_MAJOR);
}

class PathPrinter : public PrinterDevice {
 public:
  PathPrinter(std::string path, std::chrono::milliseconds timeout, Clock& clock,
              std::vector<std::string> data_files)
      : path_(std::move(path)),
        timeout_(timeout),
        clock_(clock),
        data_files_(std::move(data_files)),
        held_(clock) {}
  ~PathPrinter() override { Close(); }
  PathPrinter(const PathPrinter&) = delete;
  PathPrinter& operator=(const PathPrinter&) = delete;

  // Behind a write that never waits, the step that opens the destination
  // still goes out at once: a destination that takes nothing (a full disk)
  // fails at the job's first step, as a printer that is not ready does.
  void Write(std::string_view bytes) override {
    step_held_ = false;
    const bool opening = !fd_.valid();
    if (opening) Open();
    if (!write_behind_) {
      const PrinterWait wait = device_ ? PrinterWait::kSleep : PrinterWait::kPoll;
      if (auto failure = WriteWithDeadline(fd_.get(), bytes, timeout_, wait, clock_)) {
        Fail(*failure);
      }
      return;
    }
    const bool due = held_.Take(bytes);
    step_held_ = true;
    if (due || opening) WriteHeld();
  }

  // A step held before its write failed is not taken again.
  void Retry(std::string_view bytes) override {
    if (!step_held_) {
      Write(bytes);
      return;
    }
    Flush();
  }

  void Flush() override {
    if (held_.empty()) return;
    if (!fd_.valid()) Open();
    WriteHeld();
  }

  void Release() override {
    Flush();
    const int error = fd_.Close();
    if (error != 0 && error != EINTR) RaisePrinterFailure(PrinterFailure::WriteFailed(error));
  }

  void Close() noexcept override {
    if (fd_.valid()) static_cast<void>(held_.WriteTo(fd_.get()));
    held_.Drop();
    fd_.Reset();
  }

 private:
  void WriteHeld() {
    if (auto failure = held_.WriteTo(fd_.get())) Fail(*failure);
  }

  void Open() {
    fd_ = OpenDescriptor();
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0 || !CanPrintOn(info)) {
      fd_.Reset();
      RaisePrinterFailure(PrinterFailure::Unusable());
    }
    if (TakesAJobLock(info)) HoldForTheJob();
    write_behind_ = NeverBlocks(info);
    device_ = S_ISCHR(info.st_mode) && !write_behind_;
    printer_driver_ = device_ && IsPrinterDriver(info);
    // The driver reports paper out and off line as write errors instead of
    // retrying for ever; the step's deadline is kept here.
    if (printer_driver_) ::ioctl(fd_.get(), LPABORT, 1);
  }

  // A device, FIFO or regular file, but neither a data file of the
  // program's (it would read back its own output) nor its own terminal
  // (printed bytes would reach the screen raw).
  bool CanPrintOn(const struct stat& info) const {
    if (!(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode))) return false;
    if (IsOneOf(info, data_files_)) return false;
    return !(S_ISCHR(info.st_mode) && IsOwnTerminal(fd_.get(), info));
  }

  // Opens without blocking: a FIFO without a reader fails at once, and a
  // device held by another program is tried again until the deadline.
  UniqueFd OpenDescriptor() const {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (MayCreate(path_)) flags |= O_CREAT;
    const auto deadline = clock_.Now() + timeout_;
    for (;;) {
      const int fd = ::open(path_.c_str(), flags, 0644);
      if (fd >= 0) return UniqueFd(fd);
      const int error = errno;
      if (error == EINTR) continue;
      if (error == EBUSY && clock_.Now() < deadline) {
        SleepBriefly(clock_, deadline);
        continue;
      }
      RaisePrinterFailure(PrinterFailure::OpenFailed(error, IsFifo(path_)));
    }
  }

  // An advisory lock (flock, as the spooler's back ends take) for the job,
  // given up when the destination is closed. While another run holds it,
  // this one waits its turn, as for a busy printer, and gives up with a
  // device timeout. A file system without locks is printed on unlocked.
  void HoldForTheJob() {
    const auto deadline = clock_.Now() + timeout_;
    while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK) return;
      if (clock_.Now() >= deadline) {
        fd_.Reset();
        RaisePrinterFailure(PrinterFailure::NoProgress());
      }
      SleepBriefly(clock_, deadline);
    }
  }

  PrinterStatus ReadStatus() const {
    int status = 0;
    if (!printer_driver_ || ::ioctl(fd_.get(), LPGETSTATUS, &status) != 0) return std::nullopt;
    return status;
  }

  // A printer device's status tells more about a failed write.
  [[noreturn]] void Fail(PrinterFailure failure) {
    if (device_) failure.status = ReadStatus();
    fd_.Reset();
    RaisePrinterFailure(failure);
  }

  std::string path_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  std::vector<std::string> data_files_;
  UniqueFd fd_;
  bool device_ = false;
  bool printer_driver_ = false;
  bool write_behind_ = false;
  WriteBehind held_;
  bool step_held_ = false;  // the step last written is among the held bytes
};

}  // namespace

std::unique_ptr<PrinterDevice> MakePathPrinter(std::string path, std::chrono::milliseconds timeout,
                                               Clock& clock, std::vector<std::string> data_files) {
  return std::make_unique<PathPrinter>(std::move(path), timeout, clock, std::move(data_files));
}

}  // namespace korvex
