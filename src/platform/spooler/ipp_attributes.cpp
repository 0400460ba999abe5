// IPP helpers both clients share: attributes read from answers, printer and job requests.
#include "platform/spooler/ipp_attributes.h"

#include <cups/cups.h>

#include <string_view>

namespace korvex {

// The attributes PrinterFactsOf reads. Passing them to AskFor keeps a Get-Printer-Attributes
// answer down to these four.
const std::vector<const char*> kPrinterFactNames = {
    "printer-state", "printer-state-reasons", "printer-is-accepting-jobs", "printer-state-message"};

int NumberOf(ipp_t* ipp, const char* name, int otherwise) {
  // IPP_TAG_ZERO matches the name whatever its value tag, and only the first value is read.
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return attribute != nullptr ? ippGetInteger(attribute, 0) : otherwise;
}

std::vector<std::string> StringsOf(ipp_t* ipp, const char* name) {
  std::vector<std::string> values;
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  // A missing attribute counts as zero values, so the result is an empty vector rather than an
  // error.
  const int count = attribute != nullptr ? ippGetCount(attribute) : 0;
  for (int i = 0; i < count; ++i) {
    const char* value = ippGetString(attribute, i, nullptr);
    // Values that ippGetString gives as null are skipped, so the result may hold fewer entries
    // than the count.
    if (value != nullptr) values.emplace_back(value);
  }
  return values;
}

std::vector<std::string> TextsOf(ipp_t* ipp, const char* name) {
  std::vector<std::string> texts = StringsOf(ipp, name);
  // Every "none" is removed. For example, {"none"} becomes {} and {"none", "toner-low"} becomes
  // {"toner-low"}.
  std::erase(texts, "none");
  return texts;
}

std::string TextOf(ipp_t* ipp, const char* name) {
  const std::vector<std::string> texts = TextsOf(ipp, name);
  return texts.empty() ? std::string() : texts.front();
}

SpoolerPrinterFacts PrinterFactsOf(ipp_t* ipp) {
  SpoolerPrinterFacts facts;
  // A missing printer-state reads as idle.
  facts.state = static_cast<SpoolerPrinterState>(
      NumberOf(ipp, "printer-state", static_cast<int>(SpoolerPrinterState::kIdle)));
  ipp_attribute_t* accepting = ippFindAttribute(ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  // Only an explicit false refuses jobs; a missing or non-boolean attribute counts as accepting.
  facts.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
  facts.reasons = TextsOf(ipp, "printer-state-reasons");
  facts.message = TextOf(ipp, "printer-state-message");
  return facts;
}

SpoolerJobFacts JobFactsOf(ipp_t* ipp) {
  SpoolerJobFacts facts;
  facts.state = static_cast<SpoolerJobState>(
      NumberOf(ipp, "job-state", static_cast<int>(SpoolerJobState::kPending)));
  facts.reasons = TextsOf(ipp, "job-state-reasons");
  facts.impressions = NumberOf(ipp, "job-impressions-completed", 0);
  return facts;
}

void AskFor(ipp_t* request, const std::vector<const char*>& names) {
  // The vector's buffer is handed over as the value array, with its size as the count.
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(names.size()), nullptr, names.data());
}

IppMessage PrinterRequest(ipp_op_t operation, const std::string& uri) {
  IppMessage request(ippNewRequest(operation));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

IppMessage JobRequest(ipp_op_t operation, const std::string& uri, int job_id) {
  IppMessage request = PrinterRequest(operation, uri);
  ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  return request;
}

bool OurJobs::Has(int job_id, ipp_t* answer) const {
  const auto kept = uuids_.find(job_id);
  if (kept == uuids_.end()) return false;
  const std::string uuid = TextOf(answer, "job-uuid");
  // A uuid that is unknown on either side does not disqualify the job. For example, kept "" with
  // answer "u1" is ours, while kept "u1" with answer "u2" is not.
  return uuid.empty() || kept->second.empty() || uuid == kept->second;
}

SpoolerAnswer CancelOurJob(const OurJobs& ours, const std::string& uri, int job_id,
                           const IppAsk& ask) {
  // With no job number there is nothing to cancel, so this reports success.
  if (job_id <= 0) return SpoolerAnswer::kOk;
  IppMessage request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, uri, job_id);
  AskFor(request.get(), {"job-uuid", "job-state"});
  IppMessage job;
  const SpoolerAnswer looked = ask(std::move(request), job);
  // A job the printer no longer knows cannot print, so it counts as cancelled.
  if (looked == SpoolerAnswer::kNotFound) return SpoolerAnswer::kOk;
  if (looked != SpoolerAnswer::kOk) return looked;
  // A job number reused for another's job is left alone but still reported as kOk.
  if (!ours.Has(job_id, job.get())) return SpoolerAnswer::kOk;
  IppMessage response;
  const SpoolerAnswer answer = ask(JobRequest(IPP_OP_CANCEL_JOB, uri, job_id), response);
  // When Cancel-Job answers not found or another error, the job is counted as cancelled. Only the
  // remaining answers, such as an unreachable link, are passed back.
  if (answer == SpoolerAnswer::kNotFound || answer == SpoolerAnswer::kOtherError) {
    return SpoolerAnswer::kOk;
  }
  return answer;
}

}  // namespace korvex
