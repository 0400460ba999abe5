// Data files that are hostile: ERRORS.DAT or MANUAL.DAT that is a folder,
// a FIFO, a socket or a device is refused at once with error 75, shown by
// the handler of the phase as for a folder; a MANUAL.DAT line with no end
// goes to the printer in bounded memory, with keys and signals acting while
// it goes.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "job_fixtures.h"
#include "korvex_session.h"

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

enum class Entry { kFolder, kFifo, kSocket, kDevice };

const char* Describe(Entry entry) {
  switch (entry) {
    case Entry::kFolder:
      return "a folder";
    case Entry::kFifo:
      return "a FIFO";
    case Entry::kSocket:
      return "a socket";
    case Entry::kDevice:
      return "a link to /dev/zero";
  }
  return "?";
}

// A Unix socket bound at `path`; the name stays when the socket is closed.
void BindSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  if (fd < 0 || name.size() >= sizeof address.sun_path) throw std::runtime_error("socket " + name);
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(fd);
  if (bound != 0) throw std::runtime_error("bind " + name);
}

void Make(const fs::path& path, Entry entry) {
  switch (entry) {
    case Entry::kFolder:
      fs::create_directory(path);
      break;
    case Entry::kFifo:
      if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path.string());
      break;
    case Entry::kSocket:
      BindSocket(path);
      break;
    case Entry::kDevice:
      fs::create_symlink("/dev/zero", path);
      break;
  }
}

constexpr Entry kEntries[] = {Entry::kFolder, Entry::kFifo, Entry::kSocket, Entry::kDevice};

// The run ends on the undetermined-error screen for error 75, whose name
// is known when the table could be read.
void ExpectAccessErrorScreen(Terminal& t, const std::string& row_2) {
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  const GoldenScreen undetermined = ScreenGolden("tests/errors/golden/undetermined.txt");
  EXPECT_EQ(t.screen().scrolled_lines(), 0);
  EXPECT_TRUE(MatchesGolden(t, undetermined, 1, 1));
  EXPECT_EQ(t.RowText(2), row_2 + std::string(80 - row_2.size(), ' '));
  EXPECT_TRUE(MatchesEndScreen(t, undetermined, 3));
}

TEST(HostileDataFilesTest, ErrorTableThatIsNoRegularFileEndsTheRunWithError75) {
  for (const Entry entry : kEntries) {
    SCOPED_TRACE(Describe(entry));
    KorvexSession session(KorvexOptions().DataFiles({"MANUAL.DAT"}));
    Make(session.folder() / "ERRORS.DAT", entry);
    Terminal& t = session.Start();
    // No table was loaded, so the number stands without a name.
    ExpectAccessErrorScreen(t, "ERROR CODE     : 75");
  }
}

TEST(HostileDataFilesTest, ManualThatIsNoRegularFileEndsTheJobWithError75BeforePrinting) {
  for (const Entry entry : kEntries) {
    SCOPED_TRACE(Describe(entry));
    KorvexSession session(KorvexOptions().DataFiles({"ERRORS.DAT"}));
    Make(session.folder() / "MANUAL.DAT", entry);
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "M", "O"));
    ExpectAccessErrorScreen(t, "ERROR CODE     : 75 (Path/File access error)");
    EXPECT_FALSE(session.folder().Exists(KorvexSession::kPrinterFile));
  }
}

// MANUAL.DAT as one line with no line end: 100 letters, then zeros up to
// `size` bytes, a hole of a sparse file that takes no disk.
constexpr std::size_t kLetters = 100;
void WriteOneEndlessLine(const TempFolder& folder, std::uintmax_t size) {
  folder.WriteFile("MANUAL.DAT", std::string(kLetters, 'x'));
  fs::resize_file(folder / "MANUAL.DAT", size);
}

// How the line starts on paper: the indent alone (the line is too long to
// follow it), 80 letters, then the other 20 and the zeros, which take no
// column.
const std::string kPrintedLineStart =
    "\r\n" + std::string(10, ' ') + "\r\n" + std::string(80, 'x') + "\r\n" + std::string(20, 'x');

