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
  // A look answers kOk unless a case sets another answer. Facts it leaves unset stay at their
  // defaults.
  SpoolerAnswer answer = SpoolerAnswer::kOk;
  SpoolerJobFacts job;
  SpoolerPrinterFacts printer;
};

// Builds a look the link answers kOk, with the printer idle and reporting no reasons unless the
// caller gives a printer state or reasons.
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
  // The looks must hold at least one entry, because Current reads index looks_.size() - 1.
  explicit ScriptedLink(std::vector<Look> looks) : looks_(std::move(looks)) {}

  // Records each job number asked about and gives the current look without moving on. Only
  // ReadPrinter advances, so one job read followed by one printer read uses up one look.
  SpoolerAnswer ReadJob(int job_id, SpoolerJobFacts& facts) override {
    job_ids.push_back(job_id);
    const Look& look = Current();
    facts = look.job;
    return look.answer;
  }
  SpoolerAnswer ReadPrinter(SpoolerPrinterFacts& facts) override {
    const Look& look = Current();
    // next_ stops at looks_.size(), and Current clamps it to the last index. Once the script runs
    // out, every later read repeats the last look.
    if (next_ < looks_.size()) ++next_;
    facts = look.printer;
    return SpoolerAnswer::kOk;
  }
  void Disconnect() noexcept override { ++disconnects; }
  // The n-th cancel gets cancel_answers[n-1], held at the last entry. With {kUnreachable,
  // kConnectionLost, kOk}, the first call gets index min(1,3)-1 = 0 and the third gets index 2.
  // With one answer, every call gets index min(n,1)-1 = 0.
  SpoolerAnswer CancelJob(int job_id) noexcept override {
    cancelled.push_back(job_id);
    if (cancel_answers.empty()) return SpoolerAnswer::kOk;
    return cancel_answers[std::min(cancelled.size(), cancel_answers.size()) - 1];
  }
  SpoolerAnswer HoldJob(int job_id) override {
    held.push_back(job_id);
    return hold_answer;
  }
  SpoolerAnswer ReleaseJob(int job_id) override {
    released.push_back(job_id);
    return SpoolerAnswer::kOk;
  }
  // Lets a test choose the number the watch reports when a look fails, rather than one derived
  // from the answer.
  int LookFailure() const override { return look_failure; }

  std::vector<int> job_ids;
  std::vector<int> cancelled;
  std::vector<int> held;
  std::vector<int> released;
  SpoolerAnswer hold_answer = SpoolerAnswer::kOk;
  // The answers to Cancel-Job in turn, the last one repeated; none: kOk.
  std::vector<SpoolerAnswer> cancel_answers;
  int disconnects = 0;
  // Defaults to kDeviceFault, the number the broken-connection cases expect.
  int look_failure = kDeviceFault;

 private:
  // Clamps next_ to the last look, so a finished script keeps answering with its final look.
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

// The watch ends in the kind and error number each case lists. A broken connection ends with
// exactly one disconnect.
TEST(JobWatchTest, EachSequenceOfLooksEndsTheWatchAsItShould) {
  // Only the answer is set on these two looks, so their job and printer facts stay at their
  // defaults.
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
  // Each case gets its own clock, link and watch, so no script position or counter carries over
  // between cases.
  for (const WatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    ScriptedLink link(c.looks);
    JobWatch watch(link, clock);
    const WatchEnd end = watch.Watch(12);
    EXPECT_EQ(end.kind, c.kind);
    EXPECT_EQ(end.failure, c.failure);
    // The first job read must be for the number passed to Watch.
    EXPECT_EQ(link.job_ids.front(), 12);
    // A disconnect is expected only when the script ends on kConnectionLost. Every other ending
    // leaves the link connected.
    EXPECT_EQ(link.disconnects, c.looks.back().answer == SpoolerAnswer::kConnectionLost ? 1 : 0);
  }
}

