// A network printer's IPP client: one printer reached at its ipp:// or ipps:// address.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wait.h"
#include "platform/pdf/spool_document.h"
#include "platform/spooler/spooler_faults.h"

typedef struct _http_s http_t;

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
// printer timeout and gives way to a termination signal: libcups's waits
// are cut into short slices, and between them the program's signals are
// looked at (a termination ends the run through ProgramEnd once libcups
// has returned). Nothing else is raised here: each request answers how it
// went, and timed_out() tells a printer that did not answer in time.
class IppClient {
 public:
  IppClient(IppAddress address, std::chrono::milliseconds timeout, Clock& clock);
  ~IppClient();
  IppClient(const IppClient&) = delete;
  IppClient& operator=(const IppClient&) = delete;

  const IppAddress& address() const { return address_; }
  // Drops the connection; the next request connects again.
  void Disconnect() noexcept;
  // True when the last request failed because the printer did not answer
  // within the timeout.
  bool timed_out() const { return timed_out_; }

  SpoolerAnswer Describe(IppPrinterDescription& description);
  SpoolerAnswer ReadPrinter(SpoolerPrinterFacts& facts);
  // Create-Job: a job named `title`; its id goes to `job_id`.
  SpoolerAnswer CreateJob(std::string_view title, int& job_id);
  // Send-Document: the whole document as the job's last.
  SpoolerAnswer SendDocument(int job_id, const SpoolDocument& document);
  // Print-Job: the job and its document in one request.
  SpoolerAnswer PrintJob(std::string_view title, const SpoolDocument& document, int& job_id);
  SpoolerAnswer ReadJob(int job_id, SpoolerJobFacts& facts);
  // Cancel-Job, without a report (the job may have ended already).
  void CancelJob(int job_id) noexcept;

 private:
  SpoolerAnswer Connect();
  // Starts the bound of one request.
  void StartRequest();
  // How the last request went, from libcups's last status.
  SpoolerAnswer LastAnswer() const;
  // After libcups returns: a termination signal that cut a request short
  // ends the run here.
  void ActOnSignals();
  static int KeepWaiting(http_t* http, void* self);

  IppAddress address_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  http_t* http_ = nullptr;
  Clock::Time deadline_{};
  bool timed_out_ = false;
  bool interrupted_ = false;
  bool quiet_ = false;  // a request that may not throw (Cancel-Job)
};

}  // namespace korvex
