// The print spooler's client: one destination (queue) reached through libcups.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/pdf/spool_document.h"
#include "platform/spooler/spooler_faults.h"
#include "platform/spooler/spooler_formats.h"
#include "platform/spooler/spooler_options.h"

typedef struct _http_s http_t;

namespace korvex {

// A connection to the print spooler (libcups's own rules: CUPS_SERVER,
// client.conf, the local socket) and one destination on it. Nothing is
// raised here: every request answers how it went, and the destination
// decides what that means for the job.
class SpoolerQueue {
 public:
  // `name` is the queue, "QUEUE/INSTANCE" for an instance of it; empty for
  // the spooler's default destination (lpoptions -d, PRINTER, LPDEST, the
  // server's default). `timeout` bounds each request.
  SpoolerQueue(std::string name, std::chrono::milliseconds timeout);
  ~SpoolerQueue();
  SpoolerQueue(const SpoolerQueue&) = delete;
  SpoolerQueue& operator=(const SpoolerQueue&) = delete;

  // Connects when not connected, and finds the destination and what it
  // is: kUnreachable, kNotFound, or kOk.
  SpoolerAnswer Open();
  // Drops the connection; the next Open connects again.
  void Disconnect() noexcept;

  // The destination's name and its default paper ("iso_a4_210x297mm"),
  // known after a successful Open.
  const std::string& name() const { return name_; }
  const std::string& media() const { return media_; }
  // A raw queue: the printer gets the bytes as they are. Asked of the
  // queue at Open (for a class, of each of its members).
  bool raw() const { return raw_; }

  SpoolerAnswer ReadPrinter(SpoolerPrinterFacts& facts);
  // Create-Job: a job named `title`, with the options the user's and the
  // system's lpoptions give the destination (as lp applies them) and
  // `options` over them; its id goes to `job_id`.
  SpoolerAnswer CreateJob(std::string_view title, const JobOptions& options, int& job_id);
  // Send-Document: the whole document, in chunks, as the job's last.
  SpoolerAnswer SendDocument(int job_id, const SpoolDocument& document);
  SpoolerAnswer ReadJob(int job_id, SpoolerJobFacts& facts);
  // Cancel-Job, without a report (the job may have ended already).
  void CancelJob(int job_id) noexcept;

 private:
  SpoolerAnswer Connect();
  // Whether the queue at `uri` takes raw print data; `depth` bounds the
  // classes within classes that are followed.
  bool TakesRawData(const std::string& uri, int depth);
  // How the last request went, from libcups's last status.
  SpoolerAnswer LastAnswer() const;

  std::string wanted_;  // the name asked for; empty for the default
  std::chrono::milliseconds timeout_;
  http_t* http_ = nullptr;
  std::string name_;
  std::string uri_;
  std::string media_;
  bool raw_ = false;
  JobOptions destination_options_;  // what cupsGetNamedDest gives, lpoptions included
};

}  // namespace korvex
