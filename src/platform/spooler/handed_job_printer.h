// The job flow shared by destinations that hand their job over: release, watch, abort, cancel.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wait.h"
#include "platform/pdf/spool_document.h"
#include "platform/printer.h"
#include "platform/spooler/job_watch.h"

namespace korvex {

// A printer destination whose job goes whole to a spooler queue or a
// network printer at release and is watched there until it has printed.
// The destination says how its job's first step looks at the printer
// (Open), how the job is sent (Send) and what a printed job leaves for
// the summary (Finished); the rest is the same for each:
// - a fault is raised with the job kept, so a retry goes on watching it;
//   a job the printer lost or ended unprinted is sent again;
// - a job given up (abort, or closed before it has printed) is cancelled,
//   a printer that cannot be reached tried again until the timeout has
//   passed, and a job that could not be cancelled named in ClosingNotes.
class HandedJobPrinter : public PrinterDevice {
 public:
  using WaitHook = std::function<void()>;

  HandedJobPrinter(const HandedJobPrinter&) = delete;
  HandedJobPrinter& operator=(const HandedJobPrinter&) = delete;

  void Write(std::string_view bytes) override;
  void Release() override;
  void Close() noexcept override;
  // The user aborted the job: before release nothing is sent; once sent,
  // the job is cancelled and the watch ends. May be called from the wait
  // hook.
  bool Abort() noexcept override;
  // Names the next job ("KORVEX manual").
  void NameJob(std::string_view title) override { title_ = title; }
  void TitleDocument(std::string_view title) override { document_title_ = title; }
  void SetWaitHook(WaitHook hook) override { watch_.SetWaitHook(std::move(hook)); }
  std::optional<HandedJob> HandedJobState() const override;
  JobPause HoldJob() override { return watch_.Hold(job_id_); }
  void ResumeJob() override { watch_.Resume(job_id_); }
  std::vector<std::string> ClosingNotes() const override { return closing_notes_; }
  // The job being watched, 0 when none.
  int job_id() const { return job_id_; }

  // How often the job and the printer are looked at.
  static constexpr std::chrono::milliseconds kWatchInterval = JobWatch::kInterval;

 protected:
  // `link` is the way to whatever holds the job; it is not used before the
  // first job.
  HandedJobPrinter(JobLink& link, std::chrono::milliseconds timeout, Clock& clock)
      : link_(link), timeout_(timeout), clock_(clock), watch_(link, clock) {}
  ~HandedJobPrinter() override = default;

  // The job's first step: checks the printer and makes document_.
  virtual void Open() = 0;
  // Creates the job and sends document_ whole; sets job_id_.
  virtual void Send() = 0;
  // What a printed job leaves for the summary.
  virtual void Finished() = 0;
  // The job as the note of one that could not be cancelled names it.
  virtual std::string JobName(int job_id) const = 0;

  // Drops the document and cancels a job left behind on the way.
  void Discard() noexcept;
  // Cancels our job `job_id` that is being given up (CancelGivenUp); a job
  // left uncancelled gets a closing note.
  void CancelGivenUp(int job_id) noexcept;

  JobLink& link_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  JobWatch watch_;
  std::string title_ = "KORVEX";
  std::string document_title_;
  std::unique_ptr<SpoolDocument> document_;
  int job_id_ = 0;  // our job, once created
  int pages_ = 0;   // form feeds in the job's document: its pages
  int orphan_ = 0;  // a job lost on the way, cancelled before a resend
  std::vector<std::string> closing_notes_;
};

}  // namespace korvex
