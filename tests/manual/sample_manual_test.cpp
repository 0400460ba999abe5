// Tests of the sample MANUAL.DAT printed against its golden.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "manual/manual.h"
#include "printed_pages.h"
#include "printjob/manual_file.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::ClosingBlock;
using testing::PageHeader;
using testing::TestMachine;

std::string SampleManual() {
  std::ifstream in(std::string(KORVEX_SOURCE_DIR) + "/data/MANUAL.DAT", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string PrintSample(const std::string& kind) {
  TestMachine m;
  m.file_system.files[kManualFileName] = SampleManual();
  m.keyboard.Type({kind, "P"});
  PrintManual(m.program);
  return m.printer_device.Output();
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The file's lines up to character 26.
std::vector<std::string> FileLines() {
  const std::string text = SampleManual();
  std::vector<std::string> lines = Split(text.substr(0, text.find('\x1a')), "\r\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool StartsWith(const std::string& text, std::string_view start) { return text.starts_with(start); }

TEST(SampleManualTest, MatchesTheGoldenForBothPrinterKinds) {
  const std::string other = PrintSample("O");
  testing::ExpectMatchesGolden(other, "tests/manual/golden/manual_other.prn");
  EXPECT_EQ(PrintSample("L"), other + "\f");
}

// The sample's pages, checked against the pagination rules.
TEST(SampleManualTest, PagesFollowThePaginationRules) {
  const std::string printed = PrintSample("O");
  std::vector<std::string> pages = Split(printed, "\f");
  ASSERT_EQ(pages.back(), "");  // the last form feed ends the output
  pages.pop_back();
  ASSERT_GE(pages.size(), 12U);
  const std::string indent(10, ' ');
  std::vector<std::string> printed_text;  // lines of text, indent removed
  int previous_text_lines = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const std::string header = PageHeader(static_cast<int>(i + 1));
    ASSERT_TRUE(StartsWith(pages[i], header));
    std::string body = pages[i].substr(header.size());
    if (i + 1 == pages.size()) {
      const std::string closing = ClosingBlock(false);
      const std::string closing_without_eject = closing.substr(0, closing.size() - 1);
      ASSERT_TRUE(body.ends_with(closing_without_eject));
      body.resize(body.size() - closing_without_eject.size());
    }
    std::vector<std::string> lines = Split(body, "\r\n");
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    // A 70-character line is followed by the empty printed line the printer
    // gives after a full 80 columns; it is no text line of its own.
    int text_lines = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      ASSERT_TRUE(StartsWith(lines[k], indent)) << lines[k];
      printed_text.push_back(lines[k].substr(10));
      ++text_lines;
      if (lines[k].size() == 80) ++k;
    }
    EXPECT_LE(text_lines, 54);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front(), indent) << "empty line at the top of the page";
    const std::string first = lines.front().substr(10);
    const bool marker = IsSectionMarker(first) || IsScaleChartMarker(first);
    // A page opens on a marker or because the page before it was full.
    if (i > 0) {
      EXPECT_TRUE(marker || previous_text_lines == 54) << first;
    }
    previous_text_lines = text_lines;
  }
  // Nothing lost, nothing twice: the text printed is the file's text with
  // only empty lines left out.
  std::vector<std::string> file_text;
  for (const auto& line : FileLines()) {
    if (!line.empty()) file_text.push_back(line);
  }
  std::vector<std::string> printed_nonempty;
  for (const auto& line : printed_text) {
    if (!line.empty()) printed_nonempty.push_back(line);
  }
  EXPECT_EQ(printed_nonempty, file_text);
}

// What the sample is there to show: sections 1 and 10 to 12 run on, the
// other sections and every scale chart open a page, and one line fills
// all 80 columns.
TEST(SampleManualTest, SampleHasTheLinesItIsMeantToShow) {
  const std::vector<std::string> lines = FileLines();
  const std::string printed = PrintSample("O");
  int page_openers = 0;
  int run_ons = 0;
  bool seventy = false;
  for (const auto& line : lines) {
    seventy = seventy || line.size() == 70;
    if (!StartsWith(line, "SECTION") && !StartsWith(line, "SCALE CHART")) continue;
    const std::string after_header = "Version 1.40\r\n\r\n\r\n\r\n          " + line + "\r\n";
    const bool first_on_page = printed.find(after_header) != std::string::npos;
    if (IsSectionMarker(line) || IsScaleChartMarker(line)) {
      EXPECT_TRUE(first_on_page) << line;
      ++page_openers;
    } else {
      EXPECT_FALSE(first_on_page) << line;
      ++run_ons;
    }
  }
  EXPECT_TRUE(seventy);
  EXPECT_GE(page_openers, 10);
  EXPECT_GE(run_ons, 4);  // SECTION 1, 10, 11, 12
  EXPECT_NE(SampleManual().find("\r\n\r\n\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace korvex
