// PosixFileSystem: the host's files behind the file service.
#pragma once

#include "platform/file_system.h"

namespace korvex {

// Maps a host errno from opening or reading a file to its error number.
int FileErrorNumber(int error);

// Files of the real file system, relative to the current directory.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<HostFile> OpenExisting(const std::string& name) override;
  std::unique_ptr<HostFile> OpenOrCreate(const std::string& name) override;
};

}  // namespace korvex
