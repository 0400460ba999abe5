// The network printer destination's job flow: the printer's description,
// the document in the format it takes, send at release, the watch until
// the job has printed, retry, abort and cancel.
#include "platform/ipp/ipp_printer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/error_numbers.h"

namespace korvex {
namespace {

// True when the printer's list of formats names `format` exactly; the match is case-sensitive and
// a missing format gives false.
bool Takes(const IppPrinterDescription& description, std::string_view format) {
  return std::find(description.formats.begin(), description.formats.end(), format) !=
         description.formats.end();
}

// The first of the printer's papers that is a size.
std::string PaperOf(const IppPrinterDescription& description) {
  // The media-default wins when PaperOfMedia knows it as a size; otherwise the first known size in
  // media-ready is used. An empty string is returned when neither has one, and the document maker
  // then falls back to its own paper.
  if (PaperOfMedia(description.media_default)) return description.media_default;
  for (const std::string& media : description.media_ready) {
    if (PaperOfMedia(media)) return media;
  }
  return {};
}

// A document told to the printer under another format name.
class Renamed : public SpoolDocument {
 public:
  // Keeps the wrapped document and forwards every call to it except format(). That lets a raw
  // document be announced under the name given here.
  Renamed(std::unique_ptr<SpoolDocument> document, std::string format)
      : document_(std::move(document)), format_(std::move(format)) {}
  std::string_view format() const override { return format_; }
  void Add(std::string_view bytes) override { document_->Add(bytes); }
  void Finish() override { document_->Finish(); }
  int descriptor() const override { return document_->descriptor(); }
  std::int64_t size() const override { return document_->size(); }

