// A network printer's or print server's host name looked up within the
// printer timeout: a name server that never answers gives a device timeout
// and gives way to Ctrl+C, a name that cannot be looked up is a device
// unavailable. The
// program runs with a resolver configuration of its own (a private mount
// of /etc/resolv.conf), which needs root; the tests skip without it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "job_fixtures.h"
#include "korvex_session.h"

namespace korvex::e2e {
namespace {

constexpr const char* kUnshare = "/usr/bin/unshare";
// A loopback address for the name server of the tests, out of the way of
// the machine's own (127.0.0.53 and the like).
constexpr const char* kNameServer = "127.0.0.77";
// A loopback address where nothing listens: every query is refused.
constexpr const char* kNoNameServer = "127.0.0.78";
constexpr const char* kPrinter = "ipp://printer.korvex-test/ipp/print";

// A name server that takes every query and never answers.
class SilentNameServer {
 public:
  SilentNameServer() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    ::inet_pton(AF_INET, kNameServer, &address.sin_addr);
    // Tests running at once each have one on the same address; all are silent.
    const int on = 1;
    if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on));
    bound_ =
        fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~SilentNameServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentNameServer(const SilentNameServer&) = delete;
  SilentNameServer& operator=(const SilentNameServer&) = delete;
  bool bound() const { return bound_; }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

class PrinterHostLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0 || ::access(kUnshare, X_OK) != 0) {
      GTEST_SKIP() << "a resolver configuration of the program's own needs root and unshare";
    }
    if (!server_.bound()) GTEST_SKIP() << "cannot listen on " << kNameServer << " port 53";
  }

  // korvex printing to kPrinter, its names looked up at `name_server`
  // (the query waits 30 s for an answer), within a printer timeout of 1 s.
  KorvexOptions LookingUpAt(const std::string& name_server) {
    const std::string resolv = (folder_ / (name_server + ".conf")).string();
    folder_.WriteFile(name_server + ".conf",
                      "nameserver " + name_server + "\noptions timeout:30 attempts:1\n");
    return KorvexOptions()
        .Set("KORVEX_PRINTER", kPrinter)
        .Set("KORVEX_PRINTER_TIMEOUT", "1")
        .LaunchedBy({kUnshare, "--mount", "--propagation", "private", "/bin/sh", "-c",
                     "mount --bind '" + resolv + "' /etc/resolv.conf && exec \"$0\" \"$@\""});
  }

  SilentNameServer server_;
  TempFolder folder_;
};

using Seconds = std::chrono::duration<double>;

TEST_F(PrinterHostLookupTest, ANameServerThatNeverAnswersGivesADeviceTimeout) {
  struct Case {
    const char* printer;      // KORVEX_PRINTER
    const char* cups_server;  // CUPS_SERVER, or nullptr for the session's
  };
  const Case cases[] = {
      {kPrinter, nullptr},                     // a network printer
      {"cups:office", "spooler.korvex-test"},  // a print server by name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    KorvexOptions options = LookingUpAt(kNameServer);
    options.Set("KORVEX_PRINTER", c.printer);
    if (c.cups_server != nullptr) options.Set("CUPS_SERVER", c.cups_server);
    KorvexSession session(options);
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t)) << t.ScreenText();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    ASSERT_TRUE(EndsAfterAnErrorScreen(t)) << t.ScreenText();
    std::cout << c.printer << ": device timeout screen "
              << Seconds(std::chrono::steady_clock::now() - start).count()
              << " s after Print, with a printer timeout of 1 s\n";
    EXPECT_TRUE(ShowsTextAt(t, 2, 1, "ERROR CODE     : 24 (Device timeout)")) << t.ScreenText();
  }
}

TEST_F(PrinterHostLookupTest, CtrlCEndsTheRunWhileTheNameIsLookedUp) {
  KorvexOptions options = LookingUpAt(kNameServer);
  options.Set("KORVEX_PRINTER_TIMEOUT", "30");
  KorvexSession session(options);
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t)) << t.ScreenText();
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  t.Pump(std::chrono::milliseconds(500));
  const auto signalled = std::chrono::steady_clock::now();
  t.Signal(SIGINT);
  EXPECT_EQ(t.WaitForExit(std::chrono::seconds(10)), ProcessEnd::Exited(128 + SIGINT));
  const Seconds after = std::chrono::steady_clock::now() - signalled;
  std::cout << "run ended " << after.count() << " s after SIGINT during the lookup\n";
  EXPECT_LT(after, Seconds(2));
}

TEST_F(PrinterHostLookupTest, ANameThatCannotBeLookedUpIsADeviceUnavailable) {
  KorvexSession session(LookingUpAt(kNoNameServer));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t)) << t.ScreenText();
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(EndsAfterAnErrorScreen(t)) << t.ScreenText();
  EXPECT_TRUE(ShowsTextAt(t, 2, 1, "ERROR CODE     : 68 (Device unavailable)")) << t.ScreenText();
}

}  // namespace
}  // namespace korvex::e2e
