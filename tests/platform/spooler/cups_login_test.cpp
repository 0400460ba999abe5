// Tests of libcups's password prompt as the program answers it: who is
// asked, how often, what is kept, and what the time spent asking does.
#include "platform/spooler/cups_login.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fake_clock.h"

namespace korvex {
namespace {

using std::chrono::seconds;

// Answers from a script: a password, or nothing (the user gave up). Each
// question takes `typing` on the clock.
class ScriptedAsker : public PasswordAsker {
 public:
  ScriptedAsker(FakeClock& clock, std::vector<std::optional<std::string>> answers)
      : clock_(clock), answers_(std::move(answers)) {}
  bool AskPassword(const LoginQuestion& question, std::string& password) override {
    questions.push_back(question);
    clock_.now += typing;
    if (questions.size() > answers_.size() || !answers_[questions.size() - 1]) return false;
    password += *answers_[questions.size() - 1];
    return true;
  }
  std::vector<LoginQuestion> questions;
  Clock::Time typing = seconds(5);

 private:
  FakeClock& clock_;
  std::vector<std::optional<std::string>> answers_;
};

// What libcups gets from its prompt, as a text; nullopt for null.
std::optional<std::string> Prompt(CupsLogin& login) {
  const char* answer = CupsLogin::Answer("Password for x on y? ", nullptr, "POST", "/", &login);
  return answer != nullptr ? std::optional<std::string>(answer) : std::nullopt;
}

TEST(CupsLoginTest, AsksForTheUserLibcupsNamesAndCountsTheTries) {
  FakeClock clock;
  ScriptedAsker asker(clock, {"wrong", "again", "right"});
  CupsLogin login(&asker, clock);
  Clock::Time deadline = clock.now + seconds(30);
  CupsLogin::Exchange exchange(login, deadline);
  EXPECT_EQ(Prompt(login), "wrong");
  EXPECT_EQ(Prompt(login), "again");
  EXPECT_EQ(Prompt(login), "right");
  EXPECT_FALSE(login.refused());
  ASSERT_EQ(asker.questions.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(asker.questions[i].attempt, i + 1);
    EXPECT_EQ(asker.questions[i].user, cupsUser());
    EXPECT_FALSE(asker.questions[i].server.empty());
  }
  // A fourth question is not put to the user: the request is given up.
  EXPECT_EQ(Prompt(login), std::nullopt);
  EXPECT_EQ(asker.questions.size(), 3u);
  EXPECT_TRUE(login.refused());
}

TEST(CupsLoginTest, GivingUpRefusesTheRequestAndTheNextExchangeAsksAfresh) {
  FakeClock clock;
  ScriptedAsker asker(clock, {std::nullopt, "secret"});
  CupsLogin login(&asker, clock);
  Clock::Time deadline = kNoDeadline;
  {
    CupsLogin::Exchange exchange(login, deadline);
    EXPECT_EQ(Prompt(login), std::nullopt);
    EXPECT_TRUE(login.refused());
    exchange.Finish();
  }
  CupsLogin::Exchange exchange(login, deadline);
  EXPECT_FALSE(login.refused());
  EXPECT_EQ(Prompt(login), "secret");
  EXPECT_EQ(asker.questions.back().attempt, 1);
}

TEST(CupsLoginTest, WithoutAnAskerEveryLoginIsRefused) {
  FakeClock clock;
  CupsLogin login(nullptr, clock);
  Clock::Time deadline = kNoDeadline;
  CupsLogin::Exchange exchange(login, deadline);
  EXPECT_EQ(Prompt(login), std::nullopt);
  EXPECT_TRUE(login.refused());
}

// A cancel as the run ends may not put up a question nobody will answer.
TEST(CupsLoginTest, AnExchangeThatMayNotAskRefusesWithoutAsking) {
  FakeClock clock;
  ScriptedAsker asker(clock, {"secret"});
  CupsLogin login(&asker, clock);
  Clock::Time deadline = kNoDeadline;
  CupsLogin::Exchange exchange(login, deadline, false);
  EXPECT_EQ(Prompt(login), std::nullopt);
  EXPECT_TRUE(login.refused());
  EXPECT_TRUE(asker.questions.empty());
}

// The user typing is not the server being slow.
TEST(CupsLoginTest, TheTimeSpentAskingMovesTheExchangesDeadline) {
  FakeClock clock;
  ScriptedAsker asker(clock, {"a", "b"});
  CupsLogin login(&asker, clock);
  const Clock::Time first = clock.now + seconds(30);
  Clock::Time deadline = first;
  CupsLogin::Exchange exchange(login, deadline);
  Prompt(login);
  Prompt(login);
  EXPECT_EQ(deadline, first + 2 * asker.typing);
}

// The run ending while the question is up (a signal acted on in the
// panel's key wait) must not unwind through libcups: the request is given
// up, and the end goes on once libcups has returned.
TEST(CupsLoginTest, WhatTheAskerThrowsGoesOnAfterLibcupsReturns) {
  struct ThrowingAsker : PasswordAsker {
    bool AskPassword(const LoginQuestion&, std::string&) override {
      ++asked;
      throw std::runtime_error("run ends");
    }
    int asked = 0;
  } asker;
  FakeClock clock;
  CupsLogin login(&asker, clock);
  Clock::Time deadline = kNoDeadline;
  CupsLogin::Exchange exchange(login, deadline);
  EXPECT_EQ(Prompt(login), std::nullopt);
  // Nothing more is asked in the same exchange.
  EXPECT_EQ(Prompt(login), std::nullopt);
  EXPECT_EQ(asker.asked, 1);
  EXPECT_THROW(exchange.Finish(), std::runtime_error);
  EXPECT_NO_THROW(exchange.Finish());
}

// Outside an exchange libcups's prompt asks nobody, the terminal least.
TEST(CupsLoginTest, BetweenExchangesLibcupsAsksNobody) {
  FakeClock clock;
  ScriptedAsker asker(clock, {"secret"});
  CupsLogin login(&asker, clock);
  {
    Clock::Time deadline = kNoDeadline;
    CupsLogin::Exchange exchange(login, deadline);
  }
  EXPECT_EQ(cupsGetPassword2("Password? ", nullptr, "POST", "/"), nullptr);
  EXPECT_TRUE(asker.questions.empty());
}

TEST(WipeTextTest, LeavesNoByteOfTheSecretInTheBuffer) {
  std::string secret;
  secret.reserve(64);
  secret = "correct horse battery staple";
  const char* buffer = secret.data();
  const std::size_t capacity = secret.capacity();
  WipeText(secret);
  EXPECT_TRUE(secret.empty());
  EXPECT_EQ(secret.data(), buffer);
  EXPECT_EQ(std::string(buffer, capacity), std::string(capacity, '\0'));
}

}  // namespace
}  // namespace korvex