// Takes the look by value and returns a copy carrying the printer's message, so the look given
// stays unchanged.
Look Said(Look look, std::string message) {
  look.printer.message = std::move(message);
  return look;
}

// A printer left with media-empty-warning by an earlier job, as our job's
// first step finds it.
struct LeftOverCase {
  std::string name;
  std::vector<Look> looks;
  Kind kind;
  int failure;
};

TEST(JobWatchTest, AReasonLeftOverFromBeforeOurJobCountsOnlyOnceThePrinterReportsOnIt) {
  const std::string empty = "media-empty-warning";
  const auto printing = [](std::vector<std::string> reasons) {
    return JobIs(JobState::kProcessing, PrinterState::kProcessing, std::move(reasons));
  };
  const std::vector<LeftOverCase> cases = {
      {"never reported on: printed",
       {printing({empty}), printing({empty}), JobIs(JobState::kCompleted)},
       Kind::kPrinted,
       0},
      {"taken back by the back end: printed",
       {printing({empty}), printing({}), JobIs(JobState::kCompleted)},
       Kind::kPrinted,
       0},
      {"still there after the printer reported on our job",
       {printing({empty}), Said(printing({empty}), "Printing page 1")},
       Kind::kFailed,
       kOutOfPaper},
      {"the printer stops on it",
       {printing({empty}), JobIs(JobState::kProcessing, PrinterState::kStopped, {empty})},
       Kind::kFailed,
       kOutOfPaper},
      {"a jam reported as a warning during our job is ours at once",
       {printing({empty}), printing({"media-jam-warning"})},
       Kind::kFailed,
       kDeviceFault},
      {"taken back and given again",
       {printing({empty}), printing({}), printing({empty})},
       Kind::kFailed,
       kOutOfPaper},
      {"another job's reason while ours waits, left over when ours starts",
       {JobIs(JobState::kPending, PrinterState::kProcessing, {empty, "offline-report"}),
        printing({empty, "offline-report"}), JobIs(JobState::kCompleted)},
       Kind::kPrinted,
       0},
      {"low toner is never a fault",
       {printing({empty, "toner-low-report"}), Said(printing({"toner-low-report"}), "Printing"),
        JobIs(JobState::kCompleted)},
       Kind::kPrinted,
       0},
  };
  for (const LeftOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    ScriptedLink link(c.looks);
    JobWatch watch(link, clock);
    // Before the watch starts, media-empty-warning is noted as already present when our job's
    // first step ran.
    SpoolerPrinterFacts first_step;
    first_step.reasons = {empty};
    // From here on, the noted reason is held back until the printer reports a message or stops. A
    // reason that appears new (the jam), or one that is dropped and then comes back, counts at
    // once.
    watch.NoteLeftOverReasons(first_step);
    const WatchEnd end = watch.Watch(7);
    EXPECT_EQ(end.kind, c.kind);
    EXPECT_EQ(end.failure, c.failure);
  }
}

// The detail quotes the printer's message when there is one, and the reason otherwise.
TEST(JobWatchTest, AFailureSaysWhatThePrinterSaid) {
  FakeClock clock;
  ScriptedLink link(
      {Said(JobIs(JobState::kProcessing, PrinterState::kProcessing, {"media-jam-error"}),
            "Paper jam in tray 2\x1b[2J")});
  JobWatch watch(link, clock);
  // The ESC byte in the message appears in the detail as the four characters \x1b, not as the raw
  // byte.
  EXPECT_EQ(watch.Watch(7).detail, "printer says \"Paper jam in tray 2\\x1b[2J\"");
  ScriptedLink silent({JobIs(JobState::kProcessing, PrinterState::kProcessing,
                             {"toner-low", "media-jam-warning"})});
  JobWatch silent_watch(silent, clock);
  // With no message, the detail names the jam warning rather than toner-low, even though toner-low
  // comes first in the list.
  EXPECT_EQ(silent_watch.Watch(7).detail, "printer reports \"media-jam-warning\"");
}

