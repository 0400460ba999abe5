// Tests of a blocking call on a helper thread, waited for through the one wait.
#include "platform/os/helper_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "platform/os/signals.h"
#include "platform/program_end.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;

// A call that returns when the test lets it, as a slow library call.
struct Gate {
  std::atomic<bool> open{false};
  void Pass() const {
    while (!open.load()) std::this_thread::sleep_for(1ms);
  }
};

TEST(HelperCallTest, WaitEndsWhenTheCallReturnsOrAtTheDeadline) {
  SteadyClock clock;
  const auto answer = std::make_shared<int>(0);
  HelperCall quick([answer] { *answer = 42; });
  EXPECT_TRUE(quick.WaitUntilDone(clock, clock.Now() + Clock::Time(10s)));
  EXPECT_EQ(*answer, 42);

  const auto gate = std::make_shared<Gate>();
  const auto late = std::make_shared<int>(0);
  HelperCall slow([gate, late] {
    gate->Pass();
    *late = 7;
  });
  const Clock::Time start = clock.Now();
  EXPECT_FALSE(slow.WaitUntilDone(clock, start + Clock::Time(50ms)));
  EXPECT_GE(clock.Now() - start, Clock::Time(50ms));
  EXPECT_LT(clock.Now() - start, Clock::Time(5s));
  EXPECT_FALSE(slow.done());
  gate->open = true;
  EXPECT_TRUE(slow.WaitUntilDone(clock, clock.Now() + Clock::Time(10s)));
  EXPECT_EQ(*late, 7);
}

TEST(HelperCallTest, ACallLeftBehindFinishesOnItsOwn) {
  const auto gate = std::make_shared<Gate>();
  const auto finished = std::make_shared<std::atomic<bool>>(false);
  {
    HelperCall call([gate, finished] {
      gate->Pass();
      *finished = true;
    });
  }  // the caller has gone; the call holds what it needs
  gate->open = true;
  for (int i = 0; i < 5000 && !*finished; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(*finished);
}

TEST(HelperCallTest, TheCallRunsWithEverySignalBlocked) {
  SteadyClock clock;
  const auto blocked = std::make_shared<bool>(false);
  HelperCall call([blocked] {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    *blocked = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1;
  });
  ASSERT_TRUE(call.WaitUntilDone(clock, clock.Now() + Clock::Time(10s)));
  EXPECT_TRUE(*blocked);
}

// In a child process, so that the handlers never reach the test runner.
[[noreturn]] void TerminationEndsTheWaitForACall() {
  InstallSignalHandlers();
  SteadyClock clock;
  const auto gate = std::make_shared<Gate>();  // never opened
  HelperCall call([gate] { gate->Pass(); });
  std::thread([] {
    std::this_thread::sleep_for(50ms);
    ::kill(::getpid(), SIGINT);
  }).detach();
  try {
    call.WaitUntilDone(clock, clock.Now() + Clock::Time(10s));
  } catch (const ProgramEnd& end) {
    std::_Exit(end.status);
  }
  std::_Exit(1);
}

TEST(HelperCallTest, ATerminationSignalEndsTheWait) {
  // Helper threads of earlier tests may still run: the child starts afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TerminationEndsTheWaitForACall(), ::testing::ExitedWithCode(128 + SIGINT), "");
}

}  // namespace
}  // namespace korvex
