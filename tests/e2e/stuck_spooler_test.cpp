// A print spooler that stops answering: a server that takes the connection
// and never says a word, and the tests' own cupsd stopped with SIGSTOP. The
// run waits no longer than the printer's timeout, shows 24 on the screen of
// the handler armed then, and ends at once on Ctrl+C or SIGTERM with the
// terminal given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "private_spooler.h"
#include "temp_folder.h"

namespace korvex::e2e {
namespace {

using testing::PrivateSpooler;

// A Unix socket that takes connections (they wait in its backlog, which
// the client cannot tell from an accepted one) and never answers.
class SilentServer {
 public:
  explicit SilentServer(std::filesystem::path path) : path_(std::move(path)) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
    bound_ = fd_ >= 0 &&
             ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
             ::listen(fd_, 64) == 0;
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
    std::filesystem::remove(path_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  bool listening() const { return bound_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool bound_ = false;
};

// The tests' cupsd stopped (SIGSTOP) for as long as the object lives, or
// until Continue.
class StoppedSpooler {
 public:
  explicit StoppedSpooler(const PrivateSpooler& spooler) : pid_(spooler.pid()) {
    ::kill(pid_, SIGSTOP);
  }
  ~StoppedSpooler() { Continue(); }
  StoppedSpooler(const StoppedSpooler&) = delete;
  StoppedSpooler& operator=(const StoppedSpooler&) = delete;
  void Continue() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

constexpr const char* kDeviceTimeout = "24 (Device timeout)";

// The run ends within this after the printer's timeout has passed (the
// wait before the fix was over two minutes).
constexpr Duration kEndsWithin{10000};

TEST(StuckSpoolerTest, ASpoolerThatNeverAnswersGivesTheDeviceTimeoutWithinTheTimeout) {
  struct Case {
    const char* printer;  // KORVEX_PRINTER
    const char* job;
  };
  const Case cases[] = {
      {"cups:office", "M"},  // a named queue
      {"cups:", "O"},        // the spooler's default destination
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    const TempFolder folder;
    const SilentServer server(folder / "silent.sock");
    ASSERT_TRUE(server.listening());
    KorvexSession session(KorvexOptions()
                              .Set("KORVEX_PRINTER", c.printer)
                              .Set("CUPS_SERVER", server.path().string())
                              .Set("KORVEX_PRINTER_TIMEOUT", "2"));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, c.job, "O"));
    ASSERT_TRUE(t.WaitForExit(kEndsWithin).has_value()) << t.ScreenText();
    EXPECT_TRUE(ShowsUndeterminedError(t, kDeviceTimeout)) << t.ScreenText();
    EXPECT_TRUE(EndsAfterAnErrorScreen(t));
  }
}

TEST(StuckSpoolerTest, ATerminationSignalWhileTheSpoolerIsSilentEndsTheRunAtOnce) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const TempFolder folder;
    const SilentServer server(folder / "silent.sock");
    ASSERT_TRUE(server.listening());
    KorvexSession session(KorvexOptions()
                              .Set("KORVEX_PRINTER", "cups:office")
                              .Set("CUPS_SERVER", server.path().string()));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintingPanel(t); })) << t.ScreenText();
    // Well inside the wait for the spooler's first answer (30 s).
    t.Pump(Duration{500});
    t.Signal(signal);
    EXPECT_EQ(t.WaitForExit(Duration{3000}), ProcessEnd::Exited(128 + signal)) << t.ScreenText();
    EXPECT_TRUE(t.Modes().c_lflag & ECHO) << "echo left off";
    EXPECT_TRUE(t.screen().cursor_visible()) << "cursor left hidden";
  }
}

class StoppedSpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateSpooler::Available()) GTEST_SKIP() << "no cupsd here; scripts/setup installs it";
    spooler_ = std::make_unique<PrivateSpooler>();
    ASSERT_TRUE(spooler_->started());
    spooler_->AddQueue("office");
  }

  KorvexOptions ToQueue() const {
    return KorvexOptions()
        .Set("KORVEX_PRINTER", "cups:office")
        .Set("CUPS_SERVER", spooler_->socket_path())
        .Set("KORVEX_PRINTER_TIMEOUT", "2");
  }

  // A run that prints the order form on the office queue to its end.
  void PrintsTheOrderForm() {
    KorvexSession session(ToQueue());
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    EXPECT_TRUE(ExitFromMenu(t));
  }

  std::unique_ptr<PrivateSpooler> spooler_;
};