// When a look fails, the watch's failure is whatever LookFailure returns, not a number derived
// from the answer.
TEST(JobWatchTest, AFailedLookGivesTheLinksOwnFailure) {
  Look broken;
  broken.answer = SpoolerAnswer::kConnectionLost;
  FakeClock clock;
  ScriptedLink link({broken});
  link.look_failure = kDeviceTimeout;
  JobWatch watch(link, clock);
  EXPECT_EQ(watch.Watch(3).failure, kDeviceTimeout);
}

// The hook runs before each look, the first included. Stopping on its third call therefore leaves
// exactly two job reads.
TEST(JobWatchTest, TheWaitHookCanStopTheWatchBeforeTheNextLook) {
  FakeClock clock;
  ScriptedLink link({JobIs(JobState::kPending)});
  JobWatch watch(link, clock);
  int calls = 0;
  watch.SetWaitHook([&] {
    if (++calls == 3) watch.Stop();
  });
  EXPECT_EQ(watch.Watch(5).kind, Kind::kStopped);
  EXPECT_EQ(link.job_ids.size(), 2u);
  // A later watch starts afresh.
  watch.SetWaitHook({});
  ScriptedLink printed({JobIs(JobState::kCompleted)});
  JobWatch again(printed, clock);
  EXPECT_EQ(again.Watch(5).kind, Kind::kPrinted);
}

// The job is the spooler's once it has it whole: an hour behind other
// jobs and an hour printing are waited for, and the hook sees at each look
// how the job stands.
TEST(JobWatchTest, AQueuedOrPrintingJobIsWaitedForAndItsStateShown) {
  // jobs_ahead = 2 - i / 2 gives 2, 2, 1 as i runs 0, 1, 2.
  std::vector<Look> looks;
  for (int i = 0; i < 3; ++i) {
    Look waiting = JobIs(JobState::kPending, PrinterState::kProcessing);
    waiting.job.jobs_ahead = 2 - i / 2;
    looks.push_back(waiting);
  }
  // impressions runs 0, 1, 2. In the expected list, the row after the first printing look carries
  // -1 where the later rows carry 1 and 2.
  for (int page = 0; page < 3; ++page) {
    Look printing = JobIs(JobState::kProcessing, PrinterState::kProcessing);
    printing.job.impressions = page;
    looks.push_back(printing);
  }
  looks.push_back(JobIs(JobState::kCompleted));
  FakeClock clock;
  ScriptedLink link(looks);
  JobWatch watch(link, clock);
  std::vector<HandedJob> seen;
  watch.SetWaitHook([&] {
    // Each wait moves the fake clock by ten minutes. Seven waits pass more than an hour, and the
    // watch still ends kPrinted instead of timing out.
    clock.now += std::chrono::hours(1) / 6;
    if (watch.state()) seen.push_back(*watch.state());
  });
  EXPECT_EQ(watch.Watch(9).kind, Kind::kPrinted);
  EXPECT_FALSE(watch.state().has_value());
  using Stage = HandedJob::Stage;
  // Seven rows, one per hook call. The first call comes before any look, and the last look
  // (kCompleted) ends the watch without another call.
  const std::vector<HandedJob> expected = {
      {Stage::kWaiting, -1, -1, -1},  // before the first look
      {Stage::kWaiting, 2, -1, -1},   {Stage::kWaiting, 2, -1, -1},  {Stage::kWaiting, 1, -1, -1},
      {Stage::kPrinting, -1, -1, -1}, {Stage::kPrinting, -1, 1, -1}, {Stage::kPrinting, -1, 2, -1},
  };
  EXPECT_EQ(seen, expected);
}

