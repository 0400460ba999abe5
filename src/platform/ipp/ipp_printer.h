// A network printer reached over IPP as a printer destination: a job's
// document made in a format the printer takes, sent at release, then
// watched until it has printed.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipp/ipp_client.h"
#include "platform/os/wait.h"
#include "platform/pdf/pdf_printer.h"
#include "platform/pdf/raster_document.h"
#include "platform/pdf/spool_document.h"
#include "platform/printer.h"
#include "platform/spooler/handed_job_printer.h"
#include "platform/spooler/job_watch.h"

namespace korvex {

// The document formats a network printer job is sent in, best first.
enum class IppFormat { kPdf, kRaster, kRaw };

// What a job is sent as on a printer: its format, the paper of a PDF or
// raster document, and the raster's resolution and colour space.
struct IppDocumentChoice {
  IppFormat format = IppFormat::kPdf;
  std::string media;  // the printer's paper ("na_letter_8.5x11in"), "" when it names none
  RasterSetup raster;
  std::string title;  // the document's title, "" for none
};

// The format a printer that says `description` is sent: PDF where it takes
// PDF, else PWG raster where it takes that (at its lowest resolution, in
// grey where it takes grey), else raw bytes; its media-default, else the
// first of media-ready that is a size.
IppDocumentChoice ChooseIppDocument(const IppPrinterDescription& description);

// The MIME type and the name of a format, for the job summary ("PDF").
std::string_view FormatName(IppFormat format);

// A printer destination on a network printer at an ipp:// or ipps://
// address. Each print job:
// - asks the printer what it is and how it is at its first step (a
//   printer that refuses the connection: 68; one that does not answer
//   within the timeout: 24; stopped or faulted: its error), chooses the
//   format, then collects the steps in its document;
// - at release creates the job and sends the document (Print-Job where the
//   printer has no Create-Job), and waits until the job has printed,
//   looking at the job and the printer four times a second, through the
//   spooler's fault table; a fault is raised for the armed handler, and a
//   retry goes on waiting (or sends the document again when the job was
//   lost);
// - when closed before it has printed (a screen that ends the run), is
//   cancelled; a printer that cannot be reached is tried again until the
//   timeout has passed, and a job that could not be cancelled is named in
//   ClosingNotes.
class IppPrinter : public HandedJobPrinter {
 public:
  using DocumentMaker =
      std::function<std::unique_ptr<SpoolDocument>(const IppDocumentChoice& choice)>;

  // A printer that wants a login gets the password `login` asks for.
  IppPrinter(IppAddress address, std::chrono::milliseconds timeout, DocumentMaker make_document,
             Clock& clock, PasswordAsker* login = nullptr);
  ~IppPrinter() override;
  IppPrinter(const IppPrinter&) = delete;
  IppPrinter& operator=(const IppPrinter&) = delete;

  std::string LeaveJob() noexcept override;
  // "sent as PDF to ipp://host/ipp/print as job 12", for the run's summary.
  std::string ReleasedTo() const override { return released_to_; }

  // The format of the job in hand or the last one.
  IppFormat format() const { return choice_.format; }

 private:
  void Open() override;
  void Send() override;
  void Finished() override;
  std::string JobName(int job_id) const override { return std::to_string(job_id); }
  [[noreturn]] void FailAnswer(SpoolerAnswer answer);

  IppClient client_;
  ClientLink<IppClient> link_{client_};
  DocumentMaker make_document_;

  IppDocumentChoice choice_;
  bool create_job_ = true;
  std::string released_to_;
};

// The document maker of the program: PDF or raster in `pdf`'s font on the
// printer's paper (else the paper `pdf` names), or raw bytes, held in
// `temporary_folder`. A default font that cannot be found makes the
// printer unavailable (68).
IppPrinter::DocumentMaker IppDocumentMaker(PdfSetup pdf, std::string temporary_folder);

// A network printer at `address`, its jobs made as `setup` says; a login
// it wants is asked of `login` (null: refused).
std::unique_ptr<PrinterDevice> MakeIppPrinter(IppAddress address, std::chrono::milliseconds timeout,
                                              PdfSetup pdf, std::string temporary_folder,
                                              Clock& clock, PasswordAsker* login = nullptr);

}  // namespace korvex
