// Tests of the PDF pages: the text they give back, their fonts, and box drawing that joins.
#include "platform/pdf/pdf_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/pdf/pdf_test_files.h"
#include "support/cp437_text.h"

namespace korvex {
namespace {

using pdf_test::CommandOutput;
using pdf_test::TestFolder;

const PrinterFont& DefaultFont() {
  static const PrinterFont font(nullptr);
  return font;
}

// Renders the printed bytes as a PDF file on `paper`.
void Render(const std::string& bytes, const std::string& paper, const pdf_test::fs::path& file) {
  FILE* out = std::fopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  {
    PdfRenderer renderer(
        DefaultFont(), *PaperNamed(paper),
        [out](const unsigned char* data, unsigned int size) { std::fwrite(data, 1, size, out); });
    LinePrinterModel model(renderer);
    model.Feed(bytes.data(), bytes.size());
    model.Finish();
    EXPECT_TRUE(renderer.Finish());
  }
  std::fclose(out);
}

// The text of page `page` at its columns: pdftotext told the pitch of a
// cell on the page, so every character lands in its column; the columns of
// the left margin are cut off (the first line starts in column 1).
std::vector<std::string> PageText(const pdf_test::fs::path& file, const std::string& paper,
                                  int page) {
  const double pitch = kCellWidth * PlaceGrid(*PaperNamed(paper)).scale;
  std::ostringstream command;
  command << "pdftotext -layout -fixed " << pitch << " -f " << page << " -l " << page << " '"
          << file.string() << "' -";
  std::istringstream text(CommandOutput(command.str()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    if (line == "\f") continue;
    lines.push_back(line.erase(line.find_last_not_of(' ') + 1));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return lines;
  const std::size_t margin = lines.front().find_first_not_of(' ');
  for (std::string& line : lines) line.erase(0, std::min(margin, line.size()));
  return lines;
}

std::string AllPrintableFrom(int first, int last) {
  std::string row;
  for (int code = first; code <= last; ++code) {
    if (code != 127) row += static_cast<char>(code);
  }
  return row;
}

TEST(PdfRendererTest, EveryCodePage437CharacterComesBackFromTheTextLayer) {
  TestFolder folder;
  // Rows of every printable character, a box with shades and blocks, tabs,
  // and overstrikes (underlining and bold print without doubling the text).
  const std::vector<std::string> printed = {
      "Code page 437",
      AllPrintableFrom(33, 79),
      AllPrintableFrom(80, 126),
      AllPrintableFrom(128, 175),
      AllPrintableFrom(176, 223),
      AllPrintableFrom(224, 254),
      "\xc9\xcd\xcd\xcb\xcd\xcd\xbb  \xda\xc4\xc2\xc4\xbf",
      "\xba\xb0\xb1\xba\xb2\xdb\xba  \xb3\xdc\xb3\xdf\xb3",
      "\xc8\xcd\xcd\xca\xcd\xcd\xbc  \xc0\xc4\xc1\xc4\xd9",
      "a\tb\tc",
      "_\bu_\bn_\bd_\be_\br and B\bBo\bol\bld\bd \xdb\b\xdb",
  };
  std::string bytes;
  for (const std::string& line : printed) bytes += line + "\r\n";
  Render(bytes, "a4", folder / "fixture.pdf");

  std::vector<std::string> expected;
  for (const std::string& line : printed) expected.push_back(testing::Cp437ToUtf8(line));
  expected[9] = "a       b       c";
  expected[10] = "under and Bold \xe2\x96\x88";
  EXPECT_EQ(PageText(folder / "fixture.pdf", "a4", 1), expected);
}

TEST(PdfRendererTest, FontsAreEmbeddedAsSubsets) {
  TestFolder folder;
  Render("plain text and \xc9\xcd\xbb \xe0\xe1\xe2\r\n", "letter", folder / "fonts.pdf");
  std::istringstream listing(CommandOutput("pdffonts '" + (folder / "fonts.pdf").string() + "'"));
  std::string line;
  int fonts = 0;
  for (int skip = 0; skip < 2 && std::getline(listing, line); ++skip) {
  }
  while (std::getline(listing, line)) {
    ++fonts;
    // name type... emb sub uni: a subset's name starts with six capitals
    // and a plus sign.
    EXPECT_EQ(line.find('+'), 6u) << line;
    EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
  }
  EXPECT_GE(fonts, 1);
}

// A grey image of a page, one byte per pixel, from pdftoppm.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::string pixels;
  int at(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]); }
};

// The top left `width` x `height` pixels of the first page.
GreyImage RenderedCorner(const pdf_test::fs::path& file, int dpi, int width, int height) {
  const std::string prefix = file.string() + "-page";
  CommandOutput("pdftoppm -gray -r " + std::to_string(dpi) + " -W " + std::to_string(width) +
                " -H " + std::to_string(height) + " -f 1 -l 1 -singlefile '" + file.string() +
                "' '" + prefix + "'");
  std::istringstream pgm(pdf_test::ReadWhole(prefix + ".pgm"));
  GreyImage image;
  std::string magic;
  int maximum = 0;
  pgm >> magic >> image.width >> image.height >> maximum;
  pgm.get();
  image.pixels.assign(std::istreambuf_iterator<char>(pgm), {});
  return image;
}

// Box-drawing, block and shade characters join across cells: along every
// line that crosses from one cell into the next, no pixel is white.
TEST(PdfRendererTest, BoxDrawingJoinsAcrossCellsWithoutAGap) {
  TestFolder folder;
  // Single and double lines across and down, blocks and shades side by side.
  const std::string bytes =
      "\xda\xc4\xc4\xc2\xbf\r\n"   // line 1: top of a single box
      "\xb3\xdb\xdb\xb3\xb3\r\n"   // line 2: full blocks between sides
      "\xc6\xcd\xcd\xd8\xb5\r\n"   // line 3: double across single lines
      "\xba\xb0\xb1\xb2\xba\r\n"   // line 4: shades between double sides
      "\xc8\xcd\xcd\xca\xbc\r\n";  // line 5: bottom of a double box
  // At 600 dpi a gap of a fifth of a point is a white pixel.
  const int dpi = 600;
  Render(bytes, "a4", folder / "boxes.pdf");
  const GreyImage image = RenderedCorner(folder / "boxes.pdf", dpi, 1000, 1000);
  ASSERT_EQ(image.width, 1000);
  const GridPlacement place = PlaceGrid(*PaperNamed("a4"));
  const double pixels_per_point = dpi / 72.0 * place.scale;
  auto x_of = [&](double cells) {
    return static_cast<int>(
        std::floor((place.left / place.scale + cells * kCellWidth) * pixels_per_point));
  };
  auto y_of = [&](double lines) {
    return static_cast<int>(
        std::floor((place.top / place.scale + lines * kCellHeight) * pixels_per_point));
  };
  const double offset = 1.35 / kCellHeight;  // a double line's offset, in lines
  const double across = 1.35 / kCellWidth;   // ... in columns

  // Horizontal joins: walk along each line's centre through cell borders.
  struct Run {
    const char* what;
    double line;  // in lines from the top of the grid, to the line's centre
    double from_column, to_column;
  };
  const std::vector<Run> horizontal = {
      {"single top", 0.5, 0.5, 4.5},
      {"blocks", 1.5, 1.0, 3.0},
      {"double, upper line", 2.5 - offset, 0.5, 4.5},
      {"double, lower line", 2.5 + offset, 0.5 + across, 4.5 - across},
      {"shades", 3.5, 1.0, 4.0},
      {"double bottom, lower line", 4.5 + offset, 0.5 - across, 4.5 + across},
  };
  for (const Run& run : horizontal) {
    const int y = y_of(run.line);
    for (int x = x_of(run.from_column) + 1; x < x_of(run.to_column); ++x) {
      ASSERT_LT(image.at(x, y), 255) << run.what << " at pixel " << x << "," << y;
    }
  }
  // Vertical joins: down the left side (single then double) and the right.
  const std::vector<Run> vertical = {
      {"single left side", 0.5, 0.5, 2.5},
      {"double left side, outer line", 0.5 - across, 3.0, 4.5 + offset},
      {"single right side", 4.5, 0.5, 2.5},
      {"double right side, outer line", 4.5 + across, 3.0, 4.5 + offset},
  };
  for (const Run& run : vertical) {
    const int x = x_of(run.line);
    for (int y = y_of(run.from_column) + 1; y < y_of(run.to_column); ++y) {
      ASSERT_LT(image.at(x, y), 255) << run.what << " at pixel " << x << "," << y;
    }
  }
  // And the blank cell after the box stays white: the check can fail.
  EXPECT_EQ(image.at(x_of(6.5), y_of(0.5)), 255);
}

TEST(PrinterFontTest, AFamilyThatIsNotInstalledIsAClearError) {
  try {
    PrinterFont font("No Such Family Korvex");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"No Such Family Korvex\" is not installed"),
              std::string::npos)
        << error.what();
  }
}

TEST(PrinterFontTest, AFontWithoutEveryGlyphIsAClearError) {
  // DejaVu's mathematics font has no box drawing.
  try {
    PrinterFont font("DejaVu Math TeX Gyre");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    if (message.find("not installed") != std::string::npos) GTEST_SKIP() << message;
    EXPECT_NE(message.find("has no glyph for"), std::string::npos) << message;
    EXPECT_NE(message.find("U+25"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace korvex
