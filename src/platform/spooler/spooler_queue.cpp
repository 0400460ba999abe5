// Requests to the print spooler through libcups: the destination, its
// printer, Create-Job, Send-Document, the job's state and Cancel-Job.
#include "platform/spooler/spooler_queue.h"

#include <cups/cups.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace korvex {
namespace {

// Send-Document goes out in chunks of this size.
constexpr std::size_t kChunk = 64 * 1024;

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

struct DestInfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

int NumberOf(ipp_t* ipp, const char* name, int otherwise) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return attribute != nullptr ? ippGetInteger(attribute, 0) : otherwise;
}

// Every keyword of a reasons attribute, "none" left out.
std::vector<std::string> KeywordsOf(ipp_t* ipp, const char* name) {
  std::vector<std::string> keywords;
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_KEYWORD);
  const int count = attribute != nullptr ? ippGetCount(attribute) : 0;
  for (int i = 0; i < count; ++i) {
    const char* keyword = ippGetString(attribute, i, nullptr);
    if (keyword != nullptr && std::string_view(keyword) != "none") keywords.emplace_back(keyword);
  }
  return keywords;
}

void AskFor(ipp_t* request, const std::vector<const char*>& names) {
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(names.size()), nullptr, names.data());
}

// Every string value of an attribute, in order.
std::vector<std::string> StringsOf(ipp_t* ipp, const char* name) {
  std::vector<std::string> values;
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  const int count = attribute != nullptr ? ippGetCount(attribute) : 0;
  for (int i = 0; i < count; ++i) {
    const char* value = ippGetString(attribute, i, nullptr);
    if (value != nullptr) values.emplace_back(value);
  }
  return values;
}

// The spooler's own address for the queue or class `name`.
std::string QueueUri(const std::string& name) {
  std::array<char, HTTP_MAX_URI> built{};
  httpAssembleURIf(HTTP_URI_CODING_ALL, built.data(), static_cast<int>(built.size()), "ipp",
                   nullptr, "localhost", ippPort(), "/printers/%s", name.c_str());
  return built.data();
}

// Classes within classes are followed this deep.
constexpr int kClassDepth = 4;

Ipp PrinterRequest(ipp_op_t operation, const std::string& uri) {
  Ipp request(ippNewRequest(operation));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

}  // namespace

SpoolerQueue::SpoolerQueue(std::string name, std::chrono::milliseconds timeout)
    : wanted_(std::move(name)), timeout_(timeout) {}

SpoolerQueue::~SpoolerQueue() { Disconnect(); }

void SpoolerQueue::Disconnect() noexcept {
  if (http_ != nullptr) httpClose(http_);
  http_ = nullptr;
}

SpoolerAnswer SpoolerQueue::Connect() {
  if (http_ != nullptr) return SpoolerAnswer::kOk;
  // The spooler named by CUPS_SERVER or client.conf, not the address the
  // printer advertises (which cupsConnectDest would use).
  const int milliseconds = static_cast<int>(timeout_.count());
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       milliseconds, nullptr);
  if (http_ == nullptr) return SpoolerAnswer::kUnreachable;
  httpSetTimeout(http_, std::chrono::duration<double>(timeout_).count(), nullptr, nullptr);
  return SpoolerAnswer::kOk;
}

SpoolerAnswer SpoolerQueue::Open() {
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  // "QUEUE/INSTANCE" names an instance that lpoptions defines.
  const std::size_t slash = wanted_.find('/');
  const std::string queue = wanted_.substr(0, slash);
  const std::string instance = slash == std::string::npos ? "" : wanted_.substr(slash + 1);
  Dest dest(cupsGetNamedDest(http_, queue.empty() ? nullptr : queue.c_str(),
                             instance.empty() ? nullptr : instance.c_str()));
  if (!dest) {
    const SpoolerAnswer answer = LastAnswer();
    if (answer == SpoolerAnswer::kConnectionLost || answer == SpoolerAnswer::kUnreachable) {
      Disconnect();
      return SpoolerAnswer::kUnreachable;
    }
    return SpoolerAnswer::kNotFound;
  }
  name_ = dest->name;
  destination_options_.clear();
  for (int i = 0; i < dest->num_options; ++i) {
    destination_options_.emplace_back(dest->options[i].name, dest->options[i].value);
  }
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  uri_ = uri != nullptr ? uri : QueueUri(name_);
  raw_ = TakesRawData(uri_, kClassDepth);
  // The queue's own default paper; cupsGetDestMediaDefault gives a
  // borderless size of another paper for some queues.
  media_.clear();
  const std::unique_ptr<cups_dinfo_t, DestInfoDeleter> info(cupsCopyDestInfo(http_, dest.get()));
  if (info) {
    ipp_attribute_t* media = cupsFindDestDefault(http_, dest.get(), info.get(), "media");
    const char* text = media != nullptr ? ippGetString(media, 0, nullptr) : nullptr;
    if (text != nullptr) media_ = text;
  }
  return SpoolerAnswer::kOk;
}

