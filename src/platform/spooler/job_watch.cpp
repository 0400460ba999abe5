// The watch over a job handed to a spooler or a network printer: looks, timeout, verdicts.
#include "platform/spooler/job_watch.h"

#include <algorithm>

#include "platform/error_numbers.h"
#include "platform/os/signals.h"

namespace korvex {

void JobWatch::NoteLeftOverReasons(const SpoolerPrinterFacts& printer) {
  // Restarting the first-report comparison makes the next processing look take a fresh snapshot.
  left_over_ = PrinterReasons(printer);
  first_report_.reset();
}

SpoolerPrinterFacts JobWatch::WithoutLeftOvers(const SpoolerJobFacts& job,
                                               const SpoolerPrinterFacts& printer) {
  // With nothing left over, the printer's facts pass through unchanged.
  if (left_over_.empty()) return printer;
  const std::vector<std::string> now = PrinterReasons(printer);
  if (job.state == SpoolerJobState::kProcessing) {
    if (!first_report_) {
      // The first processing look records the printer's facts and the impressions count. A later
      // look that differs in either, for example impressions going from 0 to 1, means the printer
      // has reported on our job, and from then on every reason counts.
      first_report_.emplace(printer, job.impressions);
    } else if (first_report_->first != printer || first_report_->second != job.impressions) {
      // The printer has reported on our job: what it still says is ours.
      left_over_.clear();
      return printer;
    }
  } else if (job.state == SpoolerJobState::kPending || job.state == SpoolerJobState::kHeld) {
    // Until our job starts, every reason is someone else's or left over.
    left_over_ = now;
    first_report_.reset();
  }
  // A reason taken back and given again is new.
  std::erase_if(left_over_, [&](const std::string& reason) {
    return std::find(now.begin(), now.end(), reason) == now.end();
  });
  // A stopped printer is judged on all its reasons.
  if (printer.state == SpoolerPrinterState::kStopped) return printer;
  SpoolerPrinterFacts judged = printer;
  std::erase_if(judged.reasons, [&](const std::string& reason) {
    return std::find(left_over_.begin(), left_over_.end(), reason) != left_over_.end();
  });
  return judged;
}

namespace {

HandedJob StateOf(const SpoolerJobFacts& job) {
  HandedJob state;
  switch (job.state) {
    case SpoolerJobState::kHeld:
      state.stage = HandedJob::Stage::kHeld;
      break;
    case SpoolerJobState::kProcessing:
    case SpoolerJobState::kStopped:
      // A stopped job still shows as printing, and jobs_ahead is filled only for jobs that are
      // waiting.
      state.stage = HandedJob::Stage::kPrinting;
      break;
    default:
      state.stage = HandedJob::Stage::kWaiting;
      state.jobs_ahead = job.jobs_ahead;
      break;
  }
  if (job.impressions > 0) state.pages_printed = job.impressions;
  return state;
}

}  // namespace

JobPause JobWatch::Hold(int job_id) {
  // With no watch in progress there is no job to hold, and a job already printing is not asked
  // about.
  if (!state_) return JobPause::kNotHanded;
  if (state_->stage == HandedJob::Stage::kPrinting) return JobPause::kPrinting;
  // Hold-Job fails once the printer has started the job.
  if (link_.HoldJob(job_id) != SpoolerAnswer::kOk) return JobPause::kPrinting;
  // The stage is set right away so the panel shows the hold before the next look replaces state_.
  state_->stage = HandedJob::Stage::kHeld;
  return JobPause::kHeld;
}

void JobWatch::Resume(int job_id) {
  // A release that fails leaves the job held; the panel says so.
  link_.ReleaseJob(job_id);
}

WatchEnd JobWatch::Watch(int job_id) {
  using Kind = WatchEnd::Kind;
  stopped_ = false;
  // Starting from an empty HandedJob makes state() non-empty during the watch. WatchOver clears it
  // on every return or exception, so outside a watch state() is empty.
  state_ = HandedJob{};
  struct WatchOver {
    std::optional<HandedJob>& state;
    ~WatchOver() { state.reset(); }
  } over{state_};
  for (;;) {
    // The hook runs before each look and may call Stop through Abort.
    if (hook_) hook_();
    if (stopped_) return {Kind::kStopped, 0, {}};

    SpoolerJobFacts job;
    SpoolerPrinterFacts printer;
    SpoolerAnswer answer = link_.ReadJob(job_id, job);
    // The printer is read only after the job was read; a not-found from either read ends the watch
    // as vanished.
    if (answer == SpoolerAnswer::kOk) answer = link_.ReadPrinter(printer);
    if (answer == SpoolerAnswer::kNotFound) return {Kind::kVanished, 0, {}};
    if (answer != SpoolerAnswer::kOk) {
      // Dropping the connection makes the next request, such as a retry's watch, connect again.
      link_.Disconnect();
      return {Kind::kFailed, link_.LookFailure(), std::string(AnswerDetail(answer))};
    }
    const JobVerdict verdict = JudgeJob(job, WithoutLeftOvers(job, printer));
    if (verdict.done) return {Kind::kPrinted, 0, {}};
    if (verdict.failure != 0) {
      if (verdict.lost) return {Kind::kLost, verdict.failure, "the job ended without printing"};
      // The verdict sees the printer facts without left-over reasons, but the detail is taken from
      // the full printer facts.
      return {Kind::kFailed, verdict.failure, FailureDetail(printer)};
    }
    state_ = StateOf(job);
    WaitUntil(clock_, {}, clock_.Now() + std::chrono::nanoseconds(kInterval));
  }
}

bool CancelGivenUp(JobLink& link, int job_id, Clock& clock,
                   std::chrono::milliseconds timeout) noexcept {
  // The deadline is fixed once, before the first attempt, so the retries together stay within
  // `timeout`.
  const Clock::Time deadline = clock.Now() + std::chrono::nanoseconds(timeout);
  for (;;) {
    const SpoolerAnswer answer = link.CancelJob(job_id);
    if (answer == SpoolerAnswer::kOk) return true;
    link.Disconnect();
    // A timed-out link is not retried, since it has already had its time.
    const bool may_come_back =
        (answer == SpoolerAnswer::kUnreachable || answer == SpoolerAnswer::kConnectionLost) &&
        link.LookFailure() != kDeviceTimeout;
    if (!may_come_back || TerminationPending() || clock.Now() >= deadline) return false;
    const Clock::Time next = clock.Now() + std::chrono::nanoseconds(JobWatch::kInterval);
    // The wait never goes past the deadline; for example, with 100 ms left it ends at the
    // deadline, not 250 ms later.
    WaitUntilQuietly(clock, {}, std::min(next, deadline));
  }
}

}  // namespace korvex
