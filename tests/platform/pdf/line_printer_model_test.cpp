// Tests of the line-printer model: bytes in, pages of cells and overstrikes out.
#include "platform/pdf/line_printer_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex {
namespace {

// A page as text: its lines up to the last one printed on, "|" between
// lines, each line up to its last printed cell; then its overstrikes.
std::string Describe(const PrintedPage& page) {
  std::vector<std::string> lines;
  for (int line = 0; line < PrintedPage::kLines; ++line) {
    std::string text;
    for (int column = 0; column < PrintedPage::kColumns; ++column) {
      // Code 0 counts as blank, so an unprinted cell and a printed space describe alike.
      const std::uint8_t code = page.At(line, column);
      text += code == 0 ? ' ' : static_cast<char>(code);
    }
    // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string description;
  for (std::size_t i = 0; i < lines.size(); ++i) description += (i > 0 ? "|" : "") + lines[i];
  for (const PrintedPage::Overstrike& strike : page.overstrikes()) {
    description += " [" + std::to_string(strike.line + 1) + "," +
                   std::to_string(strike.column + 1) + ":" + static_cast<char>(strike.code) + "]";
  }
  return description;
}

class RecordingSink : public PageSink {
 public:
  // Pages are kept in the order the model hands them over, and the cases compare that order.
  void TakePage(const PrintedPage& page) override { pages.push_back(Describe(page)); }
  std::vector<std::string> pages;
};

std::vector<std::string> PagesOf(const std::string& bytes) {
  RecordingSink sink;
  LinePrinterModel model(sink);
  model.Feed(bytes.data(), bytes.size());
  model.Finish();
  // After Finish has printed the page in hand, the model's count must match the pages the sink
  // received.
  EXPECT_EQ(model.pages_out(), static_cast<std::int64_t>(sink.pages.size()));
  // Counting only (the run's summary) gives the same number of pages, the
  // bytes fed whole or one at a time.
  LinePrinterModel whole;
  whole.Feed(bytes.data(), bytes.size());
  whole.Finish();
  EXPECT_EQ(whole.pages_out(), model.pages_out()) << "counting only";
  LinePrinterModel bytewise;
  // One byte per Feed call checks that the count does not depend on how the bytes are split across
  // calls.
  for (const char byte : bytes) bytewise.Feed(&byte, 1);
  bytewise.Finish();
  EXPECT_EQ(bytewise.pages_out(), model.pages_out()) << "counting only, byte by byte";
  return sink.pages;
}

std::string Lines(int count, const std::string& text) {
  std::string bytes;
  // Each line ends in CR LF, so Lines(2, "L") is "L\r\nL\r\n".
  for (int i = 0; i < count; ++i) bytes += text + "\r\n";
  return bytes;
}

std::string Repeated(int count, const std::string& text) {
  std::string joined;
  // Joins with "|" as Describe does, so Repeated(3, "L") is "L|L|L", the description of three
  // lines of L.
  for (int i = 0; i < count; ++i) joined += (i > 0 ? "|" : "") + text;
  return joined;
}

struct ModelCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> pages;
};

TEST(LinePrinterModelTest, TurnsBytesIntoPages) {
  const std::string x80(80, 'x');
  // For the tab case, a sits in column 1 and the tab moves to column 9 for b; two tabs from column
  // 10 reach 17 and then 25 for c, hence 7 and 15 blanks.
  const std::vector<ModelCase> cases = {
      {"nothing printed gives no page", "", {}},
      {"CR LF ends a line", "ab\r\ncd\r\n", {"ab|cd"}},
      {"LF alone keeps the column", "ab\ncd", {"ab|  cd"}},
      {"CR alone returns to column 1", "abcd\rX", {"Xbcd [1,1:a]"}},
      {"FF ends the page",
       "ab\x0c"
       "cd",
       {"ab", "cd"}},
      {"FF returns to column 1",
       "ab\r\n  cd\x0c"
       "e",
       {"ab|  cd", "e"}},
      {"blank pages between form feeds stay",
       "a\x0c\x0c\x0c"
       "b",
       {"a", "", "", "b"}},
      {"trailing form feeds make no page", "a\x0c\x0c\x0c", {"a"}},
      {"a job of blanks and line ends makes no page", "   \r\n\r\n\x0c\r\n", {}},
      {"HT moves to the next multiple of 8", "a\tb\t\tc", {"a       b               c"}},
      {"HT from a tab stop moves a whole tab", "12345678\tX", {"12345678        X"}},
      {"BS overstrikes: a letter over underscore gives the letter", "_\bA", {"A [1,1:_]"}},
      {"BS overstrikes: underscore under a letter gives the letter", "A\b_", {"A [1,1:_]"}},
      {"a letter over itself is bold", "B\bB", {"B [1,1:B]"}},
      {"the latest of two letters is the text", "O\b/", {"/ [1,1:O]"}},
      {"BS at column 1 stays there", "\b\bA", {"A"}},
      {"a blank struck over a character leaves it", "A\b ", {"A"}},
      {"other controls, NUL and DEL are ignored",
       std::string("a\x01\x07\x1b\x7f"
                   "b\0c",
                   8),
       {"abc"}},
      {"column 81 continues on the next line", x80 + "yz", {x80 + "|yz"}},
      {"80 columns then CR LF make no extra line", x80 + "\r\nz", {x80 + "|z"}},
      {"a tab past column 80 wraps the next character",
       std::string(78, '-') + "\tZ",
       {std::string(78, '-') + "|Z"}},
      {"line 67 starts a new page", Lines(67, "L"), {Repeated(66, "L"), "L"}},
      {"66 lines then FF make one page", Lines(66, "L") + "\x0c", {Repeated(66, "L")}},
      {"66 lines then a blank line leave a blank page at the end",
       Lines(66, "L") + "\r\n",
       {Repeated(66, "L")}},
      {"a blank page in the middle of continuous paper stays",
       Lines(66, "L") + Lines(66, "") + "x",
       {Repeated(66, "L"), "", "x"}},
      {"code page 437 characters print", "\xc9\xcd\xbb\xff\xb0", {"\xc9\xcd\xbb\xff\xb0"}},
  };
  for (const ModelCase& c : cases) {
    // Labels any failure with the case's description, since every case runs in this one test.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PagesOf(c.bytes), c.pages);
  }
}

TEST(LinePrinterModelTest, FinishPrintsThePageInHandAndStartsTheNextJobAtTheTop) {
  RecordingSink sink;
  LinePrinterModel model(sink);
  // The first job ends mid-line without a form feed, yet Finish prints it, and the second job
  // starts on a fresh page at the top.
  const std::string first = "one\r\ntwo";
  model.Feed(first.data(), first.size());
  model.Finish();
  const std::string second = "three";
  model.Feed(second.data(), second.size());
  model.Finish();
  EXPECT_EQ(sink.pages, (std::vector<std::string>{"one|two", "three"}));
}

TEST(LinePrinterModelTest, AFreshPageHoldsNothingOfTheLastOne) {
  RecordingSink sink;
  LinePrinterModel model(sink);
  // The overstrike A under B belongs to page 1 only; the form feed must leave page 2 with just C
  // and no strikes carried over.
  const std::string bytes =
      "A\bB\x0c"
      "C";
  model.Feed(bytes.data(), bytes.size());
  model.Finish();
  EXPECT_EQ(sink.pages, (std::vector<std::string>{"B [1,1:A]", "C"}));
}

}  // namespace
}  // namespace korvex
