// Requests to the print spooler through libcups: the destination, its
// printer, Create-Job, Send-Document, the job's state and Cancel-Job.
#include "platform/spooler/spooler_queue.h"

#include <cups/cups.h>
#include <stdlib.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/spooler/ipp_attributes.h"

namespace korvex {
namespace {

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

// The spooler's own address for the queue or class `name`.
std::string QueueUri(const std::string& name) {
  std::array<char, HTTP_MAX_URI> built{};
  httpAssembleURIf(HTTP_URI_CODING_ALL, built.data(), static_cast<int>(built.size()), "ipp",
                   nullptr, "localhost", ippPort(), "/printers/%s", name.c_str());
  return built.data();
}

// Classes within classes are followed this deep.
constexpr int kClassDepth = 4;

}  // namespace

SpoolerQueue::SpoolerQueue(std::string name, std::chrono::milliseconds timeout, Clock& clock,
                           PasswordAsker* login)
    : wanted_(std::move(name)), http_(HttpEndpoint{}, timeout, clock, login) {
  // Set once, as the destination is made at start-up before any helper
  // thread runs: changing the environment while another thread reads it
  // (a host-name lookup does) is not safe.
  if (!wanted_.empty()) ::setenv("LPDEST", wanted_.c_str(), 1);
}

SpoolerAnswer SpoolerQueue::Ask(IppMessage request, const std::string& resource,
                                IppMessage& response, SpoolerAnswer otherwise) {
  response = http_.Request(std::move(request), resource);
  const SpoolerAnswer answer = http_.LastAnswer();
  if (answer == SpoolerAnswer::kOk && !response) return otherwise;
  return answer;
}

SpoolerAnswer SpoolerQueue::Open() {
  if (const SpoolerAnswer answer = FindDestination(); answer != SpoolerAnswer::kOk) {
    if (answer == SpoolerAnswer::kConnectionLost || answer == SpoolerAnswer::kUnreachable) {
      Disconnect();
      return http_.timed_out() ? SpoolerAnswer::kConnectionLost : SpoolerAnswer::kUnreachable;
    }
    return SpoolerAnswer::kNotFound;
  }
  media_.clear();
  if (const SpoolerAnswer answer = AskRawData(uri_, kClassDepth, raw_, &media_);
      answer != SpoolerAnswer::kOk) {
    Disconnect();
    return http_.timed_out() ? SpoolerAnswer::kConnectionLost : SpoolerAnswer::kUnreachable;
  }
  return SpoolerAnswer::kOk;
}

// A named destination is looked up as the user's default (LPDEST), which
// it is for this run (set when the queue is made): libcups applies lpoptions to a destination only
// through its lookup by name, and that lookup, given a name, searches the
// network on connections of its own without bound when the spooler does
// not answer at once; asked for the default, it asks only the connection
// it is given.
SpoolerAnswer SpoolerQueue::FindDestination() {
  Dest dest;
  http_.Exchange([&](http_t* http) { dest.reset(cupsGetNamedDest(http, nullptr, nullptr)); });
  if (!dest) {
    const SpoolerAnswer answer = http_.LastAnswer();
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kNotFound : answer;
  }
  name_ = dest->name;
  destination_options_.clear();
  for (int i = 0; i < dest->num_options; ++i) {
    destination_options_.emplace_back(dest->options[i].name, dest->options[i].value);
  }
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  uri_ = uri != nullptr ? uri : QueueUri(name_);
  return SpoolerAnswer::kOk;
}

SpoolerAnswer SpoolerQueue::AskRawData(const std::string& uri, int depth, bool& raw,
                                       std::string* media) {
  raw = false;
  IppMessage request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri);
  AskFor(request.get(), {"printer-type", "document-format-supported", "document-format-preferred",
                         "member-names", "media-default"});
  IppMessage response;
  const SpoolerAnswer answer = Ask(std::move(request), "/", response);
  if (answer == SpoolerAnswer::kConnectionLost || answer == SpoolerAnswer::kUnreachable) {
    return answer;
  }
  // A queue that cannot say what it takes is sent PDF.
  if (answer != SpoolerAnswer::kOk) return SpoolerAnswer::kOk;
  if (media != nullptr) {
    const std::vector<std::string> media_default = StringsOf(response.get(), "media-default");
    if (!media_default.empty()) *media = media_default.front();
  }
  const bool is_class = (NumberOf(response.get(), "printer-type", 0) & kPrinterTypeClass) != 0;
  if (!is_class) {
    QueueFormats formats;
    formats.supported = StringsOf(response.get(), "document-format-supported");
    const std::vector<std::string> preferred =
        StringsOf(response.get(), "document-format-preferred");
    if (!preferred.empty()) formats.preferred = preferred.front();
    raw = PrinterTakesRawData(formats);
    return SpoolerAnswer::kOk;
  }
  if (depth == 0) return SpoolerAnswer::kOk;
  std::vector<bool> members_raw;
  for (const std::string& member : StringsOf(response.get(), "member-names")) {
    bool member_raw = false;
    if (const SpoolerAnswer member_answer =
            AskRawData(QueueUri(member), depth - 1, member_raw, nullptr);
        member_answer != SpoolerAnswer::kOk) {
      return member_answer;
    }
    members_raw.push_back(member_raw);
  }
  raw = ClassTakesRawData(members_raw);
  return SpoolerAnswer::kOk;
}

