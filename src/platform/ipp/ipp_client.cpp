// Requests to a network printer over IPP: its description and state,
// Create-Job, Send-Document, Print-Job, the job's state and Cancel-Job.
#include "platform/ipp/ipp_client.h"

#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <memory>

#include "platform/os/signals.h"

namespace korvex {
namespace {

// Documents go out in chunks of this size.
constexpr std::size_t kChunk = 64 * 1024;
// libcups's waits are cut into slices this long, between which the
// program's signals and the request's deadline are looked at.
constexpr double kSliceSeconds = 0.1;
constexpr std::chrono::milliseconds kConnectSlice{100};

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

int NumberOf(ipp_t* ipp, const char* name, int otherwise) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return attribute != nullptr ? ippGetInteger(attribute, 0) : otherwise;
}

// Every text value of an attribute, "none" left out.
std::vector<std::string> TextsOf(ipp_t* ipp, const char* name) {
  std::vector<std::string> texts;
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  const int count = attribute != nullptr ? ippGetCount(attribute) : 0;
  for (int i = 0; i < count; ++i) {
    const char* text = ippGetString(attribute, i, nullptr);
    if (text != nullptr && std::string_view(text) != "none") texts.emplace_back(text);
  }
  return texts;
}

std::string TextOf(ipp_t* ipp, const char* name) {
  const std::vector<std::string> texts = TextsOf(ipp, name);
  return texts.empty() ? std::string() : texts.front();
}

void AskFor(ipp_t* request, const std::vector<const char*>& names) {
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(names.size()), nullptr, names.data());
}

Ipp PrinterRequest(ipp_op_t operation, const std::string& uri) {
  Ipp request(ippNewRequest(operation));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

Ipp JobRequest(ipp_op_t operation, const std::string& uri, int job_id) {
  Ipp request = PrinterRequest(operation, uri);
  ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  return request;
}

// The resolutions a printer takes for raster, in dots per inch across.
std::vector<int> ResolutionsOf(ipp_t* ipp, const char* name) {
  std::vector<int> dpi;
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_RESOLUTION);
  const int count = attribute != nullptr ? ippGetCount(attribute) : 0;
  for (int i = 0; i < count; ++i) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attribute, i, &y, &units);
    if (x == y && units == IPP_RES_PER_INCH && x > 0) dpi.push_back(x);
    if (x == y && units == IPP_RES_PER_CM && x > 0) dpi.push_back(x * 254 / 100);
  }
  return dpi;
}

bool Supports(ipp_t* ipp, ipp_op_t operation) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, "operations-supported", IPP_TAG_ENUM);
  const int count = attribute != nullptr ? ippGetCount(attribute) : 0;
  for (int i = 0; i < count; ++i) {
    if (ippGetInteger(attribute, i) == operation) return true;
  }
  return false;
}

}  // namespace

bool NamesIppPrinter(std::string_view setting) {
  auto starts = [&](std::string_view prefix) {
    if (setting.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), setting.begin(), [](char a, char b) {
      return a == std::tolower(static_cast<unsigned char>(b));
    });
  };
  return starts("ipp://") || starts("ipps://");
}

