// The job watch over a scripted link: how each sequence of looks ends, and when the timeout comes.
#include "platform/spooler/job_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "support/fake_clock.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;
using Kind = WatchEnd::Kind;
using JobState = SpoolerJobState;
using PrinterState = SpoolerPrinterState;

// One look: what the link answers and what it says of the job and the printer.
struct Look {
  SpoolerAnswer answer = SpoolerAnswer::kOk;
  SpoolerJobFacts job;
  SpoolerPrinterFacts printer;
};

Look JobIs(JobState state, PrinterState printer = PrinterState::kIdle,
           std::vector<std::string> reasons = {}) {
  Look look;
  look.job.state = state;
  look.printer.state = printer;
  look.printer.reasons = std::move(reasons);
  return look;
}

// Answers the scripted looks in turn; the last one is repeated.
class ScriptedLink : public JobLink {
 public:
  explicit ScriptedLink(std::vector<Look> looks) : looks_(std::move(looks)) {}

  SpoolerAnswer ReadJob(int job_id, SpoolerJobFacts& facts) override {
    job_ids.push_back(job_id);
    const Look& look = Current();
    facts = look.job;
    return look.answer;
  }
  SpoolerAnswer ReadPrinter(SpoolerPrinterFacts& facts) override {
    const Look& look = Current();
    if (next_ < looks_.size()) ++next_;
    facts = look.printer;
    return SpoolerAnswer::kOk;
  }
  void Disconnect() noexcept override { ++disconnects; }
  void CancelJob(int job_id) noexcept override { cancelled.push_back(job_id); }
  int LookFailure() const override { return look_failure; }

  std::vector<int> job_ids;
  std::vector<int> cancelled;
  int disconnects = 0;
  int look_failure = kDeviceFault;

 private:
  const Look& Current() const { return looks_[std::min(next_, looks_.size() - 1)]; }
  std::vector<Look> looks_;
  std::size_t next_ = 0;
};

struct WatchCase {
  std::string name;
  std::vector<Look> looks;
  Kind kind;
  int failure;
};

TEST(JobWatchTest, EachSequenceOfLooksEndsTheWatchAsItShould) {
  Look gone;
  gone.answer = SpoolerAnswer::kNotFound;
  Look broken;
  broken.answer = SpoolerAnswer::kConnectionLost;
  const std::vector<WatchCase> cases = {
      {"printed at once", {JobIs(JobState::kCompleted)}, Kind::kPrinted, 0},
      {"pending, processing, printed",
       {JobIs(JobState::kPending), JobIs(JobState::kProcessing, PrinterState::kProcessing),
        JobIs(JobState::kCompleted)},
       Kind::kPrinted,
       0},
      {"jam while ours prints",
       {JobIs(JobState::kProcessing, PrinterState::kProcessing, {"media-jam-error"})},
       Kind::kFailed,
       kDeviceFault},
      {"cancelled from outside", {JobIs(JobState::kCanceled)}, Kind::kLost, kDeviceIoError},
      {"the spooler no longer knows the job",
       {JobIs(JobState::kPending), gone},
       Kind::kVanished,
       0},
      {"the connection breaks", {broken}, Kind::kFailed, kDeviceFault},
  };
  for (const WatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    ScriptedLink link(c.looks);
    JobWatch watch(link, 30s, clock);
    const WatchEnd end = watch.Watch(12);
    EXPECT_EQ(end.kind, c.kind);
    EXPECT_EQ(end.failure, c.failure);
    EXPECT_EQ(link.job_ids.front(), 12);
    EXPECT_EQ(link.disconnects, c.looks.back().answer == SpoolerAnswer::kConnectionLost ? 1 : 0);
  }
}

TEST(JobWatchTest, AFailedLookGivesTheLinksOwnFailure) {
  Look broken;
  broken.answer = SpoolerAnswer::kConnectionLost;
  FakeClock clock;
  ScriptedLink link({broken});
  link.look_failure = kDeviceTimeout;
  JobWatch watch(link, 30s, clock);
  EXPECT_EQ(watch.Watch(3).failure, kDeviceTimeout);
}

TEST(JobWatchTest, TheWaitHookCanStopTheWatchBeforeTheNextLook) {
  FakeClock clock;
  ScriptedLink link({JobIs(JobState::kPending)});
  JobWatch watch(link, 30s, clock);
  int calls = 0;
  watch.SetWaitHook([&] {
    if (++calls == 3) watch.Stop();
  });
  EXPECT_EQ(watch.Watch(5).kind, Kind::kStopped);
  EXPECT_EQ(link.job_ids.size(), 2u);
  // A later watch starts afresh.
  watch.SetWaitHook({});
  ScriptedLink printed({JobIs(JobState::kCompleted)});
  JobWatch again(printed, 30s, clock);
  EXPECT_EQ(again.Watch(5).kind, Kind::kPrinted);
}

TEST(JobWatchTest, TimeSpentInTheWaitHookIsNotThePrinters) {
  FakeClock clock;
  ScriptedLink link({JobIs(JobState::kProcessing, PrinterState::kProcessing)});
  JobWatch watch(link, 2s, clock);
  int calls = 0;
  // A pause of 10 s in the hook at the second look.
  watch.SetWaitHook([&] {
    if (++calls == 2) clock.now += 10s;
  });
  const auto start = clock.now;
  const WatchEnd end = watch.Watch(5);
  EXPECT_EQ(end.failure, kDeviceTimeout);
  EXPECT_EQ(clock.now - start, 12s);
}

}  // namespace
}  // namespace korvex
