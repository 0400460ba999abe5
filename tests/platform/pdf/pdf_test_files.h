// Temporary folders, a small disk, a job's steps and the poppler tools for the PDF tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/command_output.h"

namespace korvex::pdf_test {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (fs::temp_directory_path() / "korvex_pdf_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TestFolder() { fs::remove_all(path_); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small tmpfs of our own at `path`, unmounted at the end.
struct SmallDisk {
  explicit SmallDisk(const fs::path& path_in) : path(path_in) {
    fs::create_directories(path);
    mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
  }
  // Fills the disk up with a file `filler`, which a test removes to make room again.
  void FillUp() const {
    std::ofstream filler(path / "filler", std::ios::binary);
    const std::string block(512, 'f');
    while (filler.write(block.data(), block.size()).flush()) {
    }
  }
  fs::path path;
  bool mounted = false;
};

// The steps of a three-page job of full lines of letters in no order, so
// that each page takes several kilobytes even compressed.
inline std::vector<std::string> ThreePageSteps() {
  std::vector<std::string> steps;
  unsigned state = 1;
  for (int page = 1; page <= 3; ++page) {
    for (int line = 1; line <= 60; ++line) {
      std::string text;
      for (int column = 0; column < 80; ++column) {
        state = state * 1103515245u + 12345u;
        text += static_cast<char>('!' + (state >> 16) % 94);
      }
      steps.push_back(text + "\r\n");
    }
    steps.push_back("\x0c");
  }
  return steps;
}

using testing::CommandOutput;

}  // namespace korvex::pdf_test
