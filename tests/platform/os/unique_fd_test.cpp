// Tests of UniqueFd: each descriptor is closed exactly once, by its last owner.
#include "platform/os/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace korvex {
namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFdTest, TheLastOwnerClosesTheDescriptor) {
  const struct {
    const char* what;
    // Takes the descriptor's first owner and gives back whether the
    // descriptor should still be open when the owners are gone.
    std::function<bool(UniqueFd)> handle;
  } cases[] = {
      {"destroyed", [](UniqueFd) { return false; }},
      {"moved on, then destroyed",
       [](UniqueFd first) {
         UniqueFd second(std::move(first));
         EXPECT_FALSE(first.valid());
         EXPECT_TRUE(IsOpen(second.get()));
         return false;
       }},
      {"move-assigned over another",
       [](UniqueFd first) {
         UniqueFd second(OpenNull());
         const int replaced = second.get();
         second = std::move(first);
         EXPECT_FALSE(IsOpen(replaced));
         return false;
       }},
      {"closed on purpose",
       [](UniqueFd first) {
         EXPECT_EQ(first.Close(), 0);
         EXPECT_FALSE(first.valid());
         EXPECT_EQ(first.Close(), 0);  // nothing left to close
         return false;
       }},
      {"released",
       [](UniqueFd first) {
         first.Release();
         EXPECT_FALSE(first.valid());
         return true;
       }},
  };
  for (const auto& c : cases) {
    const int fd = OpenNull();
    ASSERT_GE(fd, 0);
    const bool should_be_open = c.handle(UniqueFd(fd));
    EXPECT_EQ(IsOpen(fd), should_be_open) << c.what;
    if (should_be_open) ::close(fd);
  }
}

}  // namespace
}  // namespace korvex
