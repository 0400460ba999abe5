// Tests of the manual's pagination on small fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manual/manual.h"
#include "manual/manual_file.h"
#include "printed_pages.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::ClosingBlock;
using testing::NewPage;
using testing::NumberedLines;
using testing::NumberedTextLines;
using testing::PageHeader;
using testing::TestMachine;
using testing::TextLine;

// Prints `file` as MANUAL.DAT for the printer kind typed at the set-up
// screen and returns the printed bytes.
std::string PrintFile(const std::string& file, const std::string& kind = "O") {
  TestMachine m;
  m.file_system.files[kManualFileName] = file;
  m.keyboard.Type({kind, "P"});
  PrintManual(m.program);
  return m.printer_device.Output();
}

// `n` lines of one file that fill pages exactly: "line 1" to "line n".
std::string Pages(int first_page, int last_page) {
  std::string printed;
  for (int page = first_page; page <= last_page; ++page) {
    printed += page == 1 ? PageHeader(1) : NewPage(page);
    printed += NumberedTextLines((page - 1) * 54 + 1, page * 54);
  }
  return printed;
}

struct PaginationCase {
  const char* name;
  std::string file;
  std::string printed;
  std::string kind = "O";
  friend void PrintTo(const PaginationCase& c, std::ostream* os) { *os << c.name; }
};

class PaginationTest : public ::testing::TestWithParam<PaginationCase> {};

TEST_P(PaginationTest, PrintsTheExpectedBytes) {
  const PaginationCase& c = GetParam();
  EXPECT_EQ(PrintFile(c.file, c.kind), c.printed);
}

const std::string kSeventy(70, 'x');
const std::string kSeventyOne(71, 'y');

INSTANTIATE_TEST_SUITE_P(
    Rules, PaginationTest,
    ::testing::Values(
        PaginationCase{"EmptyFile", "", PageHeader(1) + ClosingBlock(false)},
        PaginationCase{"EmptyFileLaser", "", PageHeader(1) + ClosingBlock(true), "L"},
        PaginationCase{"LastLineWithoutLineEnd", "first\r\nlast",
                       PageHeader(1) + TextLine("first") + TextLine("last") + ClosingBlock(false)},
        PaginationCase{"EmptyLinesAtTheStartDropped", "\r\n\r\n\r\nfirst\r\n",
                       PageHeader(1) + TextLine("first") + ClosingBlock(false)},
        PaginationCase{"EmptyLineBetweenTextPrinted", "a\r\n\r\n\r\nb\r\n",
                       PageHeader(1) + TextLine("a") + TextLine("") + TextLine("") + TextLine("b") +
                           ClosingBlock(false)},
        PaginationCase{"BlankLineIsNotEmpty", "   \r\nb\r\n",
                       PageHeader(1) + TextLine("   ") + TextLine("b") + ClosingBlock(false)},
        PaginationCase{"OnlyEmptyLines", "\r\n\r\n\r\n", PageHeader(1) + ClosingBlock(false)},
        PaginationCase{
            "MarkerAsFirstLineStartsNoPage", "SECTION 2  USE\r\ntext\r\n",
            PageHeader(1) + TextLine("SECTION 2  USE") + TextLine("text") + ClosingBlock(false)},
        PaginationCase{"MarkerAfterEmptyLinesAtTheStart", "\r\n\r\nSCALE CHART 1\r\n",
                       PageHeader(1) + TextLine("SCALE CHART 1") + ClosingBlock(false)},
        PaginationCase{"ScaleChartAfterSectionGivesOnePage", "a\r\nSECTION 3\r\nSCALE CHART 1\r\n",
                       PageHeader(1) + TextLine("a") + NewPage(2) + TextLine("SECTION 3") +
                           NewPage(3) + TextLine("SCALE CHART 1") + ClosingBlock(false)},
        PaginationCase{"Exactly54LinesFillOnePage", NumberedLines(1, 54),
                       Pages(1, 1) + ClosingBlock(false)},
        PaginationCase{"Line55StartsPage2", NumberedLines(1, 55),
                       Pages(1, 1) + NewPage(2) + NumberedTextLines(55, 55) + ClosingBlock(false)},
        PaginationCase{"OnlyEmptyLinesAfterAFullPage", NumberedLines(1, 54) + "\r\n\r\n",
                       Pages(1, 1) + NewPage(2) + ClosingBlock(false)},
        PaginationCase{"EmptyLinesAfterAPageBreakDropped",
                       NumberedLines(1, 54) + "\r\n\r\nnext\r\n",
                       Pages(1, 1) + NewPage(2) + TextLine("next") + ClosingBlock(false)},
        PaginationCase{"MarkerRightAfterAFullPageStartsNoExtraPage",
                       NumberedLines(1, 54) + "SECTION 4\r\n",
                       Pages(1, 1) + NewPage(2) + TextLine("SECTION 4") + ClosingBlock(false)},
        PaginationCase{"MarkerAsLine54StartsItsPage", NumberedLines(1, 53) + "SECTION 4\r\nz\r\n",
                       PageHeader(1) + NumberedTextLines(1, 53) + NewPage(2) +
                           TextLine("SECTION 4") + TextLine("z") + ClosingBlock(false)},
        PaginationCase{
            "Page10AndLater", NumberedLines(1, 11 * 54 - 3),
            Pages(1, 10) + NewPage(11) + NumberedTextLines(541, 591) + ClosingBlock(false)},
        // A 70-character line fills column 80; the line end asked for then
        // gives an empty printed line.
        PaginationCase{
            "SeventyCharacters", kSeventy + "\r\nb\r\n",
            PageHeader(1) + TextLine(kSeventy) + "\r\n" + TextLine("b") + ClosingBlock(false)},
        // A longer line does not fit after the indent: the indent stands
        // alone on its printed line.
        PaginationCase{"SeventyOneCharacters", kSeventyOne + "\r\nb\r\n",
                       PageHeader(1) + testing::Blanks(10) + "\r\n" + kSeventyOne + "\r\n" +
                           TextLine("b") + ClosingBlock(false)},
        PaginationCase{"LongLinesCountAsOneTextLine", kSeventyOne + "\r\n" + NumberedLines(2, 55),
                       PageHeader(1) + testing::Blanks(10) + "\r\n" + kSeventyOne + "\r\n" +
                           NumberedTextLines(2, 54) + NewPage(2) + NumberedTextLines(55, 55) +
                           ClosingBlock(false)},
        PaginationCase{"Character26EndsTheFile",
                       "a\r\nb\x1a"
                       "c\r\nd\r\n",
                       PageHeader(1) + TextLine("a") + TextLine("b") + ClosingBlock(false)},
        PaginationCase{"Character26AtALineStart",
                       "a\r\n\x1a"
                       "b\r\n",
                       PageHeader(1) + TextLine("a") + ClosingBlock(false)},
        PaginationCase{"Character26AfterAFullPage",
                       NumberedLines(1, 54) + "\x1a"
                                              "more\r\n",
                       Pages(1, 1) + ClosingBlock(false)},
        PaginationCase{"CodePage437TextUnchanged", "caf\x82 \xb3\xc4\xdb\r\n",
                       PageHeader(1) + TextLine("caf\x82 \xb3\xc4\xdb") + ClosingBlock(false)}),
    [](const auto& test) { return std::string(test.param.name); });

