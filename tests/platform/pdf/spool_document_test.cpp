// A spooler job's local document: raw bytes kept whole across a failed
// step, and the paper a spooler's media name stands for.
#include "platform/pdf/spool_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>

namespace korvex {
namespace {

// Reads the whole document back with pread at offset 0, so the document's own file position is not
// moved. A short read fails the expectation and leaves zero bytes at the end of the result.
std::string Contents(const SpoolDocument& document) {
  std::string bytes(static_cast<std::size_t>(document.size()), '\0');
  EXPECT_EQ(::pread(document.descriptor(), bytes.data(), bytes.size(), 0),
            static_cast<ssize_t>(bytes.size()));
  return bytes;
}

// The raw format passes the steps through unchanged. The line with its CR LF and the lone form
// feed come back byte for byte, joined in the order they were added.
TEST(SpoolDocumentTest, RawDocumentHoldsTheStepsInOrder) {
  auto document = MakeRawDocument(::testing::TempDir());
  EXPECT_EQ(document->format(), "application/vnd.cups-raw");
  document->Add("line\r\n");
  document->Add("\x0c");
  document->Finish();
  EXPECT_EQ(Contents(*document), "line\r\n\x0c");
}

TEST(SpoolDocumentTest, MediaNamesGiveTheirPaper) {
  struct Case {
    const char* media;
    const char* name;  // nullptr: no paper
    double width;
    double height;
  };
  // Expected sizes are in 1/72-inch units: 8.5 in gives 612, and 210 mm gives 210 / 25.4 × 72 ≈
  // 595.28. A borderless suffix, an upper-case bare name, an empty name and a zero width must each
  // give no paper.
  const Case cases[] = {
      {"iso_a4_210x297mm", "a4", 595.28, 841.89},
      {"na_letter_8.5x11in", "letter", 612, 792},
      {"na_legal_8.5x14in", "legal", 612, 1008},
      {"iso_a4_210x297mm_borderless", nullptr, 0, 0},
      {"A4", nullptr, 0, 0},
      {"", nullptr, 0, 0},
      {"custom_x_0x297mm", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    const auto paper = PaperOfMedia(c.media);
    if (c.name == nullptr) {
      EXPECT_FALSE(paper) << c.media;
      continue;
    }
    ASSERT_TRUE(paper) << c.media;
    EXPECT_EQ(paper->name, c.name);
    // The 0.01 tolerance absorbs the rounding of the sizes derived from millimetres.
    EXPECT_NEAR(paper->width, c.width, 0.01) << c.media;
    EXPECT_NEAR(paper->height, c.height, 0.01) << c.media;
  }
}

}  // namespace
}  // namespace korvex
