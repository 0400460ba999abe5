// How what the print spooler reports of a queue, a printer and a job becomes
// an error number: the one table for the spooler destination.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

// How the spooler's conditions become error numbers. The manual page
// (man/korvex.1, PRINTER ERRORS) gives the same table to the user; a test
// holds the reason keywords of the two together.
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
  std::string message;               // printer-state-message ("Paper jam in tray 2")
  friend bool operator==(const SpoolerPrinterFacts&, const SpoolerPrinterFacts&) = default;
};

// What the spooler says of our job.
struct SpoolerJobFacts {
  SpoolerJobState state = SpoolerJobState::kPending;
  std::vector<std::string> reasons;  // job-state-reasons
  int impressions = 0;               // job-impressions-completed
  int jobs_ahead = -1;               // number-of-intervening-jobs; -1 when not told
  friend bool operator==(const SpoolerJobFacts&, const SpoolerJobFacts&) = default;
};

// How a request to the spooler ended.
enum class SpoolerAnswer {
  kOk,
  kUnreachable,     // no spooler answers at the address
  kNotFound,        // no such destination or job
  kNotAccepting,    // the queue is not accepting jobs
  kConnectionLost,  // the connection broke during the request
  kLoginRefused,    // the server wants a login the user did not give
  kOtherError,      // any other failed answer
};

// A reason keyword (without its ending) and the error number it stands
// for; 0: no fault.
struct ReasonFault {
  std::string_view keyword;
  int number;
};
// The reasons the spooler's printers give that have a meaning here. Any
// other reason that ends in "-error" is a device fault; the rest are none.
std::span<const ReasonFault> ReasonFaults();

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

// The printer's reasons that are about the printer rather than the queue:
// those a back end reports, which may be left over from an earlier job.
std::vector<std::string> PrinterReasons(const SpoolerPrinterFacts& printer);

// What the spooler says of a failure, for the run's last line: its
// printer-state-message, else the reasons that are faults, quoted; "" when
// it says nothing.
std::string FailureDetail(const SpoolerPrinterFacts& printer);
// What a failed request means, in words ("no spooler answers").
std::string_view AnswerDetail(SpoolerAnswer answer);

}  // namespace korvex
