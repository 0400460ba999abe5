// Tests of the error trap: steps, retries and the end of the run.
#include "platform/error_trap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/error_numbers.h"

namespace korvex {
namespace {

struct ErrorTrapTest : ::testing::Test {
  ErrorTrap trap;
  std::vector<std::string> events;

  ErrorTrapTest() {
    // The end hook records "end hook" in the same event list as the steps and handlers, so tests
    // can see when the program ended relative to them.
    trap.set_end_hook([this] { events.push_back("end hook"); });
  }

  // A step that fails with `number` on the attempts listed, counted from 1.
  auto FailingStep(std::vector<int> failing_attempts, int number) {
    // The attempt counter lives in the mutable lambda, so it keeps counting across the retries
    // RunStep makes, rising 1, 2, 3.
    return [this, failing_attempts, number, attempt = 0]() mutable {
      ++attempt;
      for (const int failing : failing_attempts) {
        // RaiseError leaves the step before "step ran" is recorded, so events show only attempts
        // that succeeded.
        if (attempt == failing) RaiseError(number);
      }
      events.push_back("step ran");
      return attempt;
    };
  }
};

TEST_F(ErrorTrapTest, RetryRunsTheStepAgainAndClearsTheNumber) {
  trap.ArmErrorHandler("retry", [this] {
    events.push_back("handler saw " + std::to_string(trap.CurrentErrorNumber()));
    trap.RetryFailedStep();
  });
  // The step fails on attempts 1 and 2, and each time the handler sees the step's error number and
  // retries. The third attempt succeeds, RunStep returns its 3, and the error number is cleared to
  // 0.
  const int attempts = trap.RunStep(FailingStep({1, 2}, kDeviceFault));
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(trap.CurrentErrorNumber(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"handler saw 25", "handler saw 25", "step ran"}));
}

TEST(ErrorTrapEndTest, WaysOfEndingTheProgram) {
  struct Case {
    const char* what;
    bool arm;
    std::function<void(ErrorTrap&)> handler;
  };
  // Every case must end in ProgramEnd with kEndedByError, with the end hook run exactly once. An
  // error raised inside the handler does not run the handler a second time.
  const std::vector<Case> cases = {
      {"no handler armed", false, nullptr},
      {"handler ends the program", true, [](ErrorTrap& t) { t.EndProgram(kEndedByError); }},
      {"handler returns without retrying", true, [](ErrorTrap&) {}},
      {"error raised inside the handler", true,
       [](ErrorTrap& t) { t.RunStep([] { RaiseError(kDeviceIoError); }); }},
  };
  for (const auto& c : cases) {
    ErrorTrap trap;
    int ends = 0;
    int handler_runs = 0;
    trap.set_end_hook([&] { ++ends; });
    if (c.arm) {
      trap.ArmErrorHandler("h", [&] {
        ++handler_runs;
        c.handler(trap);
      });
    }
    try {
      // RunStep must not return in any case; reaching the next line means the program went on.
      trap.RunStep([] { RaiseError(kOutOfPaper); });
      ADD_FAILURE() << c.what << ": the program went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, kEndedByError) << c.what;
    }
    EXPECT_EQ(ends, 1) << c.what;
    EXPECT_EQ(handler_runs, c.arm ? 1 : 0) << c.what;
  }
}

TEST_F(ErrorTrapTest, ArmingReplacesTheHandler) {
  trap.ArmErrorHandler("first", [this] { events.push_back("first"); });
  trap.ArmErrorHandler("second", [this] {
    events.push_back("second");
    trap.RetryFailedStep();
  });
  // Only the second handler runs, so arming a handler replaces the earlier one instead of adding
  // to it.
  trap.RunStep(FailingStep({1}, kFileNotFound));
  EXPECT_EQ(trap.armed_handler_name(), "second");
  EXPECT_EQ(events, (std::vector<std::string>{"second", "step ran"}));
}

TEST_F(ErrorTrapTest, TrapWorksAgainAfterAHandlerEndedTheProgram) {
  trap.ArmErrorHandler("end", [this] { trap.EndProgram(kEndedByError); });
  // After a handler ended the program, a newly armed handler must still be called and able to
  // retry.
  EXPECT_THROW(trap.RunStep(FailingStep({1}, kDeviceFault)), ProgramEnd);
  trap.ArmErrorHandler("retry", [this] {
    events.push_back("retry");
    trap.RetryFailedStep();
  });
  trap.RunStep(FailingStep({1}, kDeviceFault));
  EXPECT_EQ(events, (std::vector<std::string>{"end hook", "retry", "step ran"}));
}

TEST_F(ErrorTrapTest, OtherExceptionsLeaveTheHandlerUnmarked) {
  struct KeysRanOut {};
  trap.ArmErrorHandler("waits", [] { throw KeysRanOut{}; });
  // An exception other than ProgramEnd from the handler leaves RunStep unchanged, yet the next
  // RunStep still reaches a new handler, and one retry gives 2.
  EXPECT_THROW(trap.RunStep(FailingStep({1}, kDeviceFault)), KeysRanOut);
  trap.ArmErrorHandler("retry", [this] { trap.RetryFailedStep(); });
  EXPECT_EQ(trap.RunStep(FailingStep({1}, kDeviceFault)), 2);
}

}  // namespace
}  // namespace korvex
