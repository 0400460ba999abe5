// UniqueFd: a file descriptor with one owner, closed when the owner lets it go.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace korvex {

// Owns a file descriptor (-1: none) and closes it when destroyed or given
// another one, so a throw between opening and keeping a descriptor leaks
// nothing. Moving hands the descriptor on.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }

  // Gives up ownership without closing.
  int Release() noexcept { return std::exchange(fd_, -1); }
  // Closes the descriptor held, if any, and holds `fd` instead.
  void Reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes the descriptor now and says how that went: 0, or close's errno
  // (a destination may report its last write only here). Holds none after.
  int Close() noexcept {
    if (fd_ < 0) return 0;
    const int closed = ::close(std::exchange(fd_, -1));
    return closed == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace korvex
