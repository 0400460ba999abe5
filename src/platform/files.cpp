// Reading numbered files as text lines and fixed-length records.
#include "platform/files.h"

#include <algorithm>

#include "platform/error_numbers.h"
#include "platform/text.h"

namespace korvex {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kEndOfFileMark = 26;
constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;

}  // namespace

Files::OpenFile& Files::Get(int file) {
  const auto found = open_.find(file);
  // Reading a file that is not open is a fault of the caller; it reads as a
  // device error rather than as undefined behaviour.
  if (found == open_.end()) RaiseError(kDeviceIoError);
  return found->second;
}

namespace {

// Opens a file with its name put before what a failure says of itself.
template <typename Opener>
std::unique_ptr<HostFile> OpenNamed(const std::string& name, Opener open) {
  try {
    return open();
  } catch (const DeviceError& error) {
    throw DeviceError(error.number(), error.note(),
                      Quoted(name) + (error.detail().empty() ? "" : ": ") + error.detail());
  }
}

}  // namespace

void Files::OpenForReading(int file, const std::string& name) {
  trap_.RunStep([&] {
    OpenFile open;
    open.host = OpenNamed(name, [&] { return file_system_.OpenExisting(name); });
    open_.insert_or_assign(file, std::move(open));
  });
}

void Files::OpenForRecords(int file, const std::string& name, int record_length) {
  trap_.RunStep([&] {
    OpenFile open;
    open.host = OpenNamed(name, [&] { return file_system_.OpenOrCreate(name); });
    open.record_length = record_length;
    open_.insert_or_assign(file, std::move(open));
  });
}

int Files::CharacterAt(OpenFile& open, std::uint64_t offset) {
  if (offset < open.buffer_start || offset >= open.buffer_start + open.buffer_size) {
    open.buffer.resize(kBufferSize);
    open.buffer_start = offset;
    open.buffer_size = 0;
    open.buffer_size = open.host->ReadAt(offset, open.buffer.data(), kBufferSize);
    if (open.buffer_size == 0) return -1;
  }
  return static_cast<unsigned char>(open.buffer[offset - open.buffer_start]);
}

// Where the text of the line that starts at `from` stops within the loaded
// buffer: at CR, LF or character 26, or at the buffer's end.
std::size_t Files::TextRunLength(const OpenFile& open, std::uint64_t from) {
  const char* const begin = open.buffer.data() + (from - open.buffer_start);
  const char* const end = open.buffer.data() + open.buffer_size;
  const char* p = begin;
  while (p != end && *p != kCarriageReturn && *p != kLineFeed && *p != kEndOfFileMark) ++p;
  return static_cast<std::size_t>(p - begin);
}

LinePiece Files::ReadPieceFrom(OpenFile& open, std::size_t max_length) {
  LinePiece piece;
  std::uint64_t offset = open.next;
  for (;;) {
    const int ch = CharacterAt(open, offset);  // loads the buffer at `offset`
    if (ch < 0 || ch == kEndOfFileMark) {
      piece.line_ends = true;
      break;
    }
    if (ch == kLineFeed || ch == kCarriageReturn) {
      ++offset;
      if (ch == kCarriageReturn && CharacterAt(open, offset) == kLineFeed) ++offset;
      piece.line_ends = true;
      break;
    }
    const std::size_t room = max_length - piece.text.size();
    if (room == 0) break;
    const std::size_t run = std::min(TextRunLength(open, offset), room);
    piece.text.append(open.buffer.data() + (offset - open.buffer_start), run);
    offset += run;
  }
  // Only a piece read whole moves the file on, so a retried read starts
  // again at the beginning of the same piece.
  open.next = offset;
  return piece;
}

std::string Files::ReadLine(int file) { return ReadLinePiece(file, std::string().max_size()).text; }

LinePiece Files::ReadLinePiece(int file, std::size_t max_length) {
  return trap_.RunStep(
      [&] { return ReadPieceFrom(Get(file), std::max<std::size_t>(max_length, 1)); });
}

std::uint64_t Files::Position(int file) {
  return trap_.RunStep([&] { return Get(file).next; });
}

void Files::Seek(int file, std::uint64_t position) {
  trap_.RunStep([&] { Get(file).next = position; });
}

bool Files::AtEndOfFile(int file) {
  return trap_.RunStep([&] {
    OpenFile& open = Get(file);
    const int ch = CharacterAt(open, open.next);
    return ch < 0 || ch == kEndOfFileMark;
  });
}

std::string Files::ReadRecord(int file, int n) {
  return trap_.RunStep([&] {
    OpenFile& open = Get(file);
    std::string record(static_cast<std::size_t>(open.record_length), '\0');
    if (n >= 1 && open.record_length > 0) {
      const std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * open.record_length;
      open.host->ReadAt(offset, record.data(), record.size());
    }
    return record;
  });
}

void Files::CloseFile(int file) noexcept { open_.erase(file); }

void Files::CloseAllFiles() noexcept { open_.clear(); }

}  // namespace korvex
