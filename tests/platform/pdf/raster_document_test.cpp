// A network printer's PWG raster document: a disk that fills up in the
// middle of a job costs one retried step, not the document.
#include "platform/pdf/raster_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/error_trap.h"
#include "platform/pdf/pdf_test_files.h"
#include "raster_pages.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using pdf_test::SmallDisk;
using pdf_test::TestFolder;
using pdf_test::ThreePageSteps;

std::string Contents(const SpoolDocument& document) {
  std::string bytes(static_cast<std::size_t>(document.size()), '\0');
  EXPECT_EQ(::pread(document.descriptor(), bytes.data(), bytes.size(), 0),
            static_cast<ssize_t>(bytes.size()));
  return bytes;
}

// One bit a dot at 100 dpi keeps a page well within the small disk.
const RasterSetup kSmallPages{100, "black_1"};

TEST(RasterDocumentTest, AStepRetriedAfterTheDiskFilledUpContinuesTheSameDocument) {
  TestFolder folder;
  SmallDisk small(folder / "disk");
  if (!small.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
  const fs::path disk = folder / "disk";
  const PrinterFont font(nullptr);
  const std::vector<std::string> steps = ThreePageSteps();
  auto document = MakeRasterDocument(font, PaperSize{}, kSmallPages, disk.string());
  int failures = 0;
  // A step that fails is sent again once the filler is gone.
  auto send_step = [&](const std::function<void()>& send) {
    try {
      send();
    } catch (const DeviceError& error) {
      // The temporary folder filled up, not the printer's paper.
      EXPECT_EQ(error.number(), kDeviceIoError);
      EXPECT_NE(error.note().find(disk.string()), std::string::npos) << error.note();
      ++failures;
      fs::remove(disk / "filler");
      send();
    }
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The disk fills up once the first page is out.
    if (i == 62) small.FillUp();
    send_step([&] { document->Add(steps[i]); });
  }
  send_step([&] { document->Finish(); });
  EXPECT_EQ(failures, 1);

  auto calm = MakeRasterDocument(font, PaperSize{}, kSmallPages, folder.path().string());
  for (const std::string& step : steps) calm->Add(step);
  calm->Finish();
  const std::string kept = Contents(*document);
  EXPECT_TRUE(kept == Contents(*calm)) << kept.size() << " bytes against " << calm->size();
  std::ofstream(folder / "kept.pwg", std::ios::binary) << kept;
  unsigned dpi = 0;
  EXPECT_EQ(testing::ReadRasterPages(folder / "kept.pwg", dpi).size(), 3u);
  EXPECT_EQ(dpi, 100u);
}

}  // namespace
}  // namespace korvex