bool SpoolerQueue::TakesRawData(const std::string& uri, int depth) {
  Ipp request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri);
  AskFor(request.get(), {"printer-type", "document-format-supported", "document-format-preferred",
                         "member-names"});
  const Ipp response(cupsDoRequest(http_, request.release(), "/"));
  if (!response || LastAnswer() != SpoolerAnswer::kOk) return false;
  const bool is_class = (NumberOf(response.get(), "printer-type", 0) & kPrinterTypeClass) != 0;
  if (!is_class) {
    QueueFormats formats;
    formats.supported = StringsOf(response.get(), "document-format-supported");
    const std::vector<std::string> preferred =
        StringsOf(response.get(), "document-format-preferred");
    if (!preferred.empty()) formats.preferred = preferred.front();
    return PrinterTakesRawData(formats);
  }
  if (depth == 0) return false;
  std::vector<bool> members_raw;
  for (const std::string& member : StringsOf(response.get(), "member-names")) {
    members_raw.push_back(TakesRawData(QueueUri(member), depth - 1));
  }
  return ClassTakesRawData(members_raw);
}

SpoolerAnswer SpoolerQueue::LastAnswer() const {
  switch (cupsLastError()) {
    case IPP_STATUS_OK:
    case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
    case IPP_STATUS_OK_CONFLICTING:
      return SpoolerAnswer::kOk;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return SpoolerAnswer::kNotFound;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return SpoolerAnswer::kNotAccepting;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return SpoolerAnswer::kConnectionLost;
    case IPP_STATUS_ERROR_INTERNAL:
      // libcups's status for a request that got no answer at all.
      if (http_ == nullptr || httpError(http_) != 0 || httpGetState(http_) == HTTP_STATE_ERROR) {
        return SpoolerAnswer::kConnectionLost;
      }
      return SpoolerAnswer::kOtherError;
    default:
      return SpoolerAnswer::kOtherError;
  }
}

SpoolerAnswer SpoolerQueue::ReadPrinter(SpoolerPrinterFacts& facts) {
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  Ipp request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri_);
  AskFor(request.get(), {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"});
  const Ipp response(cupsDoRequest(http_, request.release(), "/"));
  if (const SpoolerAnswer answer = LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kConnectionLost : answer;
  }
  facts.state = static_cast<SpoolerPrinterState>(
      NumberOf(response.get(), "printer-state", static_cast<int>(SpoolerPrinterState::kIdle)));
  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  facts.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
  facts.reasons = KeywordsOf(response.get(), "printer-state-reasons");
  return SpoolerAnswer::kOk;
}

SpoolerAnswer SpoolerQueue::CreateJob(std::string_view title, const JobOptions& options,
                                      int& job_id) {
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  const std::string text(title);
  cups_option_t* list = nullptr;
  int count = 0;
  for (const auto& [name, value] : OptionsOver(destination_options_, options)) {
    count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
  }
  job_id = cupsCreateJob(http_, name_.c_str(), text.c_str(), count, list);
  cupsFreeOptions(count, list);
  if (job_id > 0) return SpoolerAnswer::kOk;
  const SpoolerAnswer answer = LastAnswer();
  return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kOtherError : answer;
}

SpoolerAnswer SpoolerQueue::SendDocument(int job_id, const SpoolDocument& document) {
  if (http_ == nullptr) return SpoolerAnswer::kConnectionLost;
  const std::string format(document.format());
  if (cupsStartDocument(http_, name_.c_str(), job_id, nullptr, format.c_str(), 1) !=
      HTTP_STATUS_CONTINUE) {
    return SpoolerAnswer::kConnectionLost;
  }
  std::vector<char> chunk(kChunk);
  std::int64_t offset = 0;
  while (offset < document.size()) {
    const ssize_t got = ::pread(document.descriptor(), chunk.data(), chunk.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      cupsFinishDocument(http_, name_.c_str());
      return SpoolerAnswer::kOtherError;
    }
    if (cupsWriteRequestData(http_, chunk.data(), static_cast<std::size_t>(got)) !=
        HTTP_STATUS_CONTINUE) {
      return SpoolerAnswer::kConnectionLost;
    }
    offset += got;
  }
  cupsFinishDocument(http_, name_.c_str());
  return LastAnswer();
}

SpoolerAnswer SpoolerQueue::ReadJob(int job_id, SpoolerJobFacts& facts) {
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  Ipp request = PrinterRequest(IPP_OP_GET_JOB_ATTRIBUTES, uri_);
  ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  AskFor(request.get(), {"job-state", "job-state-reasons", "job-impressions-completed"});
  const Ipp response(cupsDoRequest(http_, request.release(), "/jobs/"));
  if (const SpoolerAnswer answer = LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kConnectionLost : answer;
  }
  facts.state = static_cast<SpoolerJobState>(
      NumberOf(response.get(), "job-state", static_cast<int>(SpoolerJobState::kPending)));
  facts.reasons = KeywordsOf(response.get(), "job-state-reasons");
  facts.impressions = NumberOf(response.get(), "job-impressions-completed", 0);
  return SpoolerAnswer::kOk;
}

void SpoolerQueue::CancelJob(int job_id) noexcept {
  if (job_id <= 0 || Connect() != SpoolerAnswer::kOk) return;
  cupsCancelJob2(http_, name_.c_str(), job_id, 0);
}

}  // namespace korvex
