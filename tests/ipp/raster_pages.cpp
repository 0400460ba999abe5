// Raster pages read back and compared with a PDF's pages rendered by pdftoppm.
#include "raster_pages.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace korvex::testing {
namespace {

namespace fs = std::filesystem;

// Reads a binary PGM header (magic, width, height, maximum) by stream extraction, then takes width
// times height bytes as one byte per pixel; a wrong magic or a short read gives an empty page of
// width 0.
GreyPage ReadPgm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  unsigned maximum = 0;
  GreyPage page;
  in >> magic >> page.width >> page.height >> maximum;
  // Skips the single whitespace byte after the maximum; without it the first pixel would be that
  // byte.
  in.get();
  page.pixels.resize(static_cast<std::size_t>(page.width) * page.height);
  in.read(reinterpret_cast<char*>(page.pixels.data()),
          static_cast<std::streamsize>(page.pixels.size()));
  if (magic != "P5" || !in) return {};
  return page;
}

// Quotes for the shell: each ' becomes '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int GreyPage::At(long x, long y) const {
  // Outside the page the answer is white, so ComparePages' neighbour search near an edge finds no
  // ink beyond it.
  if (x < 0 || y < 0 || x >= static_cast<long>(width) || y >= static_cast<long>(height)) return 255;
  return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
}

// `dpi` ends as the horizontal resolution of the last page read, and is left untouched when no
// page is read.
std::vector<GreyPage> ReadRasterPages(const fs::path& path, unsigned& dpi) {
  std::vector<GreyPage> pages;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return pages;
  cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
  cups_page_header2_t header;
  while (raster != nullptr && cupsRasterReadHeader2(raster, &header)) {
    dpi = header.HWResolution[0];
    GreyPage page{header.cupsWidth, header.cupsHeight, {}};
    page.pixels.reserve(static_cast<std::size_t>(page.width) * page.height);
    std::vector<unsigned char> line(header.cupsBytesPerLine);
    for (unsigned row = 0; row < header.cupsHeight; ++row) {
      cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine);
      for (unsigned x = 0; x < header.cupsWidth; ++x) {
        // In a 1-bit row the most significant bit comes first, and a set bit is ink; for x = 10 it
        // is byte 1, shifted right by 5.
        const bool one_bit_ink = ((line[x / 8] >> (7 - x % 8)) & 1) != 0;
        // 8-bit rows are taken as grey bytes as they are; every other depth is read as one bit per
        // pixel.
        page.pixels.push_back(header.cupsBitsPerPixel == 8 ? line[x] : one_bit_ink ? 0 : 255);
      }
    }
    pages.push_back(std::move(page));
  }
  if (raster != nullptr) cupsRasterClose(raster);
  ::close(fd);
  return pages;
}

std::vector<GreyPage> RenderPdfPages(const fs::path& pdf, unsigned dpi, int first, int last,
                                     const fs::path& stem) {
  const std::string command = "pdftoppm -gray -r " + std::to_string(dpi) + " -f " +
                              std::to_string(first) + " -l " + std::to_string(last) + " " +
                              Quoted(pdf.string()) + " " + Quoted(stem.string());
  // A nonzero status from the shell or pdftoppm gives no pages at all.
  if (std::system(command.c_str()) != 0) return {};
  // pdftoppm numbers the files with as many digits as the last page needs.
  std::vector<fs::path> files;
  // Gathers the files named stem-N.pgm in the stem's folder; sorting by name gives page order
  // because the numbers share one width.
  for (const auto& entry : fs::directory_iterator(stem.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(stem.filename().string() + "-") && name.ends_with(".pgm")) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<GreyPage> pages;
  // A file that is not a readable PGM adds an empty page, which ComparePages then reports as not
  // the reference's size.
  for (const fs::path& file : files) pages.push_back(ReadPgm(file));
  return pages;
}

PageDifference ComparePages(const GreyPage& page, const GreyPage& reference) {
  PageDifference difference;
  difference.same_size = page.width == reference.width && page.height == reference.height;
  if (!difference.same_size) return difference;
  for (unsigned y = 0; y < page.height; ++y) {
    for (unsigned x = 0; x < page.width; ++x) {
      const int value = page.At(x, y);
      // Ink is each pixel darker than 128, counted on both pages whether or not the pixels match.
      if (value < 128) ++difference.ink;
      if (reference.At(x, y) < 128) ++difference.reference_ink;
      // A pixel within 128 of the reference at the same place is like; otherwise the reference's 3
      // by 3 neighbourhood is searched, stopping at the first like pixel.
      if (std::abs(value - reference.At(x, y)) <= 128) continue;
      bool like = false;
      for (int dy = -1; dy <= 1 && !like; ++dy) {
        for (int dx = -1; dx <= 1 && !like; ++dx) {
          like = std::abs(value - reference.At(long{x} + dx, long{y} + dy)) <= 128;
        }
      }
      if (!like) ++difference.far_apart;
    }
  }
  return difference;
}

std::string DifferenceProblem(const PageDifference& difference, const std::string& what) {
  std::ostringstream problem;
  if (!difference.same_size) {
    problem << what << ": not the reference's size";
  } else if (difference.reference_ink == 0) {
    problem << what << ": the reference has no ink";
  } else if (difference.far_apart >= difference.reference_ink / 200) {
    problem << what << ": " << difference.far_apart << " pixels far apart, of "
            << difference.reference_ink << " inked";
  } else if (difference.ink * 10 < difference.reference_ink * 9 ||
             difference.ink * 10 > difference.reference_ink * 11) {
    problem << what << ": " << difference.ink << " inked pixels, the reference "
            << difference.reference_ink;
  }
  // An empty string means the page passes; only the first problem found, in the order above, is
  // reported.
  return problem.str();
}

}  // namespace korvex::testing
