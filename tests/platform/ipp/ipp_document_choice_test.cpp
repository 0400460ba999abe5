// What a network printer is sent, from what it says it takes; and the
// addresses a setting names.
#include <gtest/gtest.h>

#include "platform/ipp/ipp_printer.h"

namespace korvex {
namespace {

// ParseIppAddress takes only ipp and ipps addresses with a host. It gives back the address with
// its scheme lowercased, its port and its resource.
TEST(IppAddressTest, TakesIppAndIppsAddressesInAnyCase) {
  struct Case {
    const char* setting;
    bool parses;
    const char* uri;
    const char* host;
    int port;
    const char* resource;
    bool secure;
  };
  // Traced from the cases: the scheme matches in any case and is lowercased in uri. A missing port
  // becomes 631, and an empty path becomes "/". An empty host, a bare scheme and any other scheme
  // give no address.
  const Case cases[] = {
      {"ipp://127.0.0.1:8631/ipp/print", true, "ipp://127.0.0.1:8631/ipp/print", "127.0.0.1", 8631,
       "/ipp/print", false},
      {"IPP://printer.local/ipp/print", true, "ipp://printer.local/ipp/print", "printer.local", 631,
       "/ipp/print", false},
      {"IppS://printer.local:443/ipp/print", true, "ipps://printer.local:443/ipp/print",
       "printer.local", 443, "/ipp/print", true},
      {"ipp://printer", true, "ipp://printer", "printer", 631, "/", false},
      {"ipp:///ipp/print", false, "", "", 0, "", false},
      {"ipp://", false, "", "", 0, "", false},
      {"http://printer/ipp/print", false, "", "", 0, "", false},
      {"cups:office", false, "", "", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const std::optional<IppAddress> address = ParseIppAddress(c.setting);
    // This is an ASSERT, not an EXPECT, so a mismatch ends the test before the fields below are
    // read from an empty optional.
    ASSERT_EQ(address.has_value(), c.parses);
    if (!address) continue;
    EXPECT_EQ(address->uri, c.uri);
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(address->resource, c.resource);
    EXPECT_EQ(address->secure, c.secure);
  }
  EXPECT_TRUE(NamesIppPrinter("IPPS://x"));
  EXPECT_FALSE(NamesIppPrinter("ipp:/x"));
  EXPECT_FALSE(NamesIppPrinter("./ipp://x"));
}

// ChooseIppDocument picks PDF when the printer lists application/pdf. Otherwise it picks raster
// when it has both a resolution and a type it can make. Failing both, it sends raw bytes.
TEST(IppDocumentChoiceTest, PdfElseRasterElseRaw) {
  struct Case {
    const char* name;
    IppPrinterDescription printer;
    IppFormat format;
    int dpi;
    const char* type;
    const char* media;
  };
  const std::vector<std::string> raster_only = {"application/octet-stream", "image/pwg-raster"};
  // Worked cases: resolutions {600, 300} give 300, the lowest, and types {black_1, sgray_8} give
  // sgray_8. Only srgb_8, or no resolution at all, falls back to raw. A default of "auto" takes
  // the supported medium that is not "auto", here na_legal_8.5x14in. Raw keeps the printer's
  // default medium.
  const Case cases[] = {
      {"takes PDF",
       {{},
        "",
        {"application/octet-stream", "application/pdf", "image/pwg-raster"},
        "iso_a4_210x297mm",
        {},
        {300, 600},
        {"black_1", "sgray_8"},
        true},
       IppFormat::kPdf,
       0,
       "",
       "iso_a4_210x297mm"},
      {"raster at the lowest resolution, grey first",
       {{}, "", raster_only, "na_letter_8.5x11in", {}, {600, 300}, {"black_1", "sgray_8"}, true},
       IppFormat::kRaster,
       300,
       "sgray_8",
       "na_letter_8.5x11in"},
      {"one-bit raster",
       {{}, "", raster_only, "auto", {"auto", "na_legal_8.5x14in"}, {203}, {"black_1"}, true},
       IppFormat::kRaster,
       203,
       "black_1",
       "na_legal_8.5x14in"},
      {"raster in no type it can be made in",
       {{}, "", raster_only, "", {}, {300}, {"srgb_8"}, true},
       IppFormat::kRaw,
       0,
       "",
       ""},
      {"raster at no resolution",
       {{}, "", raster_only, "", {}, {}, {"sgray_8"}, true},
       IppFormat::kRaw,
       0,
       "",
       ""},
      {"only raw bytes",
       {{}, "", {"application/octet-stream"}, "roll_max_4x100in", {}, {}, {}, false},
       IppFormat::kRaw,
       0,
       "",
       "roll_max_4x100in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IppDocumentChoice choice = ChooseIppDocument(c.printer);
    EXPECT_EQ(choice.format, c.format);
    EXPECT_EQ(choice.media, c.media);
    // The dpi and type columns are compared only when raster was chosen.
    if (c.format != IppFormat::kRaster) continue;
    EXPECT_EQ(choice.raster.dpi, c.dpi);
    EXPECT_EQ(choice.raster.type, c.type);
  }
}

}  // namespace
}  // namespace korvex