SpoolerAnswer SpoolerQueue::ReadPrinter(SpoolerPrinterFacts& facts) {
  IppMessage request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri_);
  AskFor(request.get(), kPrinterFactNames);
  IppMessage response;
  if (const SpoolerAnswer answer = Ask(std::move(request), "/", response);
      answer != SpoolerAnswer::kOk) {
    return answer;
  }
  facts = PrinterFactsOf(response.get());
  return SpoolerAnswer::kOk;
}

// Create-Job as lp makes it: the options go with the request as operation,
// job and subscription attributes.
SpoolerAnswer SpoolerQueue::CreateJob(std::string_view title, const JobOptions& options,
                                      int& job_id) {
  IppMessage request = PrinterRequest(IPP_OP_CREATE_JOB, uri_);
  const std::string text(title);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, text.c_str());
  cups_option_t* list = nullptr;
  int count = 0;
  for (const auto& [name, value] : OptionsOver(destination_options_, options)) {
    count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
  }
  for (const ipp_tag_t group : {IPP_TAG_OPERATION, IPP_TAG_JOB, IPP_TAG_SUBSCRIPTION}) {
    cupsEncodeOptions2(request.get(), count, list, group);
  }
  cupsFreeOptions(count, list);
  IppMessage response;
  if (const SpoolerAnswer answer =
          Ask(std::move(request), "/", response, SpoolerAnswer::kOtherError);
      answer != SpoolerAnswer::kOk) {
    return answer;
  }
  job_id = NumberOf(response.get(), "job-id", 0);
  if (job_id <= 0) return SpoolerAnswer::kOtherError;
  // The spooler's answer to Create-Job may not name the uuid: it is asked.
  std::string uuid = TextOf(response.get(), "job-uuid");
  if (uuid.empty()) {
    IppMessage job_request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, uri_, job_id);
    AskFor(job_request.get(), {"job-uuid"});
    IppMessage job;
    // A job whose uuid cannot be learnt has no document yet: the spooler
    // ends such a job by itself after a while.
    if (const SpoolerAnswer answer = Ask(std::move(job_request), "/jobs/", job);
        answer != SpoolerAnswer::kOk) {
      return answer;
    }
    uuid = TextOf(job.get(), "job-uuid");
  }
  our_jobs_.Keep(job_id, std::move(uuid));
  return SpoolerAnswer::kOk;
}

SpoolerAnswer SpoolerQueue::SendDocument(int job_id, const SpoolDocument& document) {
  IppMessage request = JobRequest(IPP_OP_SEND_DOCUMENT, uri_, job_id);
  const std::string format(document.format());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               format.c_str());
  ippAddBoolean(request.get(), IPP_TAG_OPERATION, "last-document", 1);
  const IppMessage response = http_.RequestWithDocument(std::move(request), "/jobs/", document);
  const SpoolerAnswer answer = http_.LastAnswer();
  if (answer == SpoolerAnswer::kOk && !response) return SpoolerAnswer::kConnectionLost;
  return answer;
}

SpoolerAnswer SpoolerQueue::ReadJob(int job_id, SpoolerJobFacts& facts) {
  IppMessage request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, uri_, job_id);
  AskFor(request.get(),
         {"job-state", "job-state-reasons", "job-impressions-completed", "job-uuid"});
  IppMessage response;
  if (const SpoolerAnswer answer = Ask(std::move(request), "/jobs/", response);
      answer != SpoolerAnswer::kOk) {
    return answer;
  }
  if (!our_jobs_.Has(job_id, response.get())) return SpoolerAnswer::kNotFound;
  facts = JobFactsOf(response.get());
  if (facts.state == SpoolerJobState::kPending) facts.jobs_ahead = JobsAhead(job_id);
  return SpoolerAnswer::kOk;
}

int SpoolerQueue::JobsAhead(int job_id) {
  IppMessage request = PrinterRequest(IPP_OP_GET_JOBS, uri_);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
               "not-completed");
  AskFor(request.get(), {"job-id"});
  IppMessage response;
  if (Ask(std::move(request), "/", response) != SpoolerAnswer::kOk) return -1;
  int ahead = 0;
  for (ipp_attribute_t* attribute = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
       attribute != nullptr;
       attribute = ippFindNextAttribute(response.get(), "job-id", IPP_TAG_INTEGER)) {
    if (ippGetInteger(attribute, 0) < job_id) ++ahead;
  }
  return ahead;
}

SpoolerAnswer SpoolerQueue::HoldJob(int job_id) {
  IppMessage response;
  return Ask(JobRequest(IPP_OP_HOLD_JOB, uri_, job_id), "/jobs/", response, SpoolerAnswer::kOk);
}

SpoolerAnswer SpoolerQueue::ReleaseJob(int job_id) {
  IppMessage response;
  return Ask(JobRequest(IPP_OP_RELEASE_JOB, uri_, job_id), "/jobs/", response, SpoolerAnswer::kOk);
}

SpoolerAnswer SpoolerQueue::CancelJob(int job_id) noexcept {
  const BoundedHttp::Quiet quiet(http_);
  return CancelOurJob(our_jobs_, uri_, job_id, [this](IppMessage request, IppMessage& response) {
    return Ask(std::move(request), "/jobs/", response);
  });
}

}  // namespace korvex
