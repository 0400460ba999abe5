// The real program printing to a queue of the tests' own cupsd that wants a
// login (Basic, checked by PAM against a throw-away local user): the
// password is asked on the program's own login panel, never by libcups on
// the terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <string>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "local_user.h"
#include "private_spooler.h"

namespace korvex::e2e {
namespace {

using testing::LocalUser;
using testing::PrivateSpooler;

bool ShowsLoginPanel(const Terminal& t, const std::string& user) {
  return ShowsTextAt(t, 10, 34, " PRINTER LOGIN ") &&
         ShowsTextAt(t, 11, 19, "User:     \"" + user + "\"") &&
         ShowsTextAt(t, 12, 19, "Server:   \"localhost\"") &&
         ShowsTextAt(t, 15, 19, "Enter sends it, Esc gives up.");
}

bool ShowsTry(const Terminal& t, int attempt) {
  return ShowsTextAt(t, 14, 19, "Not accepted; try again (" + std::to_string(attempt) + " of 3).");
}

bool ShowsMask(const Terminal& t, std::size_t characters) {
  return ShowsTextAt(t, 13, 19, "Password: " + std::string(characters, '*') + " ");
}

bool ShowsUnavailable(const Terminal& t) {
  return ShowsTextAt(t, 1, 1, "STATUS         : Run aborted") &&
         ShowsTextAt(t, 2, 1, "ERROR CODE     : 68 (Device unavailable)");
}

class SpoolerLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateSpooler::Available()) GTEST_SKIP() << "no cupsd here; scripts/setup installs it";
    // Without a user to log in as, the login cannot be tried: that fails
    // (LocalUser says why) rather than passing unseen.
    user_ = std::make_unique<LocalUser>();
    ASSERT_TRUE(user_->made());
    spooler_ = std::make_unique<PrivateSpooler>(PrivateSpooler::Access::kLoginToPrint);
    ASSERT_TRUE(spooler_->started());
    spooler_->AddQueue("office");
  }

  // The order form to the office queue as the local user, up to the login
  // panel.
  KorvexSession& StartUntilLogin() {
    session_ = std::make_unique<KorvexSession>(KorvexOptions()
                                                   .Set("KORVEX_PRINTER", "cups:office")
                                                   .Set("CUPS_SERVER", spooler_->socket_path())
                                                   .Set("CUPS_USER", user_->name()));
    Terminal& t = session_->Start();
    EXPECT_TRUE(WaitForMainMenu(t));
    EXPECT_TRUE(ChoosePrint(t, "O", "O"));
    EXPECT_TRUE(t.WaitUntil([&] { return ShowsLoginPanel(t, user_->name()); }))
        << t.ScreenText() << spooler_->LogTail();
    return *session_;
  }

  // Types `password` on the panel, each character masked, and Enter. The
  // keys go in small groups, as a typist's would: the keyboard holds only
  // 15 keys not yet read, as the PC's did.
  void TypePassword(Terminal& t, const std::string& password) {
    constexpr std::size_t kGroup = 8;
    for (std::size_t typed = 0; typed < password.size();) {
      const std::size_t group = std::min(kGroup, password.size() - typed);
      t.SendKeys(std::string_view(password).substr(typed, group));
      typed += group;
      EXPECT_TRUE(t.WaitUntil([&] { return ShowsMask(t, typed); })) << t.ScreenText();
    }
    t.SendKeys(keys::kEnter);
  }

  std::unique_ptr<LocalUser> user_;
  std::unique_ptr<PrivateSpooler> spooler_;
  std::unique_ptr<KorvexSession> session_;
};

// The right password prints the job once, and no character of it ever
// reaches the terminal.
TEST_F(SpoolerLoginTest, TheRightPasswordPrintsTheJobOnce) {
  Terminal& t = StartUntilLogin().terminal();
  TypePassword(t, user_->password());
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  ASSERT_TRUE(spooler_->WaitForPrintedJobs("office", 1));
  EXPECT_EQ(RenderedPrint(spooler_->PrintedJob("office", spooler_->PrintedJobs("office").at(0))),
            OrderFormGolden("O"));
  EXPECT_TRUE(ExitFromMenu(t));
  EXPECT_EQ(spooler_->PrintedJobs("office").size(), 1u);
  EXPECT_EQ(t.output().find(user_->password()), std::string::npos);
}

// Wrong passwords are asked again, saying which try it is; the right one
// at the third try prints.
TEST_F(SpoolerLoginTest, AWrongPasswordIsAskedAgain) {
  Terminal& t = StartUntilLogin().terminal();
  TypePassword(t, "wrong");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTry(t, 2) && ShowsMask(t, 0); })) << t.ScreenText();
  TypePassword(t, "wrong again");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTry(t, 3) && ShowsMask(t, 0); })) << t.ScreenText();
  TypePassword(t, user_->password());
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(spooler_->WaitForPrintedJobs("office", 1));
  EXPECT_TRUE(ExitFromMenu(t));
}

// Esc on the panel, or a third wrong password, ends the job as a spooler
// that cannot be reached would (68), and leaves nothing in the queue.
TEST_F(SpoolerLoginTest, GivingUpOrThreeWrongPasswordsMakeTheQueueUnavailable) {
  for (const bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "Esc" : "three wrong passwords");
    Terminal& t = StartUntilLogin().terminal();
    if (give_up) {
      t.SendKeys("abc");
      t.SendKeys(keys::kEsc);
    } else {
      for (int attempt = 1; attempt <= 3; ++attempt) {
        if (attempt > 1) {
          ASSERT_TRUE(t.WaitUntil([&] { return ShowsTry(t, attempt); })) << t.ScreenText();
        }
        TypePassword(t, "wrong" + std::to_string(attempt));
      }
    }
    ASSERT_TRUE(EndsAfterAnErrorScreen(t)) << t.ScreenText();
    EXPECT_TRUE(ShowsUnavailable(t)) << t.ScreenText();
    EXPECT_TRUE(spooler_->UnfinishedJobs("office").empty());
    EXPECT_TRUE(spooler_->PrintedJobs("office").empty());
  }
}

// The panel's key wait is the program's one wait: a signal ends the run.
TEST_F(SpoolerLoginTest, ASignalWhileThePanelWaitsEndsTheRun) {
  Terminal& t = StartUntilLogin().terminal();
  t.Signal(SIGTERM);
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(128 + SIGTERM));
  EXPECT_TRUE(spooler_->UnfinishedJobs("office").empty());
}

}  // namespace
}  // namespace korvex::e2e