TEST_F(StoppedSpoolerTest, AStoppedSpoolerAtTheFirstStepGivesTheDeviceTimeout) {
  KorvexSession session(ToQueue());
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  StoppedSpooler stopped(*spooler_);
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitForExit(kEndsWithin).has_value()) << t.ScreenText();
  EXPECT_TRUE(ShowsUndeterminedError(t, kDeviceTimeout)) << t.ScreenText();
  EXPECT_TRUE(EndsAfterAnErrorScreen(t));
  // Nothing was left with the spooler, and once it goes on it prints.
  stopped.Continue();
  EXPECT_TRUE(spooler_->UnfinishedJobs("office").empty());
  ASSERT_NO_FATAL_FAILURE(PrintsTheOrderForm());
  EXPECT_TRUE(spooler_->WaitForPrintedJobs("office", 1));
}

// The line after the run for a job the spooler could not be asked to
// cancel.
std::string NotCancelledLine(int job) {
  return "korvex: job \"office-" + std::to_string(job) +
         "\" could not be cancelled; it may still print";
}

TEST_F(StoppedSpoolerTest, ASpoolerStoppedWhileTheJobIsFollowedGivesTheDeviceTimeout) {
  spooler_->SetPrinter("office", "hang");
  KorvexSession session(ToQueue());
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return !spooler_->UnfinishedJobs("office").empty(); }));
  const int job = spooler_->UnfinishedJobs("office").front();
  StoppedSpooler stopped(*spooler_);
  ASSERT_TRUE(t.WaitForExit(kEndsWithin).has_value()) << t.ScreenText();
  EXPECT_TRUE(ShowsUndeterminedError(t, kDeviceTimeout)) << t.ScreenText();
  EXPECT_TRUE(EndsAfterAnErrorScreen(t));
  // The cancel as the run ended got no answer either.
  EXPECT_NE(t.output().find(NotCancelledLine(job)), std::string::npos) << t.output();
}

// The spooler dies while the order form's job is followed: "Run aborted"
// ends the run, and the job is cancelled once the spooler is back within
// the printer's timeout; when it is not, a line after the run says that
// the job may still print, and it does once the spooler is back.
TEST_F(StoppedSpoolerTest, AJobWhoseErrorScreenEndsTheRunIsCancelledOrNamed) {
  for (const bool back_in_time : {true, false}) {
    SCOPED_TRACE(back_in_time ? "back within the timeout" : "not back");
    spooler_->SetPrinter("office", "hang");
    KorvexSession session(ToQueue().Set("KORVEX_PRINTER_TIMEOUT", "5"));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return !spooler_->UnfinishedJobs("office").empty(); }));
    const int job = spooler_->UnfinishedJobs("office").front();
    spooler_->Kill();
    ASSERT_TRUE(t.WaitUntil([&] {
      return ShowsTextAt(t, 1, 1, "STATUS         : Run aborted") &&
             ShowsTextAt(t, 2, 1, "ERROR CODE     : 25 (Device fault)");
    })) << t.ScreenText();
    if (back_in_time) spooler_->StartAgain();
    ASSERT_TRUE(t.WaitForExit(kEndsWithin).has_value()) << t.ScreenText();
    EXPECT_TRUE(EndsAfterAnErrorScreen(t));
    if (!back_in_time) spooler_->StartAgain();
    spooler_->SetPrinter("office", "print");
    if (back_in_time) {
      EXPECT_EQ(t.output().find("could not be cancelled"), std::string::npos) << t.output();
      EXPECT_EQ(spooler_->FinishedState("office", job), "canceled");
      EXPECT_FALSE(spooler_->WaitForPrintedJobs("office", 1, 2));
    } else {
      EXPECT_NE(t.output().find(NotCancelledLine(job)), std::string::npos) << t.output();
      EXPECT_TRUE(spooler_->WaitForPrintedJobs("office", 1));
      spooler_->RestartWithoutJobs();
    }
  }
}

}  // namespace
}  // namespace korvex::e2e
