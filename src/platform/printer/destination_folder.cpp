// Where a destination path would make its file, and the folder where none is ever made.
#include "platform/printer/destination_folder.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace korvex {

std::string CreationFolder(const std::string& path_in) {
  std::filesystem::path path = path_in;
  constexpr int kMostLinks = 40;  // as the kernel follows
  for (int links = 0; links < kMostLinks; ++links) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) break;
    target.resize(static_cast<std::size_t>(length));
    path = path.parent_path() / target;  // an absolute target replaces the folder
  }
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  return ResolvedFolder(folder.string());
}

std::string ResolvedFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) == nullptr) return {};
  return resolved;
}

bool IsDeviceFolder(const std::string& resolved_folder) {
  return resolved_folder == "/dev" || resolved_folder.starts_with("/dev/");
}

}  // namespace korvex
