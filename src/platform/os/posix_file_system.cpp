// Opening and reading files on the host, with errno mapped to error numbers.
#include "platform/os/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/error_trap.h"
#include "platform/os/unique_fd.h"

namespace korvex {
namespace {

class PosixFile : public HostFile {
 public:
  explicit PosixFile(UniqueFd fd) : fd_(std::move(fd)) {}

  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n =
          ::pread(fd_.get(), buffer + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseError(FileErrorNumber(errno), std::strerror(errno));
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  UniqueFd fd_;
};

// Data files are regular files. A folder, a FIFO, a socket or a device is
// refused as a folder is: a FIFO would make the open wait for a writer and
// a read wait for data, a device may act on being opened or never end.
bool IsRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// True when `name` exists and is something other than a regular file.
bool NamesOtherThanRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Opening never waits: the name is looked at first, so nothing but a
// regular file is opened, and O_NONBLOCK covers a name that changes in
// between (a FIFO then opens at once and is refused). The descriptor stays
// non-blocking: a file on disk reads the same either way, while a kernel
// file that looks regular but waits for data (/proc/kmsg) fails its read
// (EAGAIN) instead of holding the program where no signal reaches it.
std::unique_ptr<HostFile> Open(const std::string& name, int flags) {
  if (NamesOtherThanRegularFile(name)) RaiseError(kPathFileAccessError, "not a regular file");
  UniqueFd fd;
  do {
    fd.Reset(::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
  } while (!fd.valid() && errno == EINTR);
  if (!fd.valid()) {
    const int error = errno;
    // A socket, or a device without its driver, cannot be opened (ENXIO).
    if (NamesOtherThanRegularFile(name)) RaiseError(kPathFileAccessError, "not a regular file");
    RaiseError(FileErrorNumber(error), std::strerror(error));
  }
  if (!IsRegularFile(fd.get())) RaiseError(kPathFileAccessError, "not a regular file");
  return std::make_unique<PosixFile>(std::move(fd));
}

}  // namespace

// Host conditions and the error numbers they raise when a file is opened or
// read.
int FileErrorNumber(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kPathFileAccessError;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return kPermissionDenied;
    case ENOMEDIUM:
      return kDiskNotReady;
    case EMEDIUMTYPE:
      return kDiskMediaError;
    default:
      return kDeviceIoError;
  }
}

std::unique_ptr<HostFile> PosixFileSystem::OpenExisting(const std::string& name) {
  return Open(name, O_RDONLY);
}

std::unique_ptr<HostFile> PosixFileSystem::OpenOrCreate(const std::string& name) {
  return Open(name, O_RDONLY | O_CREAT);
}

}  // namespace korvex
