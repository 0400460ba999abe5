// Tests of the one PDF job path: the file destination and the spooler's document share it.
#include "platform/pdf/pdf_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/pdf/pdf_printer.h"
#include "platform/pdf/pdf_test_files.h"
#include "platform/pdf/spool_document.h"

namespace korvex {
namespace {

using pdf_test::ReadWhole;
using pdf_test::TestFolder;

// One job's steps as the printer sends them: lines, a box, form feeds.
const char* const kSteps[] = {"KORVEX manual\r\n",    "\xDA\xC4\xC4\xBF\r\n",
                              "\xC0\xC4\xC4\xD9\r\n", "\x0c",
                              "second page\r\n",      "\x0c"};

std::string Contents(const SpoolDocument& document) {
  std::string bytes(static_cast<std::size_t>(document.size()), '\0');
  EXPECT_EQ(::pread(document.descriptor(), bytes.data(), bytes.size(), 0),
            static_cast<ssize_t>(bytes.size()));
  return bytes;
}

// With the same font, paper and metadata, a job printed to a PDF file and
// the same job collected for the spooler are the same document, byte for
// byte.
TEST(PdfJobTest, TheFileDestinationAndTheSpoolersDocumentGiveTheSameDocument) {
  TestFolder folder;
  const auto font = std::make_shared<const PrinterFont>(nullptr);
  const PaperSize paper = *PaperNamed("a4");
  const PdfMetadata metadata{"KORVEX 1.40", "2026-01-02T03:04:05Z", "DARVOS WISPREN order form"};

  auto printer = MakePdfPrinter((folder / "job.pdf").string(),
                                PdfSetup{font, paper, metadata.creation_date, metadata.creator});
  printer->TitleDocument(metadata.title);
  for (const char* step : kSteps) printer->Write(step);
  printer->Release();

  auto document = MakePdfDocument(*font, paper, metadata, folder.path().string());
  for (const char* step : kSteps) document->Add(step);
  document->Finish();

  const std::string file = ReadWhole(folder / "job.pdf");
  ASSERT_TRUE(file.starts_with("%PDF-"));
  EXPECT_EQ(Contents(*document), file);
}

}  // namespace
}  // namespace korvex
