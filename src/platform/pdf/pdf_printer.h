// The PDF destination: each print job becomes one PDF file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/pdf/paper_size.h"
#include "platform/pdf/pdf_fonts.h"
#include "platform/printer.h"

namespace korvex {

// True when the KORVEX_PRINTER setting names a PDF file: a path ending in
// ".pdf", in any case.
bool NamesPdfFile(std::string_view setting);

// What every job's PDF is made with, chosen once at start-up.
struct PdfSetup {
  std::shared_ptr<const PrinterFont> font;
  PaperSize paper;
  // The creation date written into each file ("" for now); a fixed date
  // makes two runs give identical files.
  std::string creation_date;
  // The program that made the file, as its metadata names it.
  std::string creator;
};

// A printer device that renders each job as a PDF at `path`. The job is
// written to a file without a name in the same folder (or a hidden
// temporary file where the file system cannot do that) and gets its name
// when the job is released: `path`, or when that is taken the next free
// NAME-2.pdf, NAME-3.pdf...; an existing file is never replaced. Where the
// file system refuses a link (FAT, exFAT, a folder now on another file
// system) the name is given by a rename that cannot replace a file, or by
// making the name anew, exclusively, and copying the job into it. Closing
// without a release discards the job, leaving no file behind. A failed
// write keeps the job, and the retried step carries on with the same
// document; a release that could not name the file (its folder gone,
// renamed or read-only: a device fault) keeps it too, and its retry names
// it. Faults are those of a regular file: a full disk gives out of paper, a
// folder that cannot be written device unavailable; a folder under /dev is
// a printer that is not there.
std::unique_ptr<PrinterDevice> MakePdfPrinter(std::string path, PdfSetup setup);

}  // namespace korvex
