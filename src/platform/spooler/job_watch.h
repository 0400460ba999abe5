// The watch over a job handed to a spooler or a network printer, until it has printed.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/os/wait.h"
#include "platform/printer.h"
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
  // Cancel-Job of our job: kOk when it is cancelled, ended already or no
  // longer ours; otherwise why the request failed.
  virtual SpoolerAnswer CancelJob(int job_id) noexcept = 0;
  // Hold-Job and Release-Job.
  virtual SpoolerAnswer HoldJob(int job_id) = 0;
  virtual SpoolerAnswer ReleaseJob(int job_id) = 0;
  // The error number of a look at the job that failed (the connection
  // dropped already): a device fault unless the link knows better.
  virtual int LookFailure() const = 0;
};

// The link through a client that has these requests and timed_out(): a
// spooler queue or a network printer. A look that failed because the
// client did not answer in time is a device timeout.
template <typename Client>
class ClientLink final : public JobLink {
 public:
  explicit ClientLink(Client& client) : client_(client) {}
  SpoolerAnswer ReadJob(int job_id, SpoolerJobFacts& facts) override {
    return client_.ReadJob(job_id, facts);
  }
  SpoolerAnswer ReadPrinter(SpoolerPrinterFacts& facts) override {
    return client_.ReadPrinter(facts);
  }
  void Disconnect() noexcept override { client_.Disconnect(); }
  SpoolerAnswer CancelJob(int job_id) noexcept override { return client_.CancelJob(job_id); }
  SpoolerAnswer HoldJob(int job_id) override { return client_.HoldJob(job_id); }
  SpoolerAnswer ReleaseJob(int job_id) override { return client_.ReleaseJob(job_id); }
  int LookFailure() const override { return client_.timed_out() ? kDeviceTimeout : kDeviceFault; }

 private:
  Client& client_;
};

// Cancels our job `job_id` that is being given up (the run ends or the
// user aborted). A link that refused the connection or dropped it may be
// coming back (a restart): it is asked again every JobWatch::kInterval
// until `timeout` has passed or a termination signal came; one that did
// not answer has had its time. False when the job could not be cancelled.
bool CancelGivenUp(JobLink& link, int job_id, Clock& clock,
                   std::chrono::milliseconds timeout) noexcept;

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
  std::string detail;  // what the printer said of the failure, for the run's last line
};

// Looks at one job and its printer every kInterval until the job has
// printed, calling the wait hook before each look. The job is the
// spooler's once it has it whole: however long it waits behind other jobs
// or takes to print, it is waited for; only a look that goes unanswered
// (each request is bounded by the printer timeout) or a fault ends the
// wait.
//
// The printer's reasons are the job's faults only while it prints our job
// or is stopped with it. A reason that was there before our job started
// processing is left over from before (a back end that was killed leaves
// its last reason on an idle printer, and the next back end replaces it a
// moment after the job starts): it counts only when the printer stops on
// it, or when it is still reported once the printer has reported anything
// else about our job.
class JobWatch {
 public:
  static constexpr std::chrono::milliseconds kInterval{250};

  JobWatch(JobLink& link, Clock& clock) : link_(link), clock_(clock) {}

  void SetWaitHook(std::function<void()> hook) { hook_ = std::move(hook); }
  // Ends the watch in progress before its next look (from the wait hook).
  void Stop() { stopped_ = true; }
  // The printer's reasons as the job's first step found them, before the
  // job existed: left over, as above.
  void NoteLeftOverReasons(const SpoolerPrinterFacts& printer);

  // Watches `job_id` until it has printed or something ends the watch.
  WatchEnd Watch(int job_id);
  // How the job stands at the last look, while a watch is on.
  const std::optional<HandedJob>& state() const { return state_; }
  // A pause asked while `job_id` is watched: the job is held while it
  // waits; once printing it cannot be paused.
  JobPause Hold(int job_id);
  // Lets a job held by Hold go on.
  void Resume(int job_id);

 private:
  JobLink& link_;
  Clock& clock_;
  // Keeps the reasons left over from before our job while it has not been
  // reported on; gives the facts as the job's verdict should see them.
  SpoolerPrinterFacts WithoutLeftOvers(const SpoolerJobFacts& job,
                                       const SpoolerPrinterFacts& printer);

  std::function<void()> hook_;
  bool stopped_ = false;
  std::vector<std::string> left_over_;
  // What the printer and the job said at the first look while our job was
  // processing; any change is the printer reporting on our job.
  std::optional<std::pair<SpoolerPrinterFacts, int>> first_report_;
  std::optional<HandedJob> state_;
};

}  // namespace korvex
