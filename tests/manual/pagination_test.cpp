// Tests of the manual's pagination on small fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manual/manual.h"
#include "platform/printer.h"
#include "printed_pages.h"
#include "printjob/manual_file.h"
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
  // A fresh test machine per call, so no file, key or printed byte carries over from another case.
  TestMachine m;
  // The fixture becomes the only content of the manual file that PrintManual reads.
  m.file_system.files[kManualFileName] = file;
  // Keys are queued before PrintManual runs: the printer kind first, then "P", which the set-up
  // screen takes as the choice to print.
  m.keyboard.Type({kind, "P"});
  PrintManual(m.program);
  // The result is compared whole, so any extra or missing byte fails a case, even a final form
  // feed.
  return m.printer_device.Output();
}

// `n` lines of one file that fill pages exactly: "line 1" to "line n".
std::string Pages(int first_page, int last_page) {
  std::string printed;
  for (int page = first_page; page <= last_page; ++page) {
    // Page 1 opens with a bare header. Each later page opens with a form feed before its header,
    // because NewPage adds the eject.
    printed += page == 1 ? PageHeader(1) : NewPage(page);
    printed += NumberedTextLines((page - 1) * 54 + 1, page * 54);
  }
  return printed;
}

// One row of the table: a name, the fixture file, the exact bytes expected and the printer-kind
// key. PrintTo makes gtest show only the name when a case fails, not the whole fixture and
// expected bytes.
struct PaginationCase {
  const char* name;
  std::string file;
  std::string printed;
  // Left at "O" in every row except EmptyFileLaser, whose "L" gives the closing block its second
  // form feed.
  std::string kind = "O";
  friend void PrintTo(const PaginationCase& c, std::ostream* os) { *os << c.name; }
};

class PaginationTest : public ::testing::TestWithParam<PaginationCase> {};

// Each row is printed through the set-up screen with its own kind key and compared byte for byte.
TEST_P(PaginationTest, PrintsTheExpectedBytes) {
  const PaginationCase& c = GetParam();
  EXPECT_EQ(PrintFile(c.file, c.kind), c.printed);
}

// With the 10-blank indent, 70 characters end exactly in column 80, while 71 would need column 81.
// The SeventyCharacters and SeventyOneCharacters cases sit on that edge.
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

// A text line as one printer step lays it out: the indent and the line,
// then the line end, on 80-column lines.
std::string OneStep(const std::string& line) {
  // Column 0 stands for the start of a printed line, where each text line of the manual begins.
  int column = 0;
  // The indent and the line go in as two pieces, with the line end requested. This gives the bytes
  // a single step would print for the whole line, and LongLineTest compares its output with these.
  return Printer::LayOut(column, {testing::Blanks(10), line}, true);
}

// Text that is not all one character, so that a piece sent twice or lost
// shows.
std::string Text(std::size_t length) {
  std::string text;
  // Letters a to w repeat every 23 characters. A dropped or doubled stretch therefore shifts the
  // pattern, unless its length is a multiple of 23.
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 23);
  return text;
}

