// A network printer's IPP client: one printer reached at its ipp:// or ipps:// address.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wait.h"
#include "platform/password_asker.h"
#include "platform/pdf/spool_document.h"
#include "platform/spooler/bounded_http.h"
#include "platform/spooler/ipp_attributes.h"
#include "platform/spooler/spooler_faults.h"

namespace korvex {

// A printer's address taken apart: "ipp://host:631/ipp/print" or
// "ipps://..." (the scheme in any case).
struct IppAddress {
  std::string uri;  // with the scheme in lower case
  std::string host;
  int port = 631;
  std::string resource;  // "/ipp/print"
  bool secure = false;   // ipps://: TLS from the start
};

// True when a KORVEX_PRINTER setting names a network printer: it begins
// with "ipp://" or "ipps://", in any case.
bool NamesIppPrinter(std::string_view setting);
// The address a setting names; nothing when it has no host or is no
// ipp:// or ipps:// address.
std::optional<IppAddress> ParseIppAddress(std::string_view setting);

// What Get-Printer-Attributes says of the printer.
struct IppPrinterDescription {
  SpoolerPrinterFacts facts;
  std::string make_and_model;
  std::vector<std::string> formats;       // document-format-supported
  std::string media_default;              // "na_letter_8.5x11in"
  std::vector<std::string> media_ready;   // media-ready
  std::vector<int> raster_resolutions;    // pwg-raster-document-resolution-supported, dpi
  std::vector<std::string> raster_types;  // pwg-raster-document-type-supported
  bool create_job = false;                // Create-Job and Send-Document are supported
};

// One printer over IPP, through libcups. Every request is bounded by the
// printer timeout and gives way to a termination signal (BoundedHttp).
// Nothing else is raised here: each request answers how it went, and
// timed_out() tells a printer that did not answer in time.
class IppClient {
 public:
  // A printer that wants a login gets the password `login` asks for. The
  // printer's host name is looked up with `lookup` at each connection,
  // within the request's bound.
  IppClient(IppAddress address, std::chrono::milliseconds timeout, Clock& clock,
            PasswordAsker* login = nullptr, HostLookup lookup = LookUpWithSystem);
  IppClient(const IppClient&) = delete;
  IppClient& operator=(const IppClient&) = delete;

  const IppAddress& address() const { return address_; }
  // Drops the connection; the next request connects again.
  void Disconnect() noexcept { http_.Disconnect(); }
  // True when the last request failed because the printer did not answer
  // within the timeout.
  bool timed_out() const { return http_.timed_out(); }

  SpoolerAnswer Describe(IppPrinterDescription& description);
  SpoolerAnswer ReadPrinter(SpoolerPrinterFacts& facts);
  // Create-Job: a job named `title`; its id goes to `job_id`. The job is
  // kept as ours, with its uuid: only our jobs are read or cancelled.
  SpoolerAnswer CreateJob(std::string_view title, int& job_id);
  // Send-Document: the whole document as the job's last.
  SpoolerAnswer SendDocument(int job_id, const SpoolDocument& document);
  // Print-Job: the job and its document in one request.
  SpoolerAnswer PrintJob(std::string_view title, const SpoolDocument& document, int& job_id);
  SpoolerAnswer ReadJob(int job_id, SpoolerJobFacts& facts);
  // Cancel-Job of our job: kOk when it is cancelled, has ended already or
  // is no longer ours; otherwise why the request failed.
  SpoolerAnswer CancelJob(int job_id) noexcept;
  // Hold-Job and Release-Job, where the printer has them.
  SpoolerAnswer HoldJob(int job_id);
  SpoolerAnswer ReleaseJob(int job_id);

 private:
  // The answer to `request`, or how it failed (`otherwise` when the printer
  // answered with success and nothing else).
  SpoolerAnswer Ask(IppMessage request, IppMessage& response,
                    SpoolerAnswer otherwise = SpoolerAnswer::kConnectionLost);

  // Keeps the job `job_id` just created as ours, with the uuid `response`
  // tells, else the one the printer tells when asked.
  SpoolerAnswer KeepJob(int job_id, ipp_t* response);

  IppAddress address_;
  BoundedHttp http_;
  OurJobs our_jobs_;
};

}  // namespace korvex
