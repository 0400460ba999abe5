// The document a spooler job collects locally before it is sent: raw bytes,
// or a PDF rendered from them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/unique_fd.h"
#include "platform/pdf/paper_size.h"
#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_renderer.h"

namespace korvex {

// A print job's document, held in an unlinked temporary file until the job
// is released, because the spooler prints a document only once it has it
// whole; the file is made in the temporary folder the program was given.
// Adding to it fails only as that folder can (full, gone): a device I/O
// error, with a note naming the folder, never the printer's paper or
// fault; failures are raised as DeviceError.
class SpoolDocument {
 public:
  virtual ~SpoolDocument() = default;
  // The document format the spooler is told (a MIME type).
  virtual std::string_view format() const = 0;
  // Adds the printed bytes of one step.
  virtual void Add(std::string_view bytes) = 0;
  // Completes the document; once done, further calls do nothing.
  virtual void Finish() = 0;
  // A descriptor of the finished document, read by pread from its start
  // up to size().
  virtual int descriptor() const = 0;
  virtual std::int64_t size() const = 0;
};

// Raw bytes, sent to the printer as they are (for a raw queue), held in
// `folder`.
std::unique_ptr<SpoolDocument> MakeRawDocument(const std::string& folder);

// A PDF of the pages the bytes make on a line printer, drawn in `font` on
// `paper`, with `metadata` in it, held in `folder`. The bytes of a step
// whose writing failed are taken into the pages once, whatever the retries.
std::unique_ptr<SpoolDocument> MakePdfDocument(const PrinterFont& font, PaperSize paper,
                                               PdfMetadata metadata, const std::string& folder);

// The paper a spooler's media name (PWG: "iso_a4_210x297mm",
// "na_letter_8.5x11in") stands for; nothing for a name without a size.
std::optional<PaperSize> PaperOfMedia(std::string_view media);

}  // namespace korvex
