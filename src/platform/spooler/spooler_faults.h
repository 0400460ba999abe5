// How what the print spooler reports of a queue, a printer and a job becomes
// an error number: the one table for the spooler destination.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvex {

// How the spooler's conditions become error numbers. README.md ("Printer
// errors") shows the same table.
//
// | condition                                                        | number                |
// |------------------------------------------------------------------|-----------------------|
// | no such destination; no spooler to reach; a queue that is not    |                       |
// | accepting jobs (also Create-Job's answer); cups-missing-filter,  |                       |
// | cups-insecure-filter                                             | 68 Device unavailable |
// | media-empty, media-needed                                        | 27 Out of paper       |
// | offline, paused, media-jam, door-open, cover-open,               |                       |
// | interlock-open, input-tray-missing, output-tray-missing,         |                       |
// | output-area-full, marker-supply-empty, toner-empty, other, any   |                       |
// | other "-error"; the printer stopped; our job processing-stopped; |                       |
// | our job held for resources-are-not-ready; the connection lost    |                       |
// | while the job is sent or watched                                 | 25 Device fault       |
// | nothing changes for the timeout (30 s or KORVEX_PRINTER_TIMEOUT):|                       |
// | queued behind other jobs, held, connecting-to-device, a hung     |                       |
// | back end                                                         | 24 Device timeout     |
// | our job aborted or cancelled by someone else; any other failed   |                       |
// | answer to Create-Job or to sending the document                  | 57 Device I/O error   |
//
// Reason keywords are compared without their "-report", "-warning" or
// "-error" ending (the spooler's own back ends report paper out as
// media-empty-warning). A printer's reasons count only while it is stopped
// or printing our job: a back end that was killed leaves its last reason on
// an idle printer. The spooler's own reasons (the filter ones) always
// count. Low supplies (toner-low, marker-supply-low) are no fault. When
// several reasons are faults, 68 comes before 27, and 27 before 25.

// The printer's state as the spooler gives it (printer-state).
enum class SpoolerPrinterState { kIdle = 3, kProcessing = 4, kStopped = 5 };
// A job's state (job-state).
enum class SpoolerJobState {
  kPending = 3,
  kHeld = 4,
  kProcessing = 5,
  kStopped = 6,
  kCanceled = 7,
  kAborted = 8,
  kCompleted = 9,
};

// What the spooler says of a queue and its printer.
struct SpoolerPrinterFacts {
  SpoolerPrinterState state = SpoolerPrinterState::kIdle;
  bool accepting = true;
  std::vector<std::string> reasons;  // printer-state-reasons, "none" left out
  friend bool operator==(const SpoolerPrinterFacts&, const SpoolerPrinterFacts&) = default;
};

// What the spooler says of our job.
struct SpoolerJobFacts {
  SpoolerJobState state = SpoolerJobState::kPending;
  std::vector<std::string> reasons;  // job-state-reasons
  int impressions = 0;               // job-impressions-completed
  friend bool operator==(const SpoolerJobFacts&, const SpoolerJobFacts&) = default;
};

// How a request to the spooler ended.
enum class SpoolerAnswer {
  kOk,
  kUnreachable,     // no spooler answers at the address
  kNotFound,        // no such destination or job
  kNotAccepting,    // the queue is not accepting jobs
  kConnectionLost,  // the connection broke during the request
  kOtherError,      // any other failed answer
};

// A reason keyword without its "-report", "-warning" or "-error" ending.
std::string_view ReasonKeyword(std::string_view reason);

// The error number one printer-state-reason stands for, 0 for none.
int ReasonFailure(std::string_view reason);

// The error number a failed request gives, 0 for kOk.
int AnswerFailure(SpoolerAnswer answer);

// The queue as the job finds it at its first step, before anything is
// printed: 0 when the job may go on.
int QueueCheckFailure(const SpoolerPrinterFacts& printer);

// What the job's watch makes of one look at the job and the printer.
struct JobVerdict {
  bool done = false;  // the job has printed
  int failure = 0;    // an error number; 0 while the job goes on
  // The job is over without having printed (aborted, cancelled): a retry
  // must send the document again.
  bool lost = false;
};
JobVerdict JudgeJob(const SpoolerJobFacts& job, const SpoolerPrinterFacts& printer);

}  // namespace korvex