// Lines longer than the pieces they are read and sent in print exactly as
// one step with the whole line would print them, and pagination counts each
// as one text line.
TEST(LongLineTest, PrintsAsOneStepWouldPrintIt) {
  // 150000 NUL bytes is more than two whole 64 KiB pieces (131072 bytes), so the first character
  // that takes a column comes after them.
  const std::string controls(150000, '\0');  // they take no column
  // 200000 characters span several pieces and many 80-column printed lines.
  const std::string long_text = Text(200000);
  // Exactly 65536 characters, the length the cases treat as one piece. It lets the tests put the
  // line end right after a piece and one character after it.
  const std::string piece_long = Text(64 * 1024);
  const struct {
    const char* what;
    std::string file;
    std::string printed;
  } cases[] = {
      {"text over many printed lines", "a\r\n" + long_text + "\r\nb\r\n",
       PageHeader(1) + TextLine("a") + OneStep(long_text) + TextLine("b") + ClosingBlock(false)},
      // Whether the indent stands alone rests on columns two pieces further.
      {"controls, then 71 columns", "a\r\n" + controls + Text(71) + "\r\n",
       PageHeader(1) + TextLine("a") + OneStep(controls + Text(71)) + ClosingBlock(false)},
      {"controls, then 70 columns", "a\r\n" + controls + Text(70) + "\r\n",
       PageHeader(1) + TextLine("a") + OneStep(controls + Text(70)) + ClosingBlock(false)},
      {"controls only", "a\r\n" + controls + "\r\nb\r\n",
       PageHeader(1) + TextLine("a") + OneStep(controls) + TextLine("b") + ClosingBlock(false)},
      {"exactly one piece, then its line end", piece_long + "\r\nb\r\n",
       PageHeader(1) + OneStep(piece_long) + TextLine("b") + ClosingBlock(false)},
      {"one character more than a piece", piece_long + "z\r\nb\r\n",
       PageHeader(1) + OneStep(piece_long + "z") + TextLine("b") + ClosingBlock(false)},
      {"a long marker line after text", "a\r\nSECTION 2 " + long_text + "\r\n",
       PageHeader(1) + TextLine("a") + NewPage(2) + OneStep("SECTION 2 " + long_text) +
           ClosingBlock(false)},
      {"a long line fills the page", NumberedLines(1, 53) + long_text + "\r\nz\r\n",
       PageHeader(1) + NumberedTextLines(1, 53) + OneStep(long_text) + NewPage(2) + TextLine("z") +
           ClosingBlock(false)},
      {"no line end before the physical end", "a\r\n" + controls + long_text,
       PageHeader(1) + TextLine("a") + OneStep(controls + long_text) + ClosingBlock(false)},
      {"character 26 inside a long line", long_text + "\x1a" + "never\r\n",
       PageHeader(1) + OneStep(long_text) + ClosingBlock(false)},
  };
  // Each case uses a new machine and printer kind "O". After it, every step must stay under 100000
  // bytes, which is less than the 200000-character text, so a step holding a whole long line
  // fails.
  for (const auto& c : cases) {
    TestMachine m;
    m.file_system.files[kManualFileName] = c.file;
    m.keyboard.Type({"O", "P"});
    PrintManual(m.program);
    // EXPECT_TRUE on == rather than EXPECT_EQ keeps a failure from printing hundreds of kilobytes;
    // only the case's description is shown.
    EXPECT_TRUE(m.printer_device.Output() == c.printed) << c.what;
    // No step holds a whole long line.
    for (const auto& step : m.printer_device.steps) EXPECT_LT(step.bytes.size(), 100000U) << c.what;
  }
}

// Whether a line after text starts a new page.
struct MarkerCase {
  std::string line;
  // True when the line, printed after text, must be preceded by a new page.
  bool new_page;
};

TEST(PaginationMarkerTest, MarkerLinesStartANewPageAfterText) {
  // The table pins the rules. A SECTION line opens a page unless its ninth character is '1', so
  // "SECTION 1" and "SECTION 10" to "SECTION 19" run on, while "SECTION" and "SECTIONS" open one.
  // Both markers match only in capitals at the very start, and SCALE CHART needs its single space.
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
    // The line follows "text" because a marker as the first line starts no page. Here a marker
    // opens page 2, and any other line runs on page 1.
    const std::string expected = PageHeader(1) + TextLine("text") +
                                 (c.new_page ? NewPage(2) : std::string()) + TextLine(c.line) +
                                 ClosingBlock(false);
    EXPECT_EQ(PrintFile("text\r\n" + c.line + "\r\n"), expected);
    // The two predicates are held to the same flag as the printed bytes, so they cannot drift from
    // what printing does.
    EXPECT_EQ(IsSectionMarker(c.line) || IsScaleChartMarker(c.line), c.new_page);
  }
}

// Page numbers go on past 32767 (a manual of some 1.8 million lines) and
// still end in column 70.
TEST(PageHeaderTest, LargePageNumbersEndInColumn70) {
  // 32767 and 32768 sit on either side of the 16-bit signed limit, and 2147483648 is one past the
  // 32-bit signed limit. 9/10 and 99/100 are where the number gains a digit.
  for (const std::int64_t page :
       std::initializer_list<std::int64_t>{9, 10, 99, 100, 32767, 32768, 100000, 2147483648}) {
    TestMachine m;
    PrintPageHeader(m.program, "DARVOS WISPREN", page);
    const std::string number = std::to_string(page);
    // Built from the page-1 header with only its title line replaced, since the other eight lines
    // do not depend on the page number.
    std::string expected = PageHeader(1);
    // The three empty lines before the title take 2 bytes each, so the title line starts at byte
    // 6.
    const std::size_t line4 = 6;
    // 72 bytes is the page-1 title line: 33 blanks, 14 title characters, 22 blanks, "1" and CR LF.
    // Padding with 23 minus the digit count keeps the last digit in column 70; for 2147483648 that
    // is 13 blanks.
    expected.replace(line4, 72,
                     testing::Blanks(33) + "DARVOS WISPREN" + testing::Blanks(23 - number.size()) +
                         number + "\r\n");
    EXPECT_EQ(m.printer_device.Output(), expected) << page;
    // Nine steps, one for each of the header's nine printed lines, whatever the number's length.
    EXPECT_EQ(m.printer_device.steps.size(), 9U);
  }
}

}  // namespace
}  // namespace korvex
