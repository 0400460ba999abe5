// Files: numbered files in the current directory, read line by line or by record.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_trap.h"
#include "platform/file_system.h"

namespace korvex {

// A piece of a text line: at most the length asked for. `line_ends` when
// the line ends with it; its line end has then been read too.
struct LinePiece {
  std::string text;
  bool line_ends = false;
};

// The file service: numbered files in the current directory, read as text
// lines or as fixed-length records. Every operation is one step: a failure
// raises its error number through the error trap, and a retry repeats it.
class Files {
 public:
  Files(FileSystem& file_system, ErrorTrap& trap) : file_system_(file_system), trap_(trap) {}

  // Opens an existing file for reading as `file`; never creates one.
  void OpenForReading(int file, const std::string& name);
  // The next line: it ends at CR (a LF right after it is skipped) or at a
  // lone LF; character 26 or the physical end ends the file.
  std::string ReadLine(int file);
  // The next piece of the current line, at most `max_length` characters
  // (at least 1): a line of any length can be read in bounded pieces. A
  // piece that ends right before the line end takes the line end with it.
  LinePiece ReadLinePiece(int file, std::size_t max_length);
  // Where the next character will be read, and going back there: what has
  // been read since is read again.
  std::uint64_t Position(int file);
  void Seek(int file, std::uint64_t position);
  // True when no character is left or the next one is character 26.
  bool AtEndOfFile(int file);
  // Opens `name` for records of `record_length` bytes, creating it empty
  // when it is missing.
  void OpenForRecords(int file, const std::string& name, int record_length);
  // Record n, counted from 1; bytes beyond the end read as zero.
  std::string ReadRecord(int file, int n);
  // Ignores a file that is not open.
  void CloseFile(int file) noexcept;
  // Closes every open file (the end of the run also closes the printer).
  void CloseAllFiles() noexcept;

  bool IsOpen(int file) const { return open_.count(file) != 0; }

 private:
  struct OpenFile {
    std::unique_ptr<HostFile> host;
    int record_length = 0;
    std::uint64_t next = 0;  // offset of the next character to read
    std::vector<char> buffer;
    std::uint64_t buffer_start = 0;
    std::size_t buffer_size = 0;
  };

  OpenFile& Get(int file);
  // The character at `offset`, or -1 past the physical end.
  static int CharacterAt(OpenFile& open, std::uint64_t offset);
  static std::size_t TextRunLength(const OpenFile& open, std::uint64_t from);
  static LinePiece ReadPieceFrom(OpenFile& open, std::size_t max_length);

  FileSystem& file_system_;
  ErrorTrap& trap_;
  std::map<int, OpenFile> open_;
};

}  // namespace korvex