std::optional<IppAddress> ParseIppAddress(std::string_view setting) {
  if (!NamesIppPrinter(setting)) return std::nullopt;
  const std::size_t colon = setting.find(':');
  std::string scheme(setting.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  IppAddress address;
  address.secure = scheme == "ipps";
  address.uri = scheme + std::string(setting.substr(colon));
  std::array<char, 32> separated_scheme{};
  std::array<char, 256> user{};
  std::array<char, 256> host{};
  std::array<char, 1024> resource{};
  int port = 0;
  if (httpSeparateURI(HTTP_URI_CODING_ALL, address.uri.c_str(), separated_scheme.data(),
                      separated_scheme.size(), user.data(), user.size(), host.data(), host.size(),
                      &port, resource.data(), resource.size()) < HTTP_URI_STATUS_OK ||
      host[0] == '\0') {
    return std::nullopt;
  }
  address.host = host.data();
  address.port = port > 0 ? port : ippPort();
  address.resource = resource[0] != '\0' ? resource.data() : "/";
  return address;
}

IppClient::IppClient(IppAddress address, std::chrono::milliseconds timeout, Clock& clock)
    : address_(std::move(address)), timeout_(timeout), clock_(clock) {}

IppClient::~IppClient() { Disconnect(); }

void IppClient::Disconnect() noexcept {
  if (http_ != nullptr) httpClose(http_);
  http_ = nullptr;
}

void IppClient::StartRequest() {
  deadline_ = clock_.Now() + std::chrono::nanoseconds(timeout_);
  timed_out_ = false;
  interrupted_ = false;
}

// Called by libcups each time a slice of its wait passed without a word
// from the printer: 1 waits on, 0 gives the request up.
int IppClient::KeepWaiting(http_t* /*http*/, void* self) {
  auto& client = *static_cast<IppClient*>(self);
  if (TerminationPending()) {
    client.interrupted_ = true;
    return 0;
  }
  if (client.clock_.Now() >= client.deadline_) {
    client.timed_out_ = true;
    return 0;
  }
  return 1;
}

void IppClient::ActOnSignals() {
  if (interrupted_ && !quiet_) ActOnPendingSignals();
}

// Connects in short attempts until the deadline, so that a termination
// signal is acted on at once. A printer that refuses at once is
// unreachable; one that lets the time run out did not answer.
SpoolerAnswer IppClient::Connect() {
  if (http_ != nullptr) return SpoolerAnswer::kOk;
  if (address_.host.empty()) return SpoolerAnswer::kUnreachable;
  const http_encryption_t encryption =
      address_.secure ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - clock_.Now());
    if (left.count() <= 0) {
      timed_out_ = true;
      return SpoolerAnswer::kUnreachable;
    }
    const auto slice = std::min(left, kConnectSlice);
    const auto start = clock_.Now();
    http_ = httpConnect2(address_.host.c_str(), address_.port, nullptr, AF_UNSPEC, encryption, 1,
                         static_cast<int>(slice.count()), nullptr);
    if (http_ != nullptr) break;
    if (TerminationPending()) {
      interrupted_ = true;
      ActOnSignals();
      return SpoolerAnswer::kUnreachable;
    }
    // Refused well within the slice: nothing listens there.
    if (clock_.Now() - start < std::chrono::nanoseconds(slice) / 2) {
      return SpoolerAnswer::kUnreachable;
    }
  }
  httpSetTimeout(http_, kSliceSeconds, &IppClient::KeepWaiting, this);
  return SpoolerAnswer::kOk;
}

SpoolerAnswer IppClient::LastAnswer() const {
  if (timed_out_ || interrupted_) return SpoolerAnswer::kConnectionLost;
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
      if (http_ == nullptr || httpError(http_) != 0 || httpGetState(http_) == HTTP_STATE_ERROR) {
        return SpoolerAnswer::kConnectionLost;
      }
      return SpoolerAnswer::kOtherError;
    default:
      return SpoolerAnswer::kOtherError;
  }
}

SpoolerAnswer IppClient::Describe(IppPrinterDescription& description) {
  StartRequest();
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  Ipp request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, address_.uri);
  AskFor(request.get(), {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs",
                         "printer-make-and-model", "document-format-supported", "media-default",
                         "media-ready", "pwg-raster-document-resolution-supported",
                         "pwg-raster-document-type-supported", "operations-supported"});
  const Ipp response(cupsDoRequest(http_, request.release(), address_.resource.c_str()));
  ActOnSignals();
  if (const SpoolerAnswer answer = LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kConnectionLost : answer;
  }
  ipp_t* ipp = response.get();
  description.facts.state = static_cast<SpoolerPrinterState>(
      NumberOf(ipp, "printer-state", static_cast<int>(SpoolerPrinterState::kIdle)));
  ipp_attribute_t* accepting = ippFindAttribute(ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  description.facts.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
  description.facts.reasons = TextsOf(ipp, "printer-state-reasons");
  description.make_and_model = TextOf(ipp, "printer-make-and-model");
  description.formats = TextsOf(ipp, "document-format-supported");
  description.media_default = TextOf(ipp, "media-default");
  description.media_ready = TextsOf(ipp, "media-ready");
  description.raster_resolutions = ResolutionsOf(ipp, "pwg-raster-document-resolution-supported");
  description.raster_types = TextsOf(ipp, "pwg-raster-document-type-supported");
  description.create_job = Supports(ipp, IPP_OP_CREATE_JOB) && Supports(ipp, IPP_OP_SEND_DOCUMENT);
  return SpoolerAnswer::kOk;
}

SpoolerAnswer IppClient::ReadPrinter(SpoolerPrinterFacts& facts) {
  StartRequest();
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  Ipp request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, address_.uri);
  AskFor(request.get(), {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"});
  const Ipp response(cupsDoRequest(http_, request.release(), address_.resource.c_str()));
  ActOnSignals();
  if (const SpoolerAnswer answer = LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kConnectionLost : answer;
  }
  facts.state = static_cast<SpoolerPrinterState>(
      NumberOf(response.get(), "printer-state", static_cast<int>(SpoolerPrinterState::kIdle)));
  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  facts.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
  facts.reasons = TextsOf(response.get(), "printer-state-reasons");
  return SpoolerAnswer::kOk;
}

SpoolerAnswer IppClient::CreateJob(std::string_view title, int& job_id) {
  StartRequest();
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  Ipp request = PrinterRequest(IPP_OP_CREATE_JOB, address_.uri);
  const std::string name(title);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.c_str());
  const Ipp response(cupsDoRequest(http_, request.release(), address_.resource.c_str()));
  ActOnSignals();
  if (const SpoolerAnswer answer = LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kOtherError : answer;
  }
  job_id = NumberOf(response.get(), "job-id", 0);
  return job_id > 0 ? SpoolerAnswer::kOk : SpoolerAnswer::kOtherError;
}

