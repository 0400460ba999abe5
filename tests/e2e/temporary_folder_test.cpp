// The temporary folder (TMPDIR) a spooler job's document and a command's
// copy of its job are held in: one that cannot hold files, and one that
// fills up while it holds a job. Each is met by the real program.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "private_spooler.h"
#include "temp_folder.h"
#include "terminal_bytes.h"

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;
using testing::PrivateSpooler;

// A destination that holds each job in the temporary folder before it goes
// out: a raw spooler queue, or a command.
struct Destination {
  const char* what;
  bool spooler;
  const char* setting;  // KORVEX_PRINTER, for a command
};

class TemporaryFolderTest : public ::testing::Test {
 protected:
  // Options for printing on `destination`; the queue's printer keeps its
  // jobs, the command writes them into "got".
  KorvexOptions To(const Destination& destination) {
    if (!destination.spooler) return KorvexOptions().Set("KORVEX_PRINTER", destination.setting);
    if (!spooler_) {
      spooler_ = std::make_unique<PrivateSpooler>();
      if (spooler_->started()) spooler_->AddQueue("office");
    }
    return KorvexOptions()
        .Set("KORVEX_PRINTER", "cups:office")
        .Set("CUPS_SERVER", spooler_->socket_path());
  }
  bool SpoolerMissing(const Destination& destination) const {
    return destination.spooler && !PrivateSpooler::Available();
  }

  std::unique_ptr<PrivateSpooler> spooler_;
};

const Destination kDestinations[] = {
    {"spooler queue", true, nullptr},
    {"command", false, "|cat > got"},
};

// A TMPDIR that is missing or a file is passed over for /tmp, as the C
// library's temporary files do: the job prints whole.
TEST_F(TemporaryFolderTest, AFolderThatCannotHoldFilesGivesWayToTmp) {
  for (const Destination& destination : kDestinations) {
    if (SpoolerMissing(destination)) continue;
    for (const char* folder : {"missing", "a-file"}) {
      SCOPED_TRACE(std::string(destination.what) + ", TMPDIR " + folder);
      TempFolder outside;
      outside.WriteFile("a-file", "not a folder");
      KorvexSession run(To(destination).Set("TMPDIR", (outside / folder).string()));
      Terminal& t = run.Start();
      ASSERT_TRUE(WaitForMainMenu(t));
      ASSERT_TRUE(ChoosePrint(t, "O", "O"));
      ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
      ASSERT_TRUE(ExitFromMenu(t));
      if (destination.spooler) {
        ASSERT_TRUE(spooler_->WaitForPrintedJobs("office", 1));
        const int job = spooler_->PrintedJobs("office").back();
        EXPECT_EQ(RenderedPrint(spooler_->PrintedJob("office", job)), OrderFormGolden("O"));
      } else {
        EXPECT_EQ(RenderedPrint(run.folder().ReadFile("got")), OrderFormGolden("O"));
      }
    }
  }
}

// A small tmpfs of our own, filled to the last byte.
class FullDisk {
 public:
  explicit FullDisk(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") == 0;
    error_ = errno;
    if (!mounted_) return;
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
    filler.close();
    std::ofstream more(folder_ / "filler", std::ios::binary | std::ios::app);
    while (more.put('f') && more.flush()) {
    }
  }
  ~FullDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  std::string why_not() const { return std::strerror(error_); }

 private:
  fs::path folder_;
  bool mounted_ = false;
  int error_ = 0;
};

// The temporary folder is full when the manual's first step is to be held:
// not the printer's paper (27) but a device I/O error (57), and after the
// run a line on standard error names the folder.
TEST_F(TemporaryFolderTest, AFullFolderIsADeviceIoErrorNamedAfterTheRun) {
  for (const Destination& destination : kDestinations) {
    if (SpoolerMissing(destination)) continue;
    SCOPED_TRACE(destination.what);
    TempFolder outside;
    const fs::path held = outside / "held";
    FullDisk disk(held);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.why_not();
    KorvexSession run(To(destination).Set("TMPDIR", held.string()));
    Terminal& t = run.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "M", "O"));
    ASSERT_TRUE(EndsAfterAnErrorScreen(t));
    EXPECT_NE(t.ScreenText().find("ERROR CODE     : 57 (Device I/O error)"), std::string::npos)
        << t.ScreenText();
    EXPECT_NE(t.output().find("korvex: the temporary folder \"" + held.string() + "\" is full"),
              std::string::npos)
        << Visible(t.output());
  }
}

}  // namespace
}  // namespace korvex::e2e