// A pause holds the job while it waits for the printer; once it prints, or
// when the printer will not hold it, the pause is refused; with no watch
// on, the pause is the program's own.
TEST(JobWatchTest, APauseHoldsAWaitingJobAndIsRefusedOncePrinting) {
  struct Case {
    std::string name;
    Look look;
    SpoolerAnswer hold_answer;
    JobPause pause;
  };
  const std::vector<Case> cases = {
      {"waiting", JobIs(JobState::kPending, PrinterState::kProcessing), SpoolerAnswer::kOk,
       JobPause::kHeld},
      {"started between two looks", JobIs(JobState::kPending), SpoolerAnswer::kOtherError,
       JobPause::kPrinting},
      {"printing", JobIs(JobState::kProcessing, PrinterState::kProcessing), SpoolerAnswer::kOk,
       JobPause::kPrinting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    // The hook's second call falls after the first look, so Hold judges the case's look. The
    // kCompleted look then ends the watch.
    ScriptedLink link({c.look, c.look, JobIs(JobState::kCompleted)});
    link.hold_answer = c.hold_answer;
    JobWatch watch(link, clock);
    // With no watch running, Hold returns kNotHanded and asks nothing of the spooler.
    EXPECT_EQ(watch.Hold(4), JobPause::kNotHanded);
    std::vector<JobPause> pauses;
    int calls = 0;
    watch.SetWaitHook([&] {
      if (++calls != 2) return;
      // A pending job that the spooler holds gives kHeld. If the spooler refuses the hold
      // (kOtherError), the job is taken to have started and the result is kPrinting.
      pauses.push_back(watch.Hold(4));
      if (pauses.back() == JobPause::kHeld) {
        EXPECT_EQ(watch.state()->stage, HandedJob::Stage::kHeld);
        watch.Resume(4);
      }
    });
    EXPECT_EQ(watch.Watch(4).kind, Kind::kPrinted);
    EXPECT_EQ(pauses, std::vector<JobPause>{c.pause});
    // A release is sent only through Resume after a successful hold.
    EXPECT_EQ(link.released.size(), c.pause == JobPause::kHeld ? 1u : 0u);
    // Hold reaches the spooler only when the last look showed the job pending. A job already
    // printing is refused without asking.
    EXPECT_EQ(link.held.size(), c.look.job.state == JobState::kPending ? 1u : 0u);
  }
}

// A job given up is cancelled; a printer that refused the connection or
// dropped it is asked again each interval until the timeout, one that did
// not answer or refused the cancel is not.
TEST(JobWatchTest, AJobGivenUpIsCancelledAgainOnlyWhileThePrinterMayComeBack) {
  struct Case {
    std::string name;
    std::vector<SpoolerAnswer> answers;
    int look_failure;
    bool cancelled;
    std::size_t tries;
  };
  const std::vector<Case> cases = {
      {"cancelled at once", {SpoolerAnswer::kOk}, kDeviceFault, true, 1},
      {"back after a restart",
       {SpoolerAnswer::kUnreachable, SpoolerAnswer::kConnectionLost, SpoolerAnswer::kOk},
       kDeviceFault,
       true,
       3},
      // Tried at 0, 250, 500, 750 and 1000 ms: then the second has passed.
      {"never back", {SpoolerAnswer::kUnreachable}, kDeviceFault, false, 5},
      {"silent", {SpoolerAnswer::kConnectionLost}, kDeviceTimeout, false, 1},
      {"refused", {SpoolerAnswer::kLoginRefused}, kDeviceFault, false, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    FakeClock clock;
    // CancelGivenUp only cancels; the scripted look serves just to give the link a current job.
    ScriptedLink link({JobIs(JobState::kProcessing)});
    link.cancel_answers = test.answers;
    link.look_failure = test.look_failure;
    // The timeout is one second. kUnreachable is retried, and kConnectionLost is retried only
    // while LookFailure is kDeviceFault; with kDeviceTimeout it is tried once. kLoginRefused is
    // never retried.
    EXPECT_EQ(CancelGivenUp(link, 9, clock, std::chrono::seconds(1)), test.cancelled);
    // Every try cancels job 9, so the vector's length is the number of tries.
    EXPECT_EQ(link.cancelled, std::vector<int>(test.tries, 9));
  }
}

}  // namespace
}  // namespace korvex