 private:
  std::unique_ptr<SpoolDocument> document_;
  std::string format_;
};

}  // namespace

IppDocumentChoice ChooseIppDocument(const IppPrinterDescription& description) {
  IppDocumentChoice choice;
  choice.media = PaperOf(description);
  // PDF is preferred whenever the printer lists it, whatever else it takes.
  if (Takes(description, "application/pdf")) {
    choice.format = IppFormat::kPdf;
    return choice;
  }
  // Raster needs at least one advertised resolution; a printer that lists PWG raster but no
  // resolution falls through to raw.
  if (Takes(description, "image/pwg-raster") && !description.raster_resolutions.empty()) {
    // The order of kRasterTypes decides which type is picked. The first entry that the printer
    // also lists wins, so a printer listing several gets the earliest one.
    for (const char* type : kRasterTypes) {
      if (std::find(description.raster_types.begin(), description.raster_types.end(), type) !=
          description.raster_types.end()) {
        choice.format = IppFormat::kRaster;
        choice.raster.type = type;
        // min_element takes the lowest resolution the printer listed.
        choice.raster.dpi = *std::min_element(description.raster_resolutions.begin(),
                                              description.raster_resolutions.end());
        return choice;
      }
    }
  }
  choice.format = IppFormat::kRaw;
  return choice;
}

std::string_view FormatName(IppFormat format) {
  switch (format) {
    case IppFormat::kPdf:
      return "PDF";
    case IppFormat::kRaster:
      return "PWG raster";
    case IppFormat::kRaw:
      return "raw";
  }
  // Reached only for a value outside the three enumerators.
  return "raw";
}

IppPrinter::IppPrinter(IppAddress address, std::chrono::milliseconds timeout,
                       DocumentMaker make_document, Clock& clock, PasswordAsker* login)
    : HandedJobPrinter(link_, timeout, clock),
      client_(std::move(address), timeout, clock, login),
      make_document_(std::move(make_document)) {}

IppPrinter::~IppPrinter() { Close(); }

std::string IppPrinter::LeaveJob() noexcept {
  // A job id of 0 means no job is in hand, so there is nothing to report.
  if (job_id_ == 0) return {};
  try {
    // Building the string may throw, but the method is noexcept. Both paths clear job_id_, so the
    // same job is never reported twice.
    const std::string where = "sent as " + std::string(FormatName(choice_.format)) + " to " +
                              client_.address().uri + " as job " + std::to_string(job_id_);
    job_id_ = 0;
    return where;
  } catch (...) {
    job_id_ = 0;
    return {};
  }
}

// The job's first step: the printer must answer and be able to print
// before anything is collected; what it says chooses the document.
void IppPrinter::Open() {
  IppPrinterDescription description;
  if (const SpoolerAnswer answer = client_.Describe(description); answer != SpoolerAnswer::kOk) {
    client_.Disconnect();
    if (client_.timed_out())
      RaiseError(kDeviceTimeout, "the printer did not answer within the printer timeout");
    // A lost connection here is reported as unreachable, because no job exists yet to be lost.
    FailAnswer(answer == SpoolerAnswer::kConnectionLost ? SpoolerAnswer::kUnreachable : answer);
  }
  if (const int number = QueueCheckFailure(description.facts); number != 0) {
    // A printer that refuses jobs gets a fixed message; any other failing queue state is described
    // from its facts.
    RaiseError(number, description.facts.accepting ? FailureDetail(description.facts)
                                                   : "the printer is not accepting jobs");
  }
  watch_.NoteLeftOverReasons(description.facts);
  choice_ = ChooseIppDocument(description);
  // ChooseIppDocument never sets the title, so it is copied in here before the maker reads the
  // choice.
  choice_.title = document_title_;
  create_job_ = description.create_job;
  // The document is made only after the choice, because the maker needs its format, media and
  // raster setup.
  document_ = make_document_(choice_);
  pages_ = 0;
}

// Creates the job and sends the document whole. A job left behind by a
// send that broke off is cancelled first, so the document prints once.
void IppPrinter::Send() {
  // The document is completed before any request, so Create-Job or Print-Job sends it whole.
  document_->Finish();
  if (orphan_ != 0) {
    client_.CancelJob(orphan_);
    orphan_ = 0;
  }
  int job_id = 0;
  SpoolerAnswer answer = SpoolerAnswer::kOk;
  if (create_job_) {
    answer = client_.CreateJob(title_, job_id);
    // Until the printer has the document whole, the job is cancelled when
    // the run ends.
    orphan_ = job_id;
    // If SendDocument throws, orphan_ keeps the job id, and the next Send cancels that job first.
    if (answer == SpoolerAnswer::kOk) answer = client_.SendDocument(job_id, *document_);
    orphan_ = 0;
  } else {
    answer = client_.PrintJob(title_, *document_, job_id);
  }
  if (answer == SpoolerAnswer::kOk) {
    job_id_ = job_id;
    return;
  }
  const bool timed_out = client_.timed_out();
  // When the link is gone, a cancel could not reach the printer. The job is kept as orphan_ and
  // cancelled at the next Send instead; any other refusal cancels the job at once.
  if (answer == SpoolerAnswer::kConnectionLost || timed_out) {
    orphan_ = job_id;
    client_.Disconnect();
  } else {
    client_.CancelJob(job_id);
  }
  if (timed_out)
    RaiseError(kDeviceTimeout, "the printer did not answer within the printer timeout");
  FailAnswer(answer);
}

void IppPrinter::Finished() {
  released_to_ = "sent as " + std::string(FormatName(choice_.format)) + " to " +
                 client_.address().uri + " as job " + std::to_string(job_id_);
}

void IppPrinter::FailAnswer(SpoolerAnswer answer) {
  RaiseError(AnswerFailure(answer), std::string(AnswerDetail(answer)));
}

IppPrinter::DocumentMaker IppDocumentMaker(PdfSetup pdf, std::string temporary_folder) {
  return [pdf = std::move(pdf), folder = std::move(temporary_folder)](
             const IppDocumentChoice& choice) mutable -> std::unique_ptr<SpoolDocument> {
    // Raw bytes are told to the printer as application/octet-stream.
    if (choice.format == IppFormat::kRaw) {
      return std::make_unique<Renamed>(MakeRawDocument(folder), "application/octet-stream");
    }
    // The default font is found once, at the first job that draws pages.
    if (!pdf.font) {
      try {
        pdf.font = std::make_shared<const PrinterFont>(nullptr);
      } catch (const std::runtime_error&) {
        RaiseError(kDeviceUnavailable);
      }
    }
    // The printer's media is used when PaperOfMedia recognises it; otherwise the paper from pdf
    // applies.
    const PaperSize paper = PaperOfMedia(choice.media).value_or(pdf.paper);
    if (choice.format == IppFormat::kPdf) {
      return MakePdfDocument(*pdf.font, paper,
                             PdfMetadata{pdf.creator, pdf.creation_date, choice.title}, folder);
    }
    // A failure to set up the raster document is reported as the device being unavailable.
    try {
      return MakeRasterDocument(*pdf.font, paper, choice.raster, folder);
    } catch (const std::runtime_error&) {
      RaiseError(kDeviceUnavailable);
    }
  };
}

std::unique_ptr<PrinterDevice> MakeIppPrinter(IppAddress address, std::chrono::milliseconds timeout,
                                              PdfSetup pdf, std::string temporary_folder,
                                              Clock& clock, PasswordAsker* login) {
  // Every printer made here gets the program's own document maker.
  return std::make_unique<IppPrinter>(std::move(address), timeout,
                                      IppDocumentMaker(std::move(pdf), std::move(temporary_folder)),
                                      clock, login);
}

}  // namespace korvex