// Sends `request` with the document after it, and reads the answer.
namespace {
SpoolerAnswer SendWithDocument(http_t* http, Ipp request, const std::string& resource,
                               const SpoolDocument& document, Ipp& response) {
  if (cupsSendRequest(http, request.get(), resource.c_str(), CUPS_LENGTH_VARIABLE) !=
      HTTP_STATUS_CONTINUE) {
    return SpoolerAnswer::kConnectionLost;
  }
  std::vector<char> chunk(kChunk);
  std::int64_t offset = 0;
  while (offset < document.size()) {
    const ssize_t got = ::pread(document.descriptor(), chunk.data(), chunk.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return SpoolerAnswer::kOtherError;
    if (cupsWriteRequestData(http, chunk.data(), static_cast<std::size_t>(got)) !=
        HTTP_STATUS_CONTINUE) {
      return SpoolerAnswer::kConnectionLost;
    }
    offset += got;
  }
  response.reset(cupsGetResponse(http, resource.c_str()));
  return SpoolerAnswer::kOk;
}
}  // namespace

SpoolerAnswer IppClient::SendDocument(int job_id, const SpoolDocument& document) {
  StartRequest();
  if (http_ == nullptr) return SpoolerAnswer::kConnectionLost;
  Ipp request = JobRequest(IPP_OP_SEND_DOCUMENT, address_.uri, job_id);
  const std::string format(document.format());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               format.c_str());
  ippAddBoolean(request.get(), IPP_TAG_OPERATION, "last-document", 1);
  Ipp response;
  const SpoolerAnswer sent =
      SendWithDocument(http_, std::move(request), address_.resource, document, response);
  ActOnSignals();
  if (sent != SpoolerAnswer::kOk) return timed_out_ ? SpoolerAnswer::kConnectionLost : sent;
  if (const SpoolerAnswer answer = LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kConnectionLost : answer;
  }
  return SpoolerAnswer::kOk;
}

SpoolerAnswer IppClient::PrintJob(std::string_view title, const SpoolDocument& document,
                                  int& job_id) {
  StartRequest();
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  Ipp request = PrinterRequest(IPP_OP_PRINT_JOB, address_.uri);
  const std::string name(title);
  const std::string format(document.format());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               format.c_str());
  Ipp response;
  const SpoolerAnswer sent =
      SendWithDocument(http_, std::move(request), address_.resource, document, response);
  ActOnSignals();
  if (sent != SpoolerAnswer::kOk) return sent;
  if (const SpoolerAnswer answer = LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kConnectionLost : answer;
  }
  job_id = NumberOf(response.get(), "job-id", 0);
  return job_id > 0 ? SpoolerAnswer::kOk : SpoolerAnswer::kOtherError;
}

SpoolerAnswer IppClient::ReadJob(int job_id, SpoolerJobFacts& facts) {
  StartRequest();
  if (const SpoolerAnswer answer = Connect(); answer != SpoolerAnswer::kOk) return answer;
  Ipp request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, address_.uri, job_id);
  AskFor(request.get(), {"job-state", "job-state-reasons", "job-impressions-completed"});
  const Ipp response(cupsDoRequest(http_, request.release(), address_.resource.c_str()));
  ActOnSignals();
  if (const SpoolerAnswer answer = LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kConnectionLost : answer;
  }
  facts.state = static_cast<SpoolerJobState>(
      NumberOf(response.get(), "job-state", static_cast<int>(SpoolerJobState::kPending)));
  facts.reasons = TextsOf(response.get(), "job-state-reasons");
  facts.impressions = NumberOf(response.get(), "job-impressions-completed", 0);
  return SpoolerAnswer::kOk;
}

void IppClient::CancelJob(int job_id) noexcept {
  if (job_id <= 0) return;
  quiet_ = true;
  StartRequest();
  if (Connect() == SpoolerAnswer::kOk) {
    Ipp request = JobRequest(IPP_OP_CANCEL_JOB, address_.uri, job_id);
    const Ipp response(cupsDoRequest(http_, request.release(), address_.resource.c_str()));
  }
  quiet_ = false;
}

}  // namespace korvex
