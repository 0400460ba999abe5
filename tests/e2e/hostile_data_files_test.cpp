// Data files that are hostile: ERRORS.DAT or MANUAL.DAT that is a folder,
// a FIFO, a socket or a device is refused at once with error 75, shown by
// the handler of the phase as for a folder.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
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
  ASSERT_TRUE(EndsWithStatusZero(t));
  const GoldenScreen undetermined = ScreenGolden("tests/errors/golden/undetermined.txt");
  EXPECT_EQ(t.screen().scrolled_lines(), 0);
  EXPECT_TRUE(MatchesGolden(t, undetermined, 1, 1));
  EXPECT_EQ(t.RowText(2), row_2 + std::string(80 - row_2.size(), ' '));
  EXPECT_TRUE(MatchesGolden(t, undetermined, 3, 25));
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

}  // namespace
}  // namespace korvex::e2e
