/*
 * Makes the printer device for a setting: it appends each step's bytes to a path, opening it on
 * the first write and retrying interrupted writes until every byte has gone out. An empty setting
 * names /dev/lp0, and any other setting is used as the path as it stands.
 */
#include "platform/printer_destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/error_numbers.h"

namespace korvex {
namespace {

// Appends to a path opened on first use.
class PathPrinter : public PrinterDevice {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  ~PathPrinter() override { Close(); }
  PathPrinter(const PathPrinter&) = delete;
  PathPrinter& operator=(const PathPrinter&) = delete;

  void Write(std::string_view bytes) override {
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) RaiseError(kDeviceUnavailable);
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      // A failed write closes the descriptor, so the next Write opens the path again.
      if (n < 0) {
        Close();
        RaiseError(kDeviceIoError);
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void Release() override { Close(); }
  void Close() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting) {
  return std::make_unique<PathPrinter>(setting.empty() ? "/dev/lp0" : std::string(setting));
}

}  // namespace korvex