// Whether a line after text starts a new page.
struct MarkerCase {
  std::string line;
  bool new_page;
};

TEST(PaginationMarkerTest, MarkerLinesStartANewPageAfterText) {
  const std::vector<MarkerCase> cases = {
      {"SECTION 2  GETTING STARTED", true},
      {"SECTION 3", true},
      {"SECTION 9", true},
      {"SECTION 20", true},
      {"SECTION", true},   // no 9th character
      {"SECTIONS", true},  // no 9th character
      {"SECTION A", true},
      {"SECTIONX2", true},
      {"SECTION 1", false},
      {"SECTION 1  INTRODUCTION", false},
      {"SECTION 10", false},
      {"SECTION 12 APPENDIX", false},
      {"SECTION 19", false},
      {"SECTION 1.2", false},
      {"section 2", false},
      {"Section 2", false},
      {" SECTION 2", false},
      {"SECTON 2", false},
      {"SCALE CHART", true},
      {"SCALE CHART 4: BLUES", true},
      {"SCALE CHARTS", true},
      {"SCALE CHAR", false},
      {"Scale chart 1", false},
      {"SCALE  CHART", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string expected = PageHeader(1) + TextLine("text") +
                                 (c.new_page ? NewPage(2) : std::string()) + TextLine(c.line) +
                                 ClosingBlock(false);
    EXPECT_EQ(PrintFile("text\r\n" + c.line + "\r\n"), expected);
    EXPECT_EQ(IsSectionMarker(c.line) || IsScaleChartMarker(c.line), c.new_page);
  }
}

// Page numbers go on past 32767 (a manual of some 1.8 million lines) and
// still end in column 70.
TEST(PageHeaderTest, LargePageNumbersEndInColumn70) {
  for (const std::int64_t page :
       std::initializer_list<std::int64_t>{9, 10, 99, 100, 32767, 32768, 100000, 2147483648}) {
    TestMachine m;
    PrintPageHeader(m.program, "DARVOS WISPREN", page);
    const std::string number = std::to_string(page);
    std::string expected = PageHeader(1);
    const std::size_t line4 = 6;
    expected.replace(line4, 72,
                     testing::Blanks(33) + "DARVOS WISPREN" + testing::Blanks(23 - number.size()) +
                         number + "\r\n");
    EXPECT_EQ(m.printer_device.Output(), expected) << page;
    EXPECT_EQ(m.printer_device.steps.size(), 9U);
  }
}

}  // namespace
}  // namespace korvex
