// The spooler's reasons, answers and job states mapped to error numbers.
#include "platform/spooler/spooler_faults.h"

#include <algorithm>
#include <array>

#include "platform/error_numbers.h"
#include "platform/text.h"

namespace korvex {
namespace {

// The endings ReasonKeyword strips, tried in this order; it strips at most one of them from a
// reason.
constexpr std::array<std::string_view, 3> kSeverityEndings = {"-report", "-warning", "-error"};

// Matched against the keyword once its ending is gone, so "media-empty-warning" counts as out of
// paper. The entries for 0 also keep the "-error" fallback in ReasonFailure away from these
// keywords: "toner-low-error" still gives 0.
constexpr std::array<ReasonFault, 18> kReasonFaults = {{
    {"cups-missing-filter", kDeviceUnavailable},
    {"cups-insecure-filter", kDeviceUnavailable},
    {"media-empty", kOutOfPaper},
    {"media-needed", kOutOfPaper},
    {"offline", kDeviceFault},
    {"paused", kDeviceFault},
    {"media-jam", kDeviceFault},
    {"door-open", kDeviceFault},
    {"cover-open", kDeviceFault},
    {"interlock-open", kDeviceFault},
    {"input-tray-missing", kDeviceFault},
    {"output-tray-missing", kDeviceFault},
    {"output-area-full", kDeviceFault},
    {"marker-supply-empty", kDeviceFault},
    {"toner-empty", kDeviceFault},
    {"other", kDeviceFault},
    // Low supplies are reported, but the printer goes on printing.
    {"toner-low", 0},
    {"marker-supply-low", 0},
}};

// The spooler's own reasons, which say the queue cannot print at all,
// whatever the printer is doing.
bool IsQueueReason(std::string_view reason) { return ReasonFailure(reason) == kDeviceUnavailable; }

// Higher is more telling: 68 before 27 before 25.
int Rank(int number) {
  // Any other number ranks 0, including 0 itself, so it never wins in WorstFailure.
  switch (number) {
    case kDeviceUnavailable:
      return 3;
    case kOutOfPaper:
      return 2;
    case kDeviceFault:
      return 1;
    default:
      return 0;
  }
}

// Ranks every counted reason and keeps the highest; on a tie the earlier reason stays, because the
// comparison is strict. For ["paused", "media-empty-warning"], paused gives a device fault (rank
// 1) and then media-empty an out of paper (rank 2), which is returned. An empty list, or one with
// no faults, gives 0. With queue_reasons_only set, only the reasons that map to kDeviceUnavailable
// are looked at.
int WorstFailure(const std::vector<std::string>& reasons, bool queue_reasons_only) {
  int worst = 0;
  for (const std::string& reason : reasons) {
    if (queue_reasons_only && !IsQueueReason(reason)) continue;
    const int number = ReasonFailure(reason);
    if (Rank(number) > Rank(worst)) worst = number;
  }
  return worst;
}

// Compares keywords without their endings, so "resources-are-not-ready-report" matches
// "resources-are-not-ready".
bool Has(const std::vector<std::string>& reasons, std::string_view keyword) {
  return std::any_of(reasons.begin(), reasons.end(),
                     [&](const std::string& reason) { return ReasonKeyword(reason) == keyword; });
}

// A stopped printer is a fault in itself; its reasons may say which.
int StoppedPrinterFailure(const SpoolerPrinterFacts& printer) {
  // A device fault when none of the stopped printer's reasons is a fault.
  const int number = WorstFailure(printer.reasons, false);
  return number != 0 ? number : kDeviceFault;
}

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const ReasonFault> ReasonFaults() { return kReasonFaults; }

std::string_view ReasonKeyword(std::string_view reason) {
  for (const std::string_view ending : kSeverityEndings) {
    // The strict size test keeps a reason that is only "-error" from becoming an empty keyword.
    if (reason.size() > ending.size() && reason.ends_with(ending)) {
      return reason.substr(0, reason.size() - ending.size());
    }
  }
  return reason;
}

// The table is tried first, then the fallback. For example, "fuser-failure-error" is not in the
// table and gives a device fault, while "fuser-failure-warning" gives 0.
int ReasonFailure(std::string_view reason) {
  const std::string_view keyword = ReasonKeyword(reason);
  for (const auto& [known, number] : kReasonFaults) {
    if (known == keyword) return number;
  }
  return reason.ends_with("-error") ? kDeviceFault : 0;
}

int AnswerFailure(SpoolerAnswer answer) {
  switch (answer) {
    case SpoolerAnswer::kOk:
      return 0;
    case SpoolerAnswer::kUnreachable:
    case SpoolerAnswer::kNotFound:
    case SpoolerAnswer::kNotAccepting:
    case SpoolerAnswer::kLoginRefused:
      return kDeviceUnavailable;
    case SpoolerAnswer::kConnectionLost:
      return kDeviceFault;
    case SpoolerAnswer::kOtherError:
      return kDeviceIoError;
  }
  // Reached only for a value outside the enumerators.
  return kDeviceIoError;
}

// Checks in order: a queue not accepting jobs, then the spooler's own reasons whatever the printer
// state, then a stopped printer. The printer's other reasons on an idle or busy printer are
// ignored here.
int QueueCheckFailure(const SpoolerPrinterFacts& printer) {
  if (!printer.accepting) return kDeviceUnavailable;
  if (const int number = WorstFailure(printer.reasons, true); number != 0) return number;
  if (printer.state == SpoolerPrinterState::kStopped) return StoppedPrinterFailure(printer);
  return 0;
}

JobVerdict JudgeJob(const SpoolerJobFacts& job, const SpoolerPrinterFacts& printer) {
  // A finished, cancelled, aborted or stopped job is judged by its state alone. A held job is a
  // fault only when its resources are not ready; otherwise it waits with no failure.
  switch (job.state) {
    case SpoolerJobState::kCompleted:
      return {.done = true};
    case SpoolerJobState::kCanceled:
    case SpoolerJobState::kAborted:
      return {.failure = kDeviceIoError, .lost = true};
    case SpoolerJobState::kStopped:
      return {.failure = StoppedPrinterFailure(printer)};
    case SpoolerJobState::kHeld:
      if (Has(job.reasons, "resources-are-not-ready")) return {.failure = kDeviceFault};
      return {};
    case SpoolerJobState::kPending:
    case SpoolerJobState::kProcessing:
      break;
  }
  // Only pending and processing jobs get here.
  if (const int number = WorstFailure(printer.reasons, true); number != 0) {
    return {.failure = number};
  }
  if (printer.state == SpoolerPrinterState::kStopped) {
    return {.failure = StoppedPrinterFailure(printer)};
  }
  // The printer's reasons are about our job only while it prints it.
  if (job.state == SpoolerJobState::kProcessing)
    return {.failure = WorstFailure(printer.reasons, false)};
  // A pending job on a printer that is not stopped and has no queue reasons just goes on waiting.
  return {};
}

std::vector<std::string> PrinterReasons(const SpoolerPrinterFacts& printer) {
  std::vector<std::string> reasons;
  // Keeps the reasons in their order, leaving out those IsQueueReason picks.
  for (const std::string& reason : printer.reasons) {
    if (!IsQueueReason(reason)) reasons.push_back(reason);
  }
  return reasons;
}

std::string FailureDetail(const SpoolerPrinterFacts& printer) {
  // The printer's message wins over its reasons.
  if (!printer.message.empty()) return "printer says " + Quoted(printer.message);
  std::string detail;
  for (const std::string& reason : printer.reasons) {
    // Reasons worth 0 are skipped. For ["toner-low", "media-jam"] the detail is "printer reports "
    // followed by media-jam quoted.
    if (ReasonFailure(reason) == 0) continue;
    detail += (detail.empty() ? "printer reports " : ", ") + Quoted(reason);
  }
  // A stopped printer with no faulty reason still gets a detail.
  if (detail.empty() && printer.state == SpoolerPrinterState::kStopped) return "printer stopped";
  return detail;
}

std::string_view AnswerDetail(SpoolerAnswer answer) {
  // Returns literals, so the view stays valid after the call.
  switch (answer) {
    case SpoolerAnswer::kOk:
      return "";
    case SpoolerAnswer::kUnreachable:
      return "no spooler answers";
    case SpoolerAnswer::kNotFound:
      return "no such queue or job";
    case SpoolerAnswer::kNotAccepting:
      return "the queue is not accepting jobs";
    case SpoolerAnswer::kConnectionLost:
      return "the connection broke";
    case SpoolerAnswer::kOtherError:
      return "the spooler refused the request";
    case SpoolerAnswer::kLoginRefused:
      return "the login was refused";
  }
  return "";
}

}  // namespace korvex
