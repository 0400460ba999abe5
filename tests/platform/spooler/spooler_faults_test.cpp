// The spooler's reasons, answers and job states against their error numbers.
#include "platform/spooler/spooler_faults.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/error_numbers.h"
#include "support/printer_errors_page.h"

namespace korvex {
namespace {

using State = SpoolerPrinterState;
using Job = SpoolerJobState;

// A keyword maps to the same number whether it ends in -error, -warning or -report, or has no
// ending. Unknown keywords are the exception: fuser-over-temp-error is a fault while
// fuser-over-temp-warning is not, and a bare "-error" still gives kDeviceFault.
TEST(SpoolerFaultsTest, ReasonKeywordsMapWhateverTheirEnding) {
  struct Case {
    const char* reason;
    int number;
  };
  const Case cases[] = {
      // The spooler's own back ends report paper out as a warning.
      {"media-empty-warning", kOutOfPaper},
      {"media-empty-error", kOutOfPaper},
      {"media-empty", kOutOfPaper},
      {"media-needed-report", kOutOfPaper},
      {"offline-report", kDeviceFault},
      {"paused", kDeviceFault},
      {"media-jam-error", kDeviceFault},
      {"door-open-warning", kDeviceFault},
      {"cover-open-report", kDeviceFault},
      {"interlock-open-error", kDeviceFault},
      {"input-tray-missing-warning", kDeviceFault},
      {"output-tray-missing-error", kDeviceFault},
      {"output-area-full-warning", kDeviceFault},
      {"marker-supply-empty-warning", kDeviceFault},
      {"toner-empty-report", kDeviceFault},
      {"other-warning", kDeviceFault},
      {"fuser-over-temp-error", kDeviceFault},  // any other error
      {"cups-missing-filter-warning", kDeviceUnavailable},
      {"cups-insecure-filter-warning", kDeviceUnavailable},
      // Reports that are no fault.
      {"toner-low-report", 0},
      {"marker-supply-low-warning", 0},
      {"connecting-to-device", 0},
      {"cups-waiting-for-job-completed", 0},
      {"fuser-over-temp-warning", 0},
      {"-error", kDeviceFault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReasonFailure(c.reason), c.number) << c.reason;
  }
  // ReasonKeyword strips the ending. "-report" comes back whole, because stripping it would leave
  // nothing.
  EXPECT_EQ(ReasonKeyword("media-empty-warning"), "media-empty");
  EXPECT_EQ(ReasonKeyword("-report"), "-report");
}

// kOk maps to 0. Failures to reach the queue, find it, have it accept or log in give
// kDeviceUnavailable. A lost connection gives kDeviceFault, and any other error gives
// kDeviceIoError.
TEST(SpoolerFaultsTest, FailedAnswers) {
  EXPECT_EQ(AnswerFailure(SpoolerAnswer::kOk), 0);
  EXPECT_EQ(AnswerFailure(SpoolerAnswer::kUnreachable), kDeviceUnavailable);
  EXPECT_EQ(AnswerFailure(SpoolerAnswer::kNotFound), kDeviceUnavailable);
  EXPECT_EQ(AnswerFailure(SpoolerAnswer::kNotAccepting), kDeviceUnavailable);
  EXPECT_EQ(AnswerFailure(SpoolerAnswer::kLoginRefused), kDeviceUnavailable);
  EXPECT_EQ(AnswerFailure(SpoolerAnswer::kConnectionLost), kDeviceFault);
  EXPECT_EQ(AnswerFailure(SpoolerAnswer::kOtherError), kDeviceIoError);
}

// Before the job is sent, reasons on a printer that is idle or busy with another job are ignored,
// except a missing or insecure filter. A stopped printer is a fault, or out of paper when a
// media-empty reason is present. A printer that is not accepting is unavailable, whatever else it
// reports.
TEST(SpoolerFaultsTest, QueueCheckAtTheFirstStep) {
  struct Case {
    const char* what;
    SpoolerPrinterFacts printer;
    int number;
  };
  const Case cases[] = {
      {"idle", {State::kIdle, true, {}, ""}, 0},
      {"printing another job", {State::kProcessing, true, {"media-empty-warning"}, ""}, 0},
      {"stale reason on an idle printer", {State::kIdle, true, {"offline-report"}, ""}, 0},
      {"not accepting", {State::kIdle, false, {}, ""}, kDeviceUnavailable},
      {"missing filter",
       {State::kIdle, true, {"cups-missing-filter-warning"}, ""},
       kDeviceUnavailable},
      {"stopped", {State::kStopped, true, {"paused"}, ""}, kDeviceFault},
      {"stopped without a reason", {State::kStopped, true, {}, ""}, kDeviceFault},
      {"stopped out of paper",
       {State::kStopped, true, {"paused", "media-empty-error"}, ""},
       kOutOfPaper},
      {"stopped and rejecting", {State::kStopped, false, {"paused"}, ""}, kDeviceUnavailable},
      {"low toner", {State::kIdle, true, {"toner-low-report"}, ""}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QueueCheckFailure(c.printer), c.number) << c.what;
  }
}

// Printer reasons count against the job only while it is processing or while the printer is
// stopped. A pending job behind another job's jam is therefore not failed.
TEST(SpoolerFaultsTest, JudgingTheJobWhileItPrints) {
  struct Case {
    const char* what;
    SpoolerJobFacts job;
    SpoolerPrinterFacts printer;
    JobVerdict verdict;
  };
  // Idle and busy printers that accept jobs and report no reasons, shared by the cases that judge
  // only the job's state.
  const SpoolerPrinterFacts idle{State::kIdle, true, {}, ""};
  const SpoolerPrinterFacts busy{State::kProcessing, true, {}, ""};
  const Case cases[] = {
      {"completed", {Job::kCompleted, {}, 3}, idle, {.done = true}},
      {"pending", {Job::kPending, {}, 0}, idle, {}},
      {"printing", {Job::kProcessing, {}, 1}, busy, {}},
      {"printing, low toner",
       {Job::kProcessing, {}, 1},
       {State::kProcessing, true, {"toner-low"}, ""},
       {}},
      {"paper out on our job",
       {Job::kProcessing, {}, 0},
       {State::kProcessing, true, {"media-empty-warning"}, ""},
       {.failure = kOutOfPaper}},
      {"off line on our job",
       {Job::kProcessing, {}, 0},
       {State::kProcessing, true, {"offline-report"}, ""},
       {.failure = kDeviceFault}},
      {"jam and paper out: paper out",
       {Job::kProcessing, {}, 0},
       {State::kProcessing, true, {"media-jam-error", "media-empty-error"}, ""},
       {.failure = kOutOfPaper}},
      {"connecting to the printer",
       {Job::kProcessing, {}, 0},
       {State::kProcessing, true, {"connecting-to-device"}, ""},
       {}},
      {"queued behind another job's fault",
       {Job::kPending, {}, 0},
       {State::kProcessing, true, {"media-jam-error"}, ""},
       {}},
      {"pending behind a stale reason",
       {Job::kPending, {}, 0},
       {State::kIdle, true, {"offline"}, ""},
       {}},
      {"printer stopped",
       {Job::kPending, {}, 0},
       {State::kStopped, true, {"paused"}, ""},
       {.failure = kDeviceFault}},
      {"printer stopped out of paper",
       {Job::kPending, {}, 0},
       {State::kStopped, true, {"media-empty-error"}, ""},
       {.failure = kOutOfPaper}},
      {"job stopped", {Job::kStopped, {}, 0}, idle, {.failure = kDeviceFault}},
      {"held", {Job::kHeld, {"job-hold-until-specified"}, 0}, idle, {}},
      {"held for resources",
       {Job::kHeld, {"resources-are-not-ready"}, 0},
       idle,
       {.failure = kDeviceFault}},
      {"cancelled",
       {Job::kCanceled, {"job-canceled-by-user"}, 0},
       idle,
       {.failure = kDeviceIoError, .lost = true}},
      {"aborted",
       {Job::kAborted, {"aborted-by-system"}, 0},
       idle,
       {.failure = kDeviceIoError, .lost = true}},
      {"filter gone",
       {Job::kPending, {}, 0},
       {State::kIdle, true, {"cups-missing-filter-warning"}, ""},
       {.failure = kDeviceUnavailable}},
  };
  for (const Case& c : cases) {
    const JobVerdict verdict = JudgeJob(c.job, c.printer);
    EXPECT_EQ(verdict.done, c.verdict.done) << c.what;
    EXPECT_EQ(verdict.failure, c.verdict.failure) << c.what;
    EXPECT_EQ(verdict.lost, c.verdict.lost) << c.what;
  }
}

// The manual page's table of printer errors and the table of reasons agree
// both ways: each reason is set in bold under the number it raises (those
// that are no fault after the entries), and each keyword the page sets in
// bold raises the number it is listed under.
TEST(SpoolerFaultsTest, ManualPageListsEachReasonUnderTheNumberItRaises) {
  // operator[] in the loop below inserts an empty entry for a number the page lacks, so a missing
  // number fails the contains check instead of throwing.
  std::map<int, testing::PrinterErrorsEntry> page = testing::PrinterErrorsOfManualPage();
  for (const ReasonFault& fault : ReasonFaults()) {
    EXPECT_TRUE(page[fault.number].bold_keywords.contains(std::string(fault.keyword)))
        << fault.keyword << " raises " << fault.number << " but the page does not list it there";
  }
  // The reverse direction: each keyword the page lists must map back to the number it is listed
  // under.
  for (const auto& [number, entry] : page) {
    for (const std::string& keyword : entry.bold_keywords) {
      EXPECT_EQ(ReasonFailure(keyword), number)
          << "the page lists " << keyword << " under " << number;
    }
  }
}

}  // namespace
}  // namespace korvex
