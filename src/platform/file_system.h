// FileSystem: how the file service reaches the host's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace korvex {

// An open file on the host. Reads are positioned, so a step that failed can
// read the same bytes again. Failures are raised as DeviceError.
class HostFile {
 public:
  virtual ~HostFile() = default;
  // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

// The host's files, as the file service needs them.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file; never creates one.
  virtual std::unique_ptr<HostFile> OpenExisting(const std::string& name) = 0;
  // Opens a file, creating it empty when it is missing.
  virtual std::unique_ptr<HostFile> OpenOrCreate(const std::string& name) = 0;
};

}  // namespace korvex