// The first `size` bytes of a file.
std::string StartOf(const fs::path& path, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The printed bytes are the page header, then the line's start, then zeros
// only, fewer than the line holds.
::testing::AssertionResult PrintedPartOfTheLine(const std::string& printed,
                                                std::uintmax_t line_size) {
  const std::size_t start = printed.find(kPrintedLineStart);
  if (start == std::string::npos) return ::testing::AssertionFailure() << "the line never started";
  const std::size_t zeros = start + kPrintedLineStart.size();
  if (printed.find_first_not_of('\0', zeros) != std::string::npos) {
    return ::testing::AssertionFailure() << "more than zeros after the line's start";
  }
  if (printed.size() - zeros >= line_size - kLetters) {
    return ::testing::AssertionFailure() << "the whole line was printed";
  }
  return ::testing::AssertionSuccess();
}

// The running program gets at most 64 MiB of data memory, far less than a
// long line read whole would take. AddressSanitizer reserves much more for
// itself, so under it the limit is left alone.
void LimitDataMemory(pid_t pid) {
#if !defined(__SANITIZE_ADDRESS__)
  const rlimit limit{64 << 20, 64 << 20};
  ASSERT_EQ(::prlimit(pid, RLIMIT_DATA, &limit, nullptr), 0);
#else
  (void)pid;
#endif
}

TEST(HostileDataFilesTest, LineWithNoLineEndPrintsWholeInBoundedMemory) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "/dev/null"));
  WriteOneEndlessLine(session.folder(), std::uintmax_t{256} << 20);
  Terminal& t = session.Start();
  LimitDataMemory(t.pid());
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); }, Duration{120000})) << t.ScreenText();
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST(HostileDataFilesTest, AbortActsWhileALongLineGoesOut) {
  const std::uintmax_t line_size = std::uintmax_t{1} << 30;
  KorvexSession session;
  WriteOneEndlessLine(session.folder(), line_size);
  FifoPrinter printer(session.printer_path());
  printer.OpenReader(4096);
  Terminal& t = session.Start();
  LimitDataMemory(t.pid());
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  // The line is under way: the printer holds a step of it.
  ASSERT_TRUE(t.WaitUntil([&] {
    printer.ReadAvailable(2048);
    return printer.received().find(kPrintedLineStart) != std::string::npos && printer.Queued() > 0;
  })) << t.ScreenText();
  t.SendKeys("A");
  ASSERT_TRUE(t.WaitUntil([&] {
    printer.ReadAvailable();
    return ShowsAbortMessage(t);
  })) << t.ScreenText();
  ASSERT_TRUE(printer.ReadToEnd());
  EXPECT_TRUE(PrintedPartOfTheLine(printer.received(), line_size));
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST(HostileDataFilesTest, TerminationActsWhileALongLineGoesOut) {
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the program does not get a megabyte of the line
  // on paper within the wait; the normal build runs this test.
  GTEST_SKIP() << "too slow under AddressSanitizer";
#endif
  const std::uintmax_t line_size = std::uintmax_t{1} << 30;
  KorvexSession session;
  WriteOneEndlessLine(session.folder(), line_size);
  Terminal& t = session.Start();
  LimitDataMemory(t.pid());
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  // More than the first piece of the line is on paper. Each look reads only
  // the file's size and first bytes: the program writes the zeros faster
  // than a whole read of the growing file would take, and must not finish
  // the line before the signal is sent.
  ASSERT_TRUE(t.WaitUntil([&] {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(session.printer_path(), missing);
    return !missing && size > (1 << 20) &&
           StartOf(session.printer_path(), 4096).find(kPrintedLineStart) != std::string::npos;
  })) << t.ScreenText();
  t.Signal(SIGTERM);
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(128 + SIGTERM));
  EXPECT_TRUE(t.Modes().c_lflag & ECHO) << "echo left off";
  EXPECT_TRUE(t.screen().cursor_visible()) << "cursor left hidden";
  EXPECT_TRUE(PrintedPartOfTheLine(session.PrinterOutput(), line_size));
}

}  // namespace
}  // namespace korvex::e2e
