// The print spooler as a printer destination: a job's document held
// locally, sent at release, then watched until it has printed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/wait.h"
#include "platform/password_asker.h"
#include "platform/pdf/pdf_printer.h"
#include "platform/pdf/spool_document.h"
#include "platform/printer.h"
#include "platform/spooler/handed_job_printer.h"
#include "platform/spooler/job_watch.h"
#include "platform/spooler/spooler_options.h"
#include "platform/spooler/spooler_queue.h"

namespace korvex {

// The document format a spooler job is sent as.
enum class SpoolFormat { kRaw, kPdf };

// What a spooler job's document is made with, chosen once at start-up.
struct SpoolSetup {
  // The format every job is sent as; nothing sends raw bytes to a raw
  // queue and PDF to every other.
  std::optional<SpoolFormat> format;
  // A PDF job's font, paper and metadata; a PDF job on a queue that names
  // its paper is made on that paper. A null font is the default font,
  // found when a PDF job first needs it.
  PdfSetup pdf;
  // The folder a job's document is held in.
  std::string temporary_folder = "/tmp";
  // Options for every job (KORVEX_PRINT_OPTIONS), over those the user's
  // and the system's lpoptions give the destination.
  JobOptions options;
  // Who asks the user for a password when the spooler wants a login; null:
  // nobody, and a login that is wanted makes the queue unavailable (68).
  PasswordAsker* login = nullptr;
};

// One job the spooler printed, for the run's summary.
struct SpoolerJobRecord {
  std::string title;  // "KORVEX manual"
  std::string queue;
  int job_id = 0;
  // The job as the spooler's tools name it: "office-12".
  std::string JobName() const { return queue + "-" + std::to_string(job_id); }
};

// A printer destination on a spooler queue (empty name: the default
// destination). Each print job:
// - checks the queue at its first step (no spooler, no such queue, not
//   accepting, a missing filter: 68; a stopped or faulted printer: its
//   error), then collects the steps in its document;
// - at release creates the job, sends the document, and waits until the
//   job has printed, looking at the job and the printer four times a
//   second; a fault is raised for the armed handler, and a retry goes on
//   waiting (or sends the document again when the job was lost);
// - when closed before it has printed (a screen that ends the run), is
//   cancelled; a spooler that cannot be reached is tried again until the
//   timeout has passed, and a job that could not be cancelled is named in
//   ClosingNotes.
class SpoolerPrinter : public HandedJobPrinter {
 public:
  // Makes a job's document in `format` for `queue`, titled `title`.
  using DocumentMaker = std::function<std::unique_ptr<SpoolDocument>(
      SpoolFormat format, const SpoolerQueue& queue, const std::string& title)>;

  // The watch's waits run on `clock`.
  // A spooler that wants a login gets the password `login` asks for.
  SpoolerPrinter(std::string queue, std::chrono::milliseconds timeout,
                 std::optional<SpoolFormat> format, DocumentMaker make_document, Clock& clock,
                 JobOptions options = {}, PasswordAsker* login = nullptr);
  ~SpoolerPrinter() override;
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  std::string LeaveJob() noexcept override;
  // "sent to office as job office-12", for the run's summary.
  std::string ReleasedTo() const override;
  // The jobs printed so far, in order.
  const std::vector<SpoolerJobRecord>& printed_jobs() const { return printed_; }

 private:
  void Open() override;
  void Send() override;
  void Finished() override;
  std::string JobName(int job_id) const override;
  [[noreturn]] void Fail(int number);
  [[noreturn]] void FailAnswer(SpoolerAnswer answer);

  SpoolerQueue queue_;
  ClientLink<SpoolerQueue> link_{queue_};
  std::optional<SpoolFormat> format_;
  DocumentMaker make_document_;
  JobOptions options_;
  std::vector<SpoolerJobRecord> printed_;
};

// A print spooler queue, through libcups; "" for the spooler's default
// destination. Its jobs' documents are made as `setup` says; its waits run
// on `clock`.
std::unique_ptr<PrinterDevice> MakeSpoolerPrinter(std::string queue,
                                                  std::chrono::milliseconds timeout,
                                                  SpoolSetup setup, Clock& clock);

// The document maker of the program: raw bytes, or PDF on the queue's
// paper, as `setup` says. A default font that cannot be found makes a PDF
// job's queue unavailable (68).
SpoolerPrinter::DocumentMaker SpoolDocumentMaker(PdfSetup pdf, std::string temporary_folder);

}  // namespace korvex
