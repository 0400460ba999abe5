// Requests to a network printer over IPP: its description and state,
// Create-Job, Send-Document, Print-Job, the job's state and Cancel-Job.
#include "platform/ipp/ipp_client.h"

#include <cups/cups.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "platform/spooler/ipp_attributes.h"

namespace korvex {
namespace {

// The resolutions a printer takes for raster, in dots per inch across.
std::vector<int> ResolutionsOf(ipp_t* ipp, const char* name) {
  // Only square resolutions are kept; dots per centimetre become dots per inch by times 254 over
  // 100 in integer arithmetic, so 118 per cm gives 29972 / 100 = 299 dpi. Entries whose two
  // directions differ, or that are zero, are skipped.
  std::vector<int> dpi;
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_RESOLUTION);
  // A printer that does not report the attribute gives a count of 0 and so an empty list.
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

// True when `operation` is among the enum values of operations-supported; a printer that does not
// list them supports nothing here.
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
  // A split that reports a status below HTTP_URI_STATUS_OK, or one that yields no host, is not an
  // address.
  if (httpSeparateURI(HTTP_URI_CODING_ALL, address.uri.c_str(), separated_scheme.data(),
                      separated_scheme.size(), user.data(), user.size(), host.data(), host.size(),
                      &port, resource.data(), resource.size()) < HTTP_URI_STATUS_OK ||
      host[0] == '\0') {
    return std::nullopt;
  }
  address.host = host.data();
  // A port of 0 means the address gave none, so libcups's default IPP port is used.
  address.port = port > 0 ? port : ippPort();
  address.resource = resource[0] != '\0' ? resource.data() : "/";
  return address;
}

// http_ reads address_ while it is built, which works only because address_ is declared before
// http_ and so is initialised first.
IppClient::IppClient(IppAddress address, std::chrono::milliseconds timeout, Clock& clock,
                     PasswordAsker* login, HostLookup lookup)
    : address_(std::move(address)),
      http_(HttpEndpoint{address_.host, address_.port, address_.secure}, timeout, clock, login,
            std::move(lookup)) {}

// The transport's answer is passed on as it is. A success that carries no IPP message becomes
// `otherwise`: kConnectionLost by default, kOtherError for Create-Job, and kOk for Hold-Job and
// Release-Job, whose empty success still counts.
SpoolerAnswer IppClient::Ask(IppMessage request, IppMessage& response, SpoolerAnswer otherwise) {
  response = http_.Request(std::move(request), address_.resource);
  const SpoolerAnswer answer = http_.LastAnswer();
  if (answer == SpoolerAnswer::kOk && !response) return otherwise;
  return answer;
}

// On any failure `description` is left exactly as the caller passed it in.
SpoolerAnswer IppClient::Describe(IppPrinterDescription& description) {
  IppMessage request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, address_.uri);
  AskFor(request.get(),
         {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs",
          "printer-state-message", "printer-make-and-model", "document-format-supported",
          "media-default", "media-ready", "pwg-raster-document-resolution-supported",
          "pwg-raster-document-type-supported", "operations-supported"});
  IppMessage response;
  if (const SpoolerAnswer answer = Ask(std::move(request), response);
      answer != SpoolerAnswer::kOk) {
    return answer;
  }
  ipp_t* ipp = response.get();
  description.facts = PrinterFactsOf(ipp);
  description.make_and_model = TextOf(ipp, "printer-make-and-model");
  description.formats = TextsOf(ipp, "document-format-supported");
  description.media_default = TextOf(ipp, "media-default");
  description.media_ready = TextsOf(ipp, "media-ready");
  description.raster_resolutions = ResolutionsOf(ipp, "pwg-raster-document-resolution-supported");
  description.raster_types = TextsOf(ipp, "pwg-raster-document-type-supported");
  // Create-Job is used only when Send-Document is also listed, since a job created without a way
  // to add its document is of no use.
  description.create_job = Supports(ipp, IPP_OP_CREATE_JOB) && Supports(ipp, IPP_OP_SEND_DOCUMENT);
  return SpoolerAnswer::kOk;
}

SpoolerAnswer IppClient::ReadPrinter(SpoolerPrinterFacts& facts) {
  IppMessage request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, address_.uri);
  AskFor(request.get(), kPrinterFactNames);
  IppMessage response;
  if (const SpoolerAnswer answer = Ask(std::move(request), response);
      answer != SpoolerAnswer::kOk) {
    return answer;
  }
  facts = PrinterFactsOf(response.get());
  return SpoolerAnswer::kOk;
}

// A job-id that is missing reads as 0, so a successful answer without a usable id is kOtherError.
// Otherwise the job is kept as ours, and KeepJob's answer is returned.
SpoolerAnswer IppClient::CreateJob(std::string_view title, int& job_id) {
  IppMessage request = PrinterRequest(IPP_OP_CREATE_JOB, address_.uri);
  const std::string name(title);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.c_str());
  IppMessage response;
  if (const SpoolerAnswer answer = Ask(std::move(request), response, SpoolerAnswer::kOtherError);
      answer != SpoolerAnswer::kOk) {
    return answer;
  }
  job_id = NumberOf(response.get(), "job-id", 0);
  if (job_id <= 0) return SpoolerAnswer::kOtherError;
  return KeepJob(job_id, response.get());
}

