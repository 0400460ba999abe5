// The raw-or-PDF decision from what a queue says it takes.
#include "platform/spooler/spooler_formats.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// The MIME types a queue can list. Each case below builds its list from them.
const std::string kRaw = "application/vnd.cups-raw";
const std::string kPdf = "application/pdf";

// A queue counts as raw when it lists raw data and does not prefer PDF or PostScript. A queue with
// no preference counts as raw even when it also lists PDF. A queue that lists nothing, or lacks
// the raw type, does not.
TEST(SpoolerFormatsTest, APrinterIsRawWhenItTakesRawDataAndWouldNotRenderAPdf) {
  struct Case {
    const char* what;
    QueueFormats queue;
    bool raw;
  };
  const Case cases[] = {
      {"raw only", {{kRaw}, ""}, true},
      {"raw and octet-stream, no PDF", {{"application/octet-stream", kRaw}, ""}, true},
      {"a queue without a driver lists every type and prefers none",
       {{"application/octet-stream", kPdf, "application/postscript", kRaw, "text/plain"}, ""},
       true},
      {"a driver that prefers PDF", {{"application/octet-stream", kPdf, kRaw}, kPdf}, false},
      {"a driver that prefers PostScript",
       {{kPdf, "application/postscript", kRaw}, "application/postscript"},
       false},
      {"an IPP Everywhere printer", {{kPdf, "image/pwg-raster", "image/urf"}, ""}, false},
      {"nothing said", {{}, ""}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrinterTakesRawData(c.queue), c.raw) << c.what;
  }
}

// A class counts as raw only when it has members and all of them are raw. An empty class is not
// raw.
TEST(SpoolerFormatsTest, AClassIsRawOnlyWhenEachOfItsMembersIs) {
  struct Case {
    std::vector<bool> members;
    bool raw;
  };
  const Case cases[] = {
      {{true}, true}, {{true, true}, true}, {{true, false}, false}, {{false}, false}, {{}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassTakesRawData(c.members), c.raw) << ::testing::PrintToString(c.members);
  }
}

}  // namespace
}  // namespace korvex
