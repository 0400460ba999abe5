// The spooler destination's job flow: queue check, local document, send at
// release, the watch until the job has printed, retry, abort and cancel.
#include "platform/spooler/spooler_printer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/error_numbers.h"
#include "platform/pdf/pdf_printer.h"
#include "platform/text.h"

namespace korvex {
namespace {}  // namespace

SpoolerPrinter::SpoolerPrinter(std::string queue, std::chrono::milliseconds timeout,
                               std::optional<SpoolFormat> format, DocumentMaker make_document,
                               Clock& clock, JobOptions options, PasswordAsker* login)
    : HandedJobPrinter(link_, timeout, clock),
      queue_(std::move(queue), timeout, clock, login),
      format_(format),
      make_document_(std::move(make_document)),
      options_(std::move(options)) {}

SpoolerPrinter::~SpoolerPrinter() { Close(); }

std::string SpoolerPrinter::LeaveJob() noexcept {
  if (job_id_ == 0) return {};
  try {
    const std::string where = "sent to " + Quoted(queue_.name()) + " as job " +
                              Quoted(SpoolerJobRecord{title_, queue_.name(), job_id_}.JobName());
    job_id_ = 0;
    return where;
  } catch (...) {
    job_id_ = 0;
    return {};
  }
}

// The job's first step: the queue must be there and able to print before
// anything is collected.
void SpoolerPrinter::Open() {
  if (const SpoolerAnswer answer = queue_.Open(); answer != SpoolerAnswer::kOk) {
    if (queue_.timed_out())
      RaiseError(kDeviceTimeout, "the spooler did not answer within the printer timeout");
    FailAnswer(answer);
  }
  SpoolerPrinterFacts printer;
  if (const SpoolerAnswer answer = queue_.ReadPrinter(printer); answer != SpoolerAnswer::kOk) {
    queue_.Disconnect();
    if (queue_.timed_out())
      RaiseError(kDeviceTimeout, "the spooler did not answer within the printer timeout");
    FailAnswer(answer == SpoolerAnswer::kConnectionLost ? SpoolerAnswer::kUnreachable : answer);
  }
  if (const int number = QueueCheckFailure(printer); number != 0) {
    RaiseError(number,
               printer.accepting ? FailureDetail(printer) : "the queue is not accepting jobs");
  }
  watch_.NoteLeftOverReasons(printer);
  const SpoolFormat format = format_.value_or(queue_.raw() ? SpoolFormat::kRaw : SpoolFormat::kPdf);
  document_ = make_document_(format, queue_, document_title_);
  pages_ = 0;
}

// Creates the job and sends the document whole. A job left behind by a
// send that broke off is cancelled first, so the document prints once.
void SpoolerPrinter::Send() {
  document_->Finish();
  if (orphan_ != 0) {
    // Sent again only once the job left behind can no longer print.
    if (const SpoolerAnswer answer = queue_.CancelJob(orphan_); answer != SpoolerAnswer::kOk) {
      queue_.Disconnect();
      if (queue_.timed_out()) Fail(kDeviceTimeout);
      FailAnswer(answer == SpoolerAnswer::kUnreachable ? SpoolerAnswer::kConnectionLost : answer);
    }
    orphan_ = 0;
  }
  int job_id = 0;
  if (const SpoolerAnswer answer = queue_.CreateJob(title_, options_, job_id);
      answer != SpoolerAnswer::kOk) {
    if (answer == SpoolerAnswer::kConnectionLost) queue_.Disconnect();
    if (queue_.timed_out())
      RaiseError(kDeviceTimeout, "the spooler did not answer within the printer timeout");
    FailAnswer(answer);
  }
  // Until the spooler has the document whole, the job is cancelled when
  // the run ends.
  orphan_ = job_id;
  const SpoolerAnswer answer = queue_.SendDocument(job_id, *document_);
  orphan_ = 0;
  if (answer == SpoolerAnswer::kOk) {
    job_id_ = job_id;
    return;
  }
  const bool timed_out = queue_.timed_out();
  if (answer == SpoolerAnswer::kConnectionLost) {
    orphan_ = job_id;
    queue_.Disconnect();
  } else {
    queue_.CancelJob(job_id);
  }
  if (timed_out)
    RaiseError(kDeviceTimeout, "the spooler did not answer within the printer timeout");
  FailAnswer(answer);
}

void SpoolerPrinter::Finished() { printed_.push_back({title_, queue_.name(), job_id_}); }

std::string SpoolerPrinter::JobName(int job_id) const {
  return SpoolerJobRecord{title_, queue_.name(), job_id}.JobName();
}

std::string SpoolerPrinter::ReleasedTo() const {
  if (printed_.empty()) return {};
  return "sent to " + Quoted(printed_.back().queue) + " as job " +
         Quoted(printed_.back().JobName());
}

void SpoolerPrinter::Fail(int number) { RaiseError(number); }

void SpoolerPrinter::FailAnswer(SpoolerAnswer answer) {
  RaiseError(AnswerFailure(answer), std::string(AnswerDetail(answer)));
}

std::unique_ptr<PrinterDevice> MakeSpoolerPrinter(std::string queue,
                                                  std::chrono::milliseconds timeout,
                                                  SpoolSetup setup, Clock& clock) {
  return std::make_unique<SpoolerPrinter>(
      std::move(queue), timeout, setup.format,
      SpoolDocumentMaker(std::move(setup.pdf), std::move(setup.temporary_folder)), clock,
      std::move(setup.options), setup.login);
}

SpoolerPrinter::DocumentMaker SpoolDocumentMaker(PdfSetup pdf, std::string temporary_folder) {
  return [pdf = std::move(pdf), folder = std::move(temporary_folder)](
             SpoolFormat format, const SpoolerQueue& queue, const std::string& title) mutable {
    if (format == SpoolFormat::kRaw) return MakeRawDocument(folder);
    // The default font is found once, at the first PDF job; a font that
    // cannot print every character makes the queue unusable for PDF.
    if (!pdf.font) {
      try {
        pdf.font = std::make_shared<const PrinterFont>(nullptr);
      } catch (const std::runtime_error&) {
        RaiseError(kDeviceUnavailable);
      }
    }
    // The queue's own paper, else the paper the settings name.
    const std::optional<PaperSize> paper = PaperOfMedia(queue.media());
    return MakePdfDocument(*pdf.font, paper.value_or(pdf.paper),
                           PdfMetadata{pdf.creator, pdf.creation_date, title}, folder);
  };
}

}  // namespace korvex
