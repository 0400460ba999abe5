// Tests of host files and their error numbers.
#include "platform/os/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "support/doubles.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// A fresh folder made the current directory for the test, as the program
// runs with its files in the current directory.
struct PosixFileSystemTest : ::testing::Test {
  fs::path folder;
  // This is captured when the fixture is constructed, before SetUp changes directory, so TearDown
  // can return to it.
  fs::path previous = fs::current_path();
  // The trap is declared before the printer and Files that take it, so it is built first.
  ErrorTrap trap;
  testing::RecordingPrinterDevice printer_device{&trap};
  Printer printer{printer_device, trap};
  PosixFileSystem file_system;
  Files files{file_system, trap};
  std::vector<int> errors;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvex-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    fs::current_path(folder);
    // The handler records the error number and ends the program. The failing call then throws
    // ProgramEnd, which OpenError catches.
    trap.ArmErrorHandler("test", [this] {
      errors.push_back(trap.CurrentErrorNumber());
      trap.EndProgram(kEndedByError);
    });
  }
  void TearDown() override {
    // Leaves the folder before removing it.
    fs::current_path(previous);
    // Owner permissions are restored on locked.dat. `ignored_` absorbs the error in tests that
    // never made that file.
    fs::permissions(folder / "locked.dat", fs::perms::owner_all, fs::perm_options::add, ignored_);
    fs::remove_all(folder);
  }

  static void Write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  // The error number that opening `name` for reading raises, or 0.
  int OpenError(const std::string& name) {
    errors.clear();
    try {
      // Channel 1 is closed after a successful open, so the next case can open it again.
      files.OpenForReading(1, name);
      files.CloseFile(1);
    } catch (const ProgramEnd&) {
    }
    // Only the first error raised by this open is given back.
    return errors.empty() ? 0 : errors.front();
  }

  std::error_code ignored_;
};

// A Unix socket bound at `name` in the current folder.
void BindSocket(const char* name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying at most size − 1 bytes keeps the zeroed last byte as the terminator.
  std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
  // Binding creates the socket's file, which stays after the descriptor is closed.
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

TEST_F(PosixFileSystemTest, OpenFailuresRaiseTheirNumbers) {
  Write("plain.dat", "x");
  Write("locked.dat", "x");
  fs::permissions("locked.dat", fs::perms::none);
  fs::create_directory("folder");
  // Two links naming each other form a loop that no lookup can resolve.
  fs::create_symlink("loop2", "loop1");
  fs::create_symlink("loop1", "loop2");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  BindSocket("socket");
  // The link gives "device" a character device, /dev/zero, as its target.
  fs::create_symlink("/dev/zero", "device");
  const bool root = ::geteuid() == 0;  // root reads any file regardless of its mode

  const struct {
    const char* what;
    std::string name;
    int number;
  } cases[] = {
      {"file that exists", "plain.dat", 0},
      {"missing file", "MANUAL.DAT", kFileNotFound},
      {"a file used as a folder", "plain.dat/MANUAL.DAT", kPathNotFound},
      {"symbolic link loop", "loop1", kPathNotFound},
      {"name too long", std::string(300, 'n'), kPathNotFound},
      {"a folder", "folder", kPathFileAccessError},
      // Nothing but a regular file is read, and opening never waits.
      {"a FIFO with no writer", "fifo", kPathFileAccessError},
      {"a socket", "socket", kPathFileAccessError},
      {"a device", "device", kPathFileAccessError},
      {"no permission", "locked.dat", root ? 0 : kPathFileAccessError},
  };
  // Each case is a fresh open, with the errors cleared before it.
  for (const auto& c : cases) EXPECT_EQ(OpenError(c.name), c.number) << c.what;
}

TEST_F(PosixFileSystemTest, ReadsARealFileAndCreatesAMissingRecordFile) {
  // The expected lines show that both "\r\n" and "\n" end a line. Reading stops at the \x1a byte,
  // so "never" is not returned.
  Write("MANUAL.DAT", "first\r\nsecond\nthird\x1a\r\nnever");
  files.OpenForReading(1, "MANUAL.DAT");
  std::vector<std::string> lines;
  while (!files.AtEndOfFile(1)) lines.push_back(files.ReadLine(1));
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));

  // ERRORS.DAT does not exist, so this open creates it with records of 33 bytes. Reading record 43
  // of the empty file gives 33 zero bytes and does not extend it, as the size check shows.
  files.OpenForRecords(2, "ERRORS.DAT", 33);
  EXPECT_EQ(files.ReadRecord(2, 43), std::string(33, '\0'));
  ASSERT_TRUE(fs::exists("ERRORS.DAT"));
  EXPECT_EQ(fs::file_size("ERRORS.DAT"), 0u);
  // Neither the read nor the new record file raised an error.
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace korvex
