// Fuzz target: the PDF destination's line-printer model on any printed bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/pdf/line_printer_model.h"

namespace {

using korvex::LinePrinterModel;
using korvex::PrintedPage;

// Every page that comes off the printer must hold only cells the printer
// can strike (printable code page 437 characters, or nothing) and
// overstrikes inside the sheet.
class CheckedPages : public korvex::PageSink {
 public:
  void TakePage(const PrintedPage& page) override {
    ++pages;
    for (int line = 0; line < PrintedPage::kLines; ++line) {
      for (int column = 0; column < PrintedPage::kColumns; ++column) {
        const std::uint8_t code = page.At(line, column);
        if (code != 0 && (code < 32 || code == 127)) std::abort();
      }
    }
    for (const PrintedPage::Overstrike& strike : page.overstrikes()) {
      if (strike.line < 0 || strike.line >= PrintedPage::kLines || strike.column < 0 ||
          strike.column >= PrintedPage::kColumns || strike.code < 32 || strike.code == 127) {
        std::abort();
      }
    }
  }
  std::int64_t pages = 0;
};

}  // namespace

// The first byte sets how the bytes arrive (pieces of 1 to 256 bytes, as
// steps of different lengths do); the rest is what is printed. The model
// that lays pages out and the one that only counts them must agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  CheckedPages sink;
  LinePrinterModel laid_out(sink);
  LinePrinterModel counted;
  for (std::size_t at = 0; at < length; at += piece) {
    const std::size_t n = length - at < piece ? length - at : piece;
    laid_out.Feed(bytes + at, n);
    counted.Feed(bytes + at, n);
  }
  laid_out.Finish();
  counted.Finish();
  if (laid_out.pages_out() != sink.pages) std::abort();
  if (counted.pages_out() != laid_out.pages_out()) std::abort();
  return 0;
}
