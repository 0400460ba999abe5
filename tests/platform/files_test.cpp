// Tests of the file service's lines and records.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/error_numbers.h"
#include "support/doubles.h"

namespace korvex {
namespace {

using testing::MemoryFileSystem;

struct FilesTest : ::testing::Test {
  ErrorTrap trap;
  MemoryFileSystem file_system;
  // Files works on the in-memory file system and reports its errors through the trap; errors
  // collects the numbers the test handlers see.
  Files files{file_system, trap};
  std::vector<int> errors;

  // Reads `content` as file 1 line by line until the end of the file.
  std::vector<std::string> ReadAllLines(const std::string& content) {
    // Each call replaces the content and reuses file number 1, which is why the file is closed at
    // the end: the next case can then open number 1 again.
    file_system.files["TEXT.DAT"] = content;
    files.OpenForReading(1, "TEXT.DAT");
    std::vector<std::string> lines;
    while (!files.AtEndOfFile(1) && lines.size() < 10) lines.push_back(files.ReadLine(1));
    files.CloseFile(1);
    return lines;
  }

  void ArmRecordingHandler(bool retry) {
    trap.ArmErrorHandler("test", [this, retry] {
      errors.push_back(trap.CurrentErrorNumber());
      // Without a retry the handler just returns, which ends the program with ProgramEnd.
      if (retry) trap.RetryFailedStep();
    });
  }
};

using Lines = std::vector<std::string>;

TEST_F(FilesTest, ReadsLinesUpToTheEndOfTheFile) {
  const std::string long_a(65535, 'a');  // its CR ends the first buffer, its LF starts the next
  const std::string long_b(70000, 'b');  // longer than one buffer
  // These cases fix the line-end rules. CR LF, a lone CR and a lone LF each end one line, and CR
  // CR LF gives an empty line between. Character 26 ends both the line and the file, and what
  // follows is never read. Other control characters stay in the text.
  const struct {
    const char* what;
    std::string content;
    Lines lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"LF alone", "one\ntwo\n", {"one", "two"}},
      {"no final line end", "one\r\ntwo", {"one", "two"}},
      {"empty file", "", {}},
      {"empty lines", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"character 26 after a line", "one\r\n\x1atwo\r\n", {"one"}},
      {"character 26 inside a line", "one\x1atwo\r\n", {"one"}},
      {"character 26 first", "\x1aone\r\n", {}},
      {"line end across buffers", long_a + "\r\nz\r\n", {long_a, "z"}},
      {"line longer than a buffer", long_b + "\r\nz", {long_b, "z"}},
      {"other controls are text", "a\tb\x0c\r\n", {"a\tb\x0c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAllLines(c.content), c.lines) << c.what;
}

// Pieces of at most 4 characters: the text of each and whether the line
// ends with it.
TEST_F(FilesTest, ReadsLinesOfAnyLengthInBoundedPieces) {
  using Pieces = std::vector<std::pair<std::string, bool>>;
  // A piece that exactly fills the space before a line end takes that line end, so no empty piece
  // follows it. Character 26 ends the piece, the line and the file together.
  const struct {
    const char* what;
    std::string content;
    Pieces pieces;
  } cases[] = {
      {"long line, then a short one",
       "abcdefghij\r\nz",
       {{"abcd", false}, {"efgh", false}, {"ij", true}, {"z", true}}},
      {"a piece right before CR LF takes the line end", "abcd\r\nz", {{"abcd", true}, {"z", true}}},
      {"a piece right before a lone LF",
       "abcdefgh\nz",
       {{"abcd", false}, {"efgh", true}, {"z", true}}},
      {"no line end at the physical end", "abcdefgh", {{"abcd", false}, {"efgh", true}}},
      {"character 26 ends line and file", "abcdef\x1azz\r\n", {{"abcd", false}, {"ef", true}}},
      {"empty line", "\r\nab", {{"", true}, {"ab", true}}},
  };
  for (const auto& c : cases) {
    file_system.files["TEXT.DAT"] = c.content;
    files.OpenForReading(1, "TEXT.DAT");
    Pieces pieces;
    while (!files.AtEndOfFile(1) && pieces.size() < 10) {
      // Each piece holds at most 4 characters, and line_ends is true only on the last piece of a
      // line.
      const LinePiece piece = files.ReadLinePiece(1, 4);
      pieces.emplace_back(piece.text, piece.line_ends);
    }
    files.CloseFile(1);
    EXPECT_EQ(pieces, c.pieces) << c.what;
  }
}

TEST_F(FilesTest, SeekGoesBackToAPositionAndReadsTheSameAgain) {
  // This line is longer than a read buffer. Reading it in pieces of 150000 after the seek gives
  // 150000 a's, then the other 50000 plus "b", so Seek restores the position across buffer
  // refills.
  const std::string long_line(200000, 'a');
  file_system.files["TEXT.DAT"] = "first\r\n" + long_line + "b\r\nlast\r\n";
  files.OpenForReading(1, "TEXT.DAT");
  EXPECT_EQ(files.ReadLine(1), "first");
  const std::uint64_t second = files.Position(1);
  EXPECT_EQ(files.ReadLine(1), long_line + "b");
  EXPECT_EQ(files.ReadLine(1), "last");
  EXPECT_TRUE(files.AtEndOfFile(1));
  files.Seek(1, second);
  EXPECT_EQ(files.ReadLinePiece(1, 150000).text, long_line.substr(0, 150000));
  EXPECT_EQ(files.ReadLinePiece(1, 150000).text, long_line.substr(150000) + "b");
  EXPECT_EQ(files.ReadLine(1), "last");
}

TEST_F(FilesTest, RecordsPastTheEndReadAsZero) {
  ArmRecordingHandler(false);
  file_system.files["ERRORS.DAT"] = "ABCDEFG";
  // Records have 3 bytes and count from 1. Record 3 is "G" padded with two zero bytes, record 4
  // lies wholly past the end and reads as 3 zero bytes, and no error is raised.
  files.OpenForRecords(2, "ERRORS.DAT", 3);
  EXPECT_EQ(files.ReadRecord(2, 1), "ABC");
  EXPECT_EQ(files.ReadRecord(2, 2), "DEF");
  EXPECT_EQ(files.ReadRecord(2, 3), std::string("G\0\0", 3));
  EXPECT_EQ(files.ReadRecord(2, 4), std::string(3, '\0'));
  EXPECT_EQ(files.ReadRecord(2, 1), "ABC");
  EXPECT_TRUE(errors.empty());
}

TEST_F(FilesTest, OpeningForRecordsCreatesAMissingFileButReadingNever) {
  ArmRecordingHandler(false);
  // Opening for records creates the missing file, and its first record reads as 33 zero bytes.
  files.OpenForRecords(1, "NEW.DAT", 33);
  EXPECT_EQ(file_system.files.count("NEW.DAT"), 1u);
  EXPECT_EQ(files.ReadRecord(1, 1), std::string(33, '\0'));

  // Opening a missing file for reading raises kFileNotFound, and since the handler does not retry,
  // the program ends; the file is not created and number 2 stays closed.
  EXPECT_THROW(files.OpenForReading(2, "MISSING.DAT"), ProgramEnd);
  EXPECT_EQ(errors, std::vector<int>{kFileNotFound});
  EXPECT_EQ(file_system.files.count("MISSING.DAT"), 0u);
  EXPECT_FALSE(files.IsOpen(2));
}

TEST_F(FilesTest, FailedOpenIsRetriedUntilTheFileCanBeOpened) {
  file_system.open_failures["MANUAL.DAT"] = kDiskNotReady;
  trap.ArmErrorHandler("insert diskette", [this, first = true]() mutable {
    errors.push_back(trap.CurrentErrorNumber());
    // The drive door is closed first; then the right diskette goes in.
    if (first) {
      file_system.open_failures.clear();
    } else {
      file_system.files["MANUAL.DAT"] = "text\r\n";
    }
    first = false;
    trap.RetryFailedStep();
  });
  // First the open fails with kDiskNotReady and the handler clears the failure. The retry then
  // finds no file (kFileNotFound), so the handler adds it, and the third attempt opens it.
  files.OpenForReading(1, "MANUAL.DAT");
  EXPECT_EQ(errors, (std::vector<int>{kDiskNotReady, kFileNotFound}));
  EXPECT_EQ(files.ReadLine(1), "text");
}

TEST_F(FilesTest, ReadFailureInTheMiddleIsRetriedFromTheSameLine) {
  // The first line fills most of the first buffer, so the second line needs
  // a fresh read, which fails once.
  const std::string first(65530, 'a');
  file_system.files["MANUAL.DAT"] = first + "\r\nsecond line\r\nthird\r\n";
  trap.ArmErrorHandler("drive door", [this] {
    errors.push_back(trap.CurrentErrorNumber());
    file_system.read_failures.clear();
    trap.RetryFailedStep();
  });
  files.OpenForReading(1, "MANUAL.DAT");
  EXPECT_EQ(files.ReadLine(1), first);
  // The failure is set only after the first line is read, so it hits the next buffer fill. The
  // handler clears it and retries, and the second line is read whole: nothing is skipped or
  // repeated.
  file_system.read_failures["MANUAL.DAT"] = kDeviceIoError;
  EXPECT_EQ(files.ReadLine(1), "second line");
  EXPECT_EQ(errors, std::vector<int>{kDeviceIoError});
  EXPECT_EQ(files.ReadLine(1), "third");
  EXPECT_TRUE(files.AtEndOfFile(1));
}

TEST_F(FilesTest, ClosingIgnoresFilesNotOpenAndCloseAllClosesEveryFile) {
  file_system.files["A.DAT"] = "a";
  files.OpenForReading(1, "A.DAT");
  files.OpenForRecords(2, "B.DAT", 4);
  // Closing a number that was never opened is ignored, and CloseAllFiles then closes records file
  // 2, which is still open.
  files.CloseFile(7);
  files.CloseFile(1);
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_TRUE(files.IsOpen(2));
  files.CloseAllFiles();
  EXPECT_FALSE(files.IsOpen(2));
}

}  // namespace
}  // namespace korvex
