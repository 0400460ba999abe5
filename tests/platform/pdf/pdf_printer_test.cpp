// Tests of the PDF destination: one file per job, named at release, never overwriting.
#include "platform/pdf/pdf_printer.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/error_trap.h"
#include "platform/pdf/pdf_test_files.h"

namespace korvex {
namespace {

using pdf_test::CommandOutput;
using pdf_test::SmallDisk;
using pdf_test::TestFolder;
using pdf_test::ThreePageSteps;
namespace fs = std::filesystem;

PdfSetup Letter() {
  static const auto font = std::make_shared<const PrinterFont>(nullptr);
  return {font, *PaperNamed("letter"), "2026-01-02T03:04:05Z", "KORVEX 1.40"};
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int PageCount(const fs::path& file) {
  const std::string info = CommandOutput("pdfinfo '" + file.string() + "' 2>&1");
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

void PrintJob(PrinterDevice& device, int pages) {
  for (int page = 1; page <= pages; ++page) {
    device.Write("page " + std::to_string(page) + "\r\n");
    device.Write("\x0c");
  }
  device.Release();
}

TEST(PdfPrinterTest, NamesSettingsEndingInPdfInAnyCase) {
  EXPECT_TRUE(NamesPdfFile("manual.pdf"));
  EXPECT_TRUE(NamesPdfFile("/tmp/Out.PDF"));
  EXPECT_TRUE(NamesPdfFile("a.Pdf"));
  EXPECT_TRUE(NamesPdfFile(".pdf"));
  EXPECT_FALSE(NamesPdfFile("pdf"));
  EXPECT_FALSE(NamesPdfFile("manual.pdf.txt"));
  EXPECT_FALSE(NamesPdfFile("/dev/lp0"));
  EXPECT_FALSE(NamesPdfFile(""));
}

TEST(PdfPrinterTest, EachJobTakesTheNextFreeNameAndNoFileIsOverwritten) {
  TestFolder folder;
  // NAME-2 is taken before the run: it stays as it is and is skipped.
  { std::ofstream(folder / "Jobs-2.PDF") << "someone else's file"; }
  auto device = MakePdfPrinter((folder / "Jobs.PDF").string(), Letter());
  PrintJob(*device, 2);
  EXPECT_EQ(device->ReleasedTo(), "printed to \"" + (folder / "Jobs.PDF").string() + "\"");
  PrintJob(*device, 3);
  EXPECT_EQ(device->ReleasedTo(), "printed to \"" + (folder / "Jobs-3.PDF").string() + "\"");
  // A second run starts from the name given again and finds it taken.
  auto second_run = MakePdfPrinter((folder / "Jobs.PDF").string(), Letter());
  PrintJob(*second_run, 1);

  EXPECT_EQ(Entries(folder.path()),
            (std::vector<std::string>{"Jobs-2.PDF", "Jobs-3.PDF", "Jobs-4.PDF", "Jobs.PDF"}));
  EXPECT_EQ(pdf_test::ReadWhole(folder / "Jobs-2.PDF"), "someone else's file");
  EXPECT_EQ(PageCount(folder / "Jobs.PDF"), 2);
  EXPECT_EQ(PageCount(folder / "Jobs-3.PDF"), 3);
  EXPECT_EQ(PageCount(folder / "Jobs-4.PDF"), 1);
}

TEST(PdfPrinterTest, AJobClosedWithoutReleaseLeavesNoFileBehind) {
  TestFolder folder;
  auto device = MakePdfPrinter((folder / "gone.pdf").string(), Letter());
  for (int line = 0; line < 200; ++line) device->Write("a line of the job\r\n");
  device->Close();
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{});
  // The device is ready for the next job.
  PrintJob(*device, 1);
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"gone.pdf"});
}

TEST(PdfPrinterTest, AReleasedJobGivesThePagesSoFarTheLastAsFarAsItGot) {
  TestFolder folder;
  auto device = MakePdfPrinter((folder / "part.pdf").string(), Letter());
  device->Write("one\r\n\x0c");
  device->Write("two, half a page\r\n");
  device->Release();
  EXPECT_EQ(PageCount(folder / "part.pdf"), 2);
}

TEST(PdfPrinterTest, AMissingFolderIsDeviceUnavailable) {
  TestFolder folder;
  auto device = MakePdfPrinter((folder / "no" / "such.pdf").string(), Letter());
  try {
    device->Write("x\r\n");
    FAIL() << "no error";
  } catch (const DeviceError& error) {
    EXPECT_EQ(error.number(), kDeviceUnavailable);
  }
}

// The release that names the finished file fails while its folder is away
// (a device fault, which the manual retries) and keeps the job; the retry
// once the folder is back names the same job, whole.
TEST(PdfPrinterTest, AReleaseThatCannotNameTheFileKeepsTheJobForItsRetry) {
  TestFolder folder;
  fs::create_directory(folder / "out");
  auto device = MakePdfPrinter((folder / "out" / "job.pdf").string(), Letter());
  for (int page = 1; page <= 3; ++page) device->Write("page\r\n\x0c");
  fs::rename(folder / "out", folder / "away");
  try {
    device->Release();
    FAIL() << "no error";
  } catch (const DeviceError& error) {
    EXPECT_EQ(error.number(), kDeviceFault);
  }
  EXPECT_EQ(Entries(folder / "away"), std::vector<std::string>{});
  fs::rename(folder / "away", folder / "out");
  device->Release();
  EXPECT_EQ(Entries(folder / "out"), std::vector<std::string>{"job.pdf"});
  EXPECT_EQ(PageCount(folder / "out" / "job.pdf"), 3);
}

// A folder under /dev is a printer that is not there: nothing is made.
TEST(PdfPrinterTest, AFolderUnderDevIsDeviceUnavailable) {
  auto device = MakePdfPrinter("/dev/korvex-unit-" + std::to_string(::getpid()) + ".pdf", Letter());
  try {
    device->Write("x\r\n");
    FAIL() << "no error";
  } catch (const DeviceError& error) {
    EXPECT_EQ(error.number(), kDeviceUnavailable);
  }
}

// A disk full in the middle of a job: the step that failed is sent again
// once there is room, and the document goes on as if nothing had happened.
TEST(PdfPrinterTest, AStepRetriedAfterTheDiskFilledUpContinuesTheSameDocument) {
  TestFolder folder;
  SmallDisk small(folder / "disk");
  if (!small.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
  const fs::path disk = folder / "disk";
  const std::vector<std::string> steps = ThreePageSteps();
  auto device = MakePdfPrinter((disk / "job.pdf").string(), Letter());
  int failures = 0;
  // A step that fails is sent again once the filler is gone.
  auto send_step = [&](const std::function<void()>& send) {
    try {
      send();
    } catch (const DeviceError& error) {
      EXPECT_EQ(error.number(), kOutOfPaper);
      ++failures;
      fs::remove(disk / "filler");
      send();
    }
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The disk fills up once the first page is out.
    if (i == 62) small.FillUp();
    send_step([&] { device->Write(steps[i]); });
  }
  send_step([&] { device->Release(); });
  EXPECT_EQ(failures, 1);

  auto calm = MakePdfPrinter((folder / "calm.pdf").string(), Letter());
  for (const std::string& step : steps) calm->Write(step);
  calm->Release();
  EXPECT_TRUE(pdf_test::ReadWhole(disk / "job.pdf") == pdf_test::ReadWhole(folder / "calm.pdf"));
  EXPECT_EQ(PageCount(folder / "calm.pdf"), 3);
}

TEST(PdfPrinterTest, TwoRunsWithTheSameDateGiveTheSameFile) {
  TestFolder folder;
  for (const char* name : {"a.pdf", "b.pdf"}) {
    auto device = MakePdfPrinter((folder / name).string(), Letter());
    PrintJob(*device, 2);
  }
  EXPECT_EQ(pdf_test::ReadWhole(folder / "a.pdf"), pdf_test::ReadWhole(folder / "b.pdf"));
}

}  // namespace
}  // namespace korvex
