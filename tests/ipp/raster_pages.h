// Pages of a PWG raster file and of a PDF rendered by pdftoppm, compared
// as a reader would see them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace korvex::testing {

// A grey image: 0 black, 255 white.
struct GreyPage {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> pixels;
  // The pixel at x, y; white outside the page.
  int At(long x, long y) const;
};

// The pages of a PWG raster file, read back by libcups; `dpi` is set to
// the resolution of the pages.
std::vector<GreyPage> ReadRasterPages(const std::filesystem::path& path, unsigned& dpi);

// Pages `first` to `last` of `pdf`, rendered in grey at `dpi` by pdftoppm
// into files beside `stem`; empty when pdftoppm fails.
std::vector<GreyPage> RenderPdfPages(const std::filesystem::path& pdf, unsigned dpi, int first,
                                     int last, const std::filesystem::path& stem);

// How far `page` is from `reference`: the pixels with no like pixel (within
// half the grey scale) within one pixel of them in the reference, as two
// rasterisers may put an edge a pixel apart; and the inked pixels of each.
struct PageDifference {
  std::size_t far_apart = 0;
  std::size_t ink = 0;
  std::size_t reference_ink = 0;
  bool same_size = false;
};
PageDifference ComparePages(const GreyPage& page, const GreyPage& reference);

// A page equal to its reference within anti-aliasing: the same size, ink
// on the reference, fewer than 1 in 200 of its inked pixels far apart and
// the same ink within a tenth. `what` names the page in the message.
std::string DifferenceProblem(const PageDifference& difference, const std::string& what);

}  // namespace korvex::testing