// A uuid in the Create-Job response is used directly. Otherwise the job's attributes are asked for
// once; an answer that lacks a uuid still keeps the job, with an empty one.
SpoolerAnswer IppClient::KeepJob(int job_id, ipp_t* response) {
  std::string uuid = TextOf(response, "job-uuid");
  if (uuid.empty()) {
    IppMessage request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, address_.uri, job_id);
    AskFor(request.get(), {"job-uuid"});
    IppMessage job;
    if (const SpoolerAnswer answer = Ask(std::move(request), job); answer != SpoolerAnswer::kOk) {
      // Kept without a uuid: the job is ours all the same.
      our_jobs_.Keep(job_id, {});
      return answer;
    }
    uuid = TextOf(job.get(), "job-uuid");
  }
  our_jobs_.Keep(job_id, std::move(uuid));
  return SpoolerAnswer::kOk;
}

// last-document is set, so this one request both carries and closes the job's only document. A
// success without a message is treated as a lost connection.
SpoolerAnswer IppClient::SendDocument(int job_id, const SpoolDocument& document) {
  IppMessage request = JobRequest(IPP_OP_SEND_DOCUMENT, address_.uri, job_id);
  const std::string format(document.format());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               format.c_str());
  ippAddBoolean(request.get(), IPP_TAG_OPERATION, "last-document", 1);
  const IppMessage response =
      http_.RequestWithDocument(std::move(request), address_.resource, document);
  const SpoolerAnswer answer = http_.LastAnswer();
  if (answer == SpoolerAnswer::kOk && !response) return SpoolerAnswer::kConnectionLost;
  return answer;
}

SpoolerAnswer IppClient::PrintJob(std::string_view title, const SpoolDocument& document,
                                  int& job_id) {
  IppMessage request = PrinterRequest(IPP_OP_PRINT_JOB, address_.uri);
  const std::string name(title);
  const std::string format(document.format());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               format.c_str());
  const IppMessage response =
      http_.RequestWithDocument(std::move(request), address_.resource, document);
  // A failed transport answer is returned as it is, and a success without a message becomes
  // kConnectionLost, as in SendDocument.
  if (const SpoolerAnswer answer = http_.LastAnswer(); answer != SpoolerAnswer::kOk || !response) {
    return answer == SpoolerAnswer::kOk ? SpoolerAnswer::kConnectionLost : answer;
  }
  job_id = NumberOf(response.get(), "job-id", 0);
  if (job_id <= 0) return SpoolerAnswer::kOtherError;
  // The printer has the document: a uuid it does not tell leaves the job
  // ours without one, and the watch finds out how the printer is.
  KeepJob(job_id, response.get());
  return SpoolerAnswer::kOk;
}

// A job that the printer reports but that our_jobs_ does not take as ours reads as kNotFound. A
// missing number-of-intervening-jobs leaves jobs_ahead at -1.
SpoolerAnswer IppClient::ReadJob(int job_id, SpoolerJobFacts& facts) {
  IppMessage request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, address_.uri, job_id);
  AskFor(request.get(), {"job-state", "job-state-reasons", "job-impressions-completed",
                         "number-of-intervening-jobs", "job-uuid"});
  IppMessage response;
  if (const SpoolerAnswer answer = Ask(std::move(request), response);
      answer != SpoolerAnswer::kOk) {
    return answer;
  }
  if (!our_jobs_.Has(job_id, response.get())) return SpoolerAnswer::kNotFound;
  facts = JobFactsOf(response.get());
  facts.jobs_ahead = NumberOf(response.get(), "number-of-intervening-jobs", -1);
  return SpoolerAnswer::kOk;
}

// The Quiet guard is held on http_ for the whole cancel. CancelOurJob sends its requests through
// Ask, so they share this client's connection, its bound and its rule for empty answers.
SpoolerAnswer IppClient::CancelJob(int job_id) noexcept {
  const BoundedHttp::Quiet quiet(http_);
  return CancelOurJob(our_jobs_, address_.uri, job_id,
                      [this](IppMessage request, IppMessage& response) {
                        return Ask(std::move(request), response);
                      });
}

// Ask is given kOk for an empty success, so a printer that confirms without attributes is taken as
// having held the job.
SpoolerAnswer IppClient::HoldJob(int job_id) {
  IppMessage response;
  return Ask(JobRequest(IPP_OP_HOLD_JOB, address_.uri, job_id), response, SpoolerAnswer::kOk);
}

SpoolerAnswer IppClient::ReleaseJob(int job_id) {
  IppMessage response;
  return Ask(JobRequest(IPP_OP_RELEASE_JOB, address_.uri, job_id), response, SpoolerAnswer::kOk);
}

}  // namespace korvex
