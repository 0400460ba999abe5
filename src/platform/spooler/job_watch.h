// The watch over a job handed to a spooler or a network printer, until it has printed.
#pragma once

#include <chrono>
#include <functional>

#include "platform/os/wait.h"
#include "platform/spooler/spooler_faults.h"

namespace korvex {

// What the watch needs of the way to whatever holds the job: a spooler
// queue or a network printer.
class JobLink {
 public:
  virtual ~JobLink() = default;
  virtual SpoolerAnswer ReadJob(int job_id, SpoolerJobFacts& facts) = 0;
  virtual SpoolerAnswer ReadPrinter(SpoolerPrinterFacts& facts) = 0;
  // Drops the connection; the next request connects again.
  virtual void Disconnect() noexcept = 0;
  // Cancel-Job, without a report.
  virtual void CancelJob(int job_id) noexcept = 0;
  // The error number of a look at the job that failed (the connection
  // dropped already): a device fault unless the link knows better.
  virtual int LookFailure() const = 0;
};

// How a watch ended.
struct WatchEnd {
  enum class Kind {
    kPrinted,   // the job has printed
    kStopped,   // the wait hook stopped the watch (the user aborted)
    kVanished,  // the job is no longer known: send the document again
    kLost,      // the job is over without having printed: `failure`, then send again
    kFailed,    // a fault: `failure`; a retry goes on watching the same job
  };
  Kind kind = Kind::kPrinted;
  int failure = 0;
};

// Looks at one job and its printer every kInterval until the job has
// printed, calling the wait hook before each look. The timeout counts from
// the last change seen in the job or the printer; time spent in the hook
// (a pause) is not the printer's.
class JobWatch {
 public:
  static constexpr std::chrono::milliseconds kInterval{250};

  JobWatch(JobLink& link, std::chrono::milliseconds timeout, Clock& clock)
      : link_(link), timeout_(timeout), clock_(clock) {}

  void SetWaitHook(std::function<void()> hook) { hook_ = std::move(hook); }
  // Ends the watch in progress before its next look (from the wait hook).
  void Stop() { stopped_ = true; }

  // Watches `job_id` until it has printed or something ends the watch.
  WatchEnd Watch(int job_id);

 private:
  JobLink& link_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  std::function<void()> hook_;
  bool stopped_ = false;
};

}  // namespace korvex
