// The print spooler's client: one destination (queue) reached through libcups.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/os/wait.h"
#include "platform/password_asker.h"
#include "platform/pdf/spool_document.h"
#include "platform/spooler/bounded_http.h"
#include "platform/spooler/ipp_attributes.h"
#include "platform/spooler/spooler_faults.h"
#include "platform/spooler/spooler_formats.h"
#include "platform/spooler/spooler_options.h"

namespace korvex {

// A connection to the print spooler (libcups's own rules: CUPS_SERVER,
// client.conf, the local socket) and one destination on it. Every
// exchange is bounded by the printer timeout and gives way to a
// termination signal (BoundedHttp). Nothing else is raised here: every
// request answers how it went, timed_out() tells a spooler that did not
// answer in time, and the destination decides what that means for the job.
class SpoolerQueue {
 public:
  // `name` is the queue, "QUEUE/INSTANCE" for an instance of it; empty for
  // the spooler's default destination (lpoptions -d, PRINTER, LPDEST, the
  // server's default). `timeout` bounds each exchange, on `clock`.
  // A spooler that wants a login gets the password `login` asks for.
  SpoolerQueue(std::string name, std::chrono::milliseconds timeout, Clock& clock,
               PasswordAsker* login = nullptr);
  SpoolerQueue(const SpoolerQueue&) = delete;
  SpoolerQueue& operator=(const SpoolerQueue&) = delete;

  // Connects when not connected, and finds the destination and what it
  // is: kUnreachable, kNotFound, or kOk.
  SpoolerAnswer Open();
  // Drops the connection; the next Open connects again.
  void Disconnect() noexcept { http_.Disconnect(); }
  // True when the last request failed because the spooler did not answer
  // within the timeout.
  bool timed_out() const { return http_.timed_out(); }

  // The destination's name and its default paper ("iso_a4_210x297mm"),
  // known after a successful Open.
  const std::string& name() const { return name_; }
  const std::string& media() const { return media_; }
  // A raw queue: the printer gets the bytes as they are. Asked of the
  // queue at Open (for a class, of each of its members).
  bool raw() const { return raw_; }

  SpoolerAnswer ReadPrinter(SpoolerPrinterFacts& facts);
  // Create-Job: a job named `title`, with the options the user's and the
  // system's lpoptions give the destination (as lp applies them) and
  // `options` over them; its id goes to `job_id`. The job's uuid is kept:
  // the spooler gives a job's number again after it lost its jobs (a
  // restart), so a number alone does not say the job is ours.
  SpoolerAnswer CreateJob(std::string_view title, const JobOptions& options, int& job_id);
  // Send-Document: the whole document, in chunks, as the job's last.
  SpoolerAnswer SendDocument(int job_id, const SpoolDocument& document);
  // The state of our job `job_id`: kNotFound when the spooler no longer
  // knows it, also when the number now names another job.
  SpoolerAnswer ReadJob(int job_id, SpoolerJobFacts& facts);
  // Cancel-Job for our job `job_id`, never raising (the run may be ending).
  // The job is looked at first and cancelled only while it is still ours:
  // kOk when it was cancelled, had ended, or is gone; the failure when the
  // spooler could not be asked.
  SpoolerAnswer CancelJob(int job_id) noexcept;
  // Hold-Job (the job waits until released) and Release-Job. A job the
  // printer has started cannot be held.
  SpoolerAnswer HoldJob(int job_id);
  SpoolerAnswer ReleaseJob(int job_id);

 private:
  // The queue's unfinished jobs before `job_id` (the spooler prints in
  // order of arrival); -1 when it does not say.
  int JobsAhead(int job_id);
  // Finds the destination and the options lpoptions gives it.
  SpoolerAnswer FindDestination();
  // Asks the queue at `uri` whether it takes raw print data (`raw`);
  // `depth` bounds the classes within classes that are followed. The
  // queue's default paper goes to `media` when it is given. Fails only
  // when the spooler does not answer.
  SpoolerAnswer AskRawData(const std::string& uri, int depth, bool& raw, std::string* media);
  // The answer to `request`, or how it failed (`otherwise` when the
  // spooler answered with success and nothing else).
  SpoolerAnswer Ask(IppMessage request, const std::string& resource, IppMessage& response,
                    SpoolerAnswer otherwise = SpoolerAnswer::kConnectionLost);

  std::string wanted_;  // the name asked for; empty for the default
  BoundedHttp http_;
  std::string name_;
  std::string uri_;
  std::string media_;
  bool raw_ = false;
  JobOptions destination_options_;  // the destination's options, lpoptions included
  OurJobs our_jobs_;
};

}  // namespace korvex
