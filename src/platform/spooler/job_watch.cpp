// The watch over a job handed to a spooler or a network printer: looks, timeout, verdicts.
#include "platform/spooler/job_watch.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/error_numbers.h"

namespace korvex {

WatchEnd JobWatch::Watch(int job_id) {
  using Kind = WatchEnd::Kind;
  stopped_ = false;
  std::optional<std::pair<SpoolerJobFacts, SpoolerPrinterFacts>> last_seen;
  auto last_change = clock_.Now();
  for (;;) {
    const auto hook_start = clock_.Now();
    if (hook_) hook_();
    if (stopped_) return {Kind::kStopped};
    last_change += clock_.Now() - hook_start;

    SpoolerJobFacts job;
    SpoolerPrinterFacts printer;
    SpoolerAnswer answer = link_.ReadJob(job_id, job);
    if (answer == SpoolerAnswer::kOk) answer = link_.ReadPrinter(printer);
    if (answer == SpoolerAnswer::kNotFound) return {Kind::kVanished};
    if (answer != SpoolerAnswer::kOk) {
      link_.Disconnect();
      return {Kind::kFailed, link_.LookFailure()};
    }
    const JobVerdict verdict = JudgeJob(job, printer);
    if (verdict.done) return {Kind::kPrinted};
    if (verdict.failure != 0) {
      return {verdict.lost ? Kind::kLost : Kind::kFailed, verdict.failure};
    }

    const auto now = clock_.Now();
    if (!last_seen || last_seen->first != job || last_seen->second != printer) {
      last_seen.emplace(job, printer);
      last_change = now;
    }
    if (now - last_change >= timeout_) return {Kind::kFailed, kDeviceTimeout};
    const Clock::Time next = now + std::chrono::nanoseconds(kInterval);
    WaitUntil(clock_, {}, std::min(next, last_change + std::chrono::nanoseconds(timeout_)));
  }
}

}  // namespace korvex
