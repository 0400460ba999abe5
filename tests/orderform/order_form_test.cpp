// Tests of the order form's printed lines and its job.
#include "orderform/order_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orderform/order_form_text.h"
#include "platform/error_numbers.h"
#include "printjob/print_progress.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::RowText;
using testing::TestMachine;

// The key that leaves a fault screen; the fault tests type it once per expected fault.
const std::string kEsc = "\x1b";

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A machine whose screen starts cleared in the text colours, as the main
// menu leaves it around a job.
struct OrderFormMachine {
  // The printer kind is set directly, as the set-up screen would leave it, so SendOrderForm can
  // run without that screen.
  explicit OrderFormMachine(PrinterKind printer_kind) {
    m.program.printer_kind = printer_kind;
    // The screen is cleared in the text colours first, so screen dumps can be compared with a
    // reference built the same way.
    m.console.SetColours(m.program.colours.text_foreground, m.program.colours.screen_background);
    m.console.ClearScreen();
  }
  TestMachine m;
};

// The printed bytes as text: each CR LF ends a line, each form feed shows
// as a line "<FF>" of its own.
std::string Rendered(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // At the last byte, compare with length 2 looks at only one character, so it never reads past
    // the end. A lone CR or LF is copied unchanged.
    if (bytes.compare(i, 2, "\r\n") == 0) {
      text += '\n';
      // Skips the LF of the pair. Example: "a\r\n\f" renders as "a\n<FF>\n".
      ++i;
    } else if (bytes[i] == '\x0c') {
      text += "<FF>\n";
    } else {
      text += bytes[i];
    }
  }
  return text;
}

std::vector<std::string> SplitOn(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // When the separator is not found, end is npos and substr takes the rest. So there is always
    // at least one part, and a trailing separator yields a final empty part: "a\r\nb\r\n" gives
    // {"a", "b", ""}.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + separator.size();
  }
}

// Compares line by line, so a difference names its page and line.
void ExpectMatchesGoldenLines(const std::string& rendered, const std::string& path) {
  const std::string full = std::string(KORVEX_SOURCE_DIR) + "/" + path;
  // With KORVEX_UPDATE_GOLDEN set to "1", the golden file is rewritten from this run and nothing
  // is compared.
  const char* update = std::getenv("KORVEX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(full, std::ios::binary) << rendered;
    return;
  }
  std::ifstream in(full, std::ios::binary);
  // ASSERT returns from this helper only; the failure is still recorded against the calling test.
  ASSERT_TRUE(in.good()) << "missing golden " << full;
  std::stringstream golden;
  golden << in.rdbuf();
  const auto expected = SplitOn(golden.str(), "\n");
  const auto actual = SplitOn(rendered, "\n");
  int page = 1;
  int line = 0;
  // Runs to the longer of the two lists and shows the absent side as "<missing>", so added or lost
  // lines fail too.
  for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "<missing>";
    const std::string got = i < actual.size() ? actual[i] : "<missing>";
    ++line;
    EXPECT_EQ(got, want) << path << ": page " << page << ", line " << line;
    if (want.rfind("<FF>", 0) == 0) {
      ++page;
      line = 0;
    }
  }
}

// The printed pages, each as its lines: the bytes between form feeds,
// split on CR LF.
std::vector<std::vector<std::string>> PrintedPages(const std::string& bytes) {
  std::vector<std::vector<std::string>> pages;
  // Every printed line ends in CR LF, so each page's last element is an empty string, and the
  // bytes after the last form feed form a page of just {""}.
  for (const std::string& page : SplitOn(bytes, "\x0c")) pages.push_back(SplitOn(page, "\r\n"));
  return pages;
}

// One run straight through SendOrderForm, with no faults and no keys; the other tests compare
// against it.
std::string UndisturbedOutput(PrinterKind printer_kind) {
  OrderFormMachine run(printer_kind);
  SendOrderForm(run.m.program);
  return run.m.printer_device.Output();
}

struct KindCase {
  std::string label;
  PrinterKind printer_kind;
  // Form feeds in the whole output: one after each of the two pages, plus one more for a laser
  // printer.
  int form_feeds;
};
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.label; }

class OrderFormKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(OrderFormKindTest, MatchesGoldenLineByLine) {
  // The golden path comes from the label, e.g. tests/orderform/golden/order_form_laser.txt.
  ExpectMatchesGoldenLines(Rendered(UndisturbedOutput(GetParam().printer_kind)),
                           "tests/orderform/golden/order_form_" + GetParam().label + ".txt");
}

TEST_P(OrderFormKindTest, TwoPagesOfFiftyNineLinesEachEndedByAFormFeed) {
  const std::string output = UndisturbedOutput(GetParam().printer_kind);
  const auto pages = PrintedPages(output);
  // Two form feeds split the output into three pieces, the last of them empty.
  ASSERT_EQ(static_cast<int>(pages.size()), GetParam().form_feeds + 1);
  for (int p = 0; p < 2; ++p) {
    // 60 elements: 59 lines and the empty string after the last CR LF.
    ASSERT_EQ(pages[static_cast<std::size_t>(p)].size(), 60u) << "page " << p + 1;
    EXPECT_EQ(pages[static_cast<std::size_t>(p)].back(), "") << "page " << p + 1 << " ends a line";
    for (const std::string& line : pages[static_cast<std::size_t>(p)]) {
      // Every line stays under 80 characters, including the rows of 78 underscores.
      EXPECT_LT(line.size(), 80u) << "no line reaches column 80: " << line;
    }
  }
  // Whatever follows the second page is only form feeds.
  for (std::size_t p = 2; p < pages.size(); ++p) EXPECT_EQ(pages[p], std::vector<std::string>{""});
  // The form ends on the product-code line, followed by the remaining form feeds: one for "other"
  // and two for "laser".
  const std::string tail =
      "DW 140\r\n" + std::string(static_cast<std::size_t>(GetParam().form_feeds - 1), '\x0c');
  EXPECT_EQ(output.substr(output.size() - tail.size()), tail);
}

INSTANTIATE_TEST_SUITE_P(PrinterKinds, OrderFormKindTest,
                         ::testing::Values(KindCase{"other", PrinterKind::kOther, 2},
                                           KindCase{"laser", PrinterKind::kLaser, 3}),
                         [](const auto& test_case) { return test_case.param.label; });

// Lines written out from the form's description, blanks counted.
struct ExpectedLine {
  // Page and line are counted from 1; lines not listed here are not checked.
  int page;
  int line;
  std::string text;
};

std::vector<ExpectedLine> ExpectedLines() {
  // Headings and rule start in column 47, above the two price columns.
  const std::string headings = Blanks(46) + "U.S. funds        Canadian funds";
  const std::string rule = Blanks(46) + std::string(32, '-');
  const std::string underscores_64 = std::string(64, '_');
  return {
      {1, 1, ""},
      {1, 3, ""},
      {1, 4, "  NEW USER (First time registering):"},
      {1, 5, headings},
      {1, 6, rule},
      {1, 7, Blanks(30) + "DARVOS WISPREN:   $15.00             $17.00 *"},
      {1, 8, rule},
      {1, 9, Blanks(30) + "DARVOS ZEM    :   $20.00             $22.50 *"},
      {1, 13, ""},
      {1, 14, "  REGISTERED USER OF DARVOS WISPREN:"},
      {1, 15, headings},
      {1, 17, Blanks(30) + "DARVOS WISPREN:   $10.00             $11.25 *"},
      {1, 19, Blanks(30) + "DARVOS ZEM    :   $15.00             $17.00 *"},
      {1, 24, "  REGISTERED USER OF DARVOS ZEM:"},
      {1, 26, rule},
      {1, 27, Blanks(30) + "DARVOS ZEM    :   $10.00             $11.25 *"},
      {1, 28, ""},
      {1, 31, "* Attention Canadians: No G.S.T. required."},
      {1, 34, "If you have registered any previous version of DARVOS WISPREN or DARVOS ZEM,"},
      {1, 38, "on the order form below."},
      {1, 44, "Please make payable to:  BORNAVE SOFTWARE"},
      {1, 46, "Mail to:"},
      {1, 47, Blanks(11) + "BORNAVE SOFTWARE"},
      {1, 48, Blanks(11) + "P.O. Box 2207   "},
      {1, 49, Blanks(11) + "Kamloops, BC    "},
      {1, 50, Blanks(11) + "Canada  V2C 5N6 "},
      {1, 53, "Orders from outside Canada:"},
      {1, 55, "  Please affix sufficient postage to get your order to our Canadian address"},
      {1, 56, "  -- check with your post office."},
      {1, 59, "below."},
      {2, 1, ""},
      {2, 4, Blanks(23) + "- DARVOS WISPREN/ZEM Order Form -" + Blanks(13) + "DW 140"},
      {2, 7, "Please circle the edition you are ordering:  DARVOS WISPREN  or  DARVOS ZEM"},
      {2, 12, "Register to:" + std::string(46, '_')},
      {2, 13, Blanks(16) + "(your first and last name please)"},
      {2, 15, "Address:" + underscores_64},
      {2, 16, ""},
      {2, 17, Blanks(8) + underscores_64},
      {2, 19, Blanks(8) + underscores_64},
      {2, 21, Blanks(8) + underscores_64},
      {2, 22, ""},
      {2, 23, "Telephone (please include area code):" + std::string(35, '_')},
      {2, 26, "Current registration number if upgrading:" + std::string(31, '_')},
      {2, 29, "Registration fee (from the fee chart above)      $_____._____    line 1"},
      {2, 32, "  (line 1 multiplied by sales tax multiplier **) $_____._____    line 2"},
      {2, 34, "Total enclosed (line 1 plus line 2)              $     ."},
      {2, 35, Blanks(50) + "==========="},
      {2, 38, "   ** BC provincial sales tax as of release date"},
      {2, 39, "      was 6% (sales tax multiplier = .06)."},
      {2, 40, "      Example: $22.50 x .06 = $1.35"},
      {2, 43, "Please circle diskette size required:   3 1/2\"   or   5 1/4\""},
      {2, 47, "  (BBS [name], shareware disk vendor [name], friend, other [please specify])"},
      {2, 49, std::string(78, '_')},
      {2, 50, ""},
      {2, 51, std::string(78, '_')},
      {2, 53, ""},
      {2, 54, "Any comments or suggestions?  (Please use reverse side of form if necessary.)"},
      {2, 55, ""},
      {2, 56, std::string(78, '_')},
      {2, 58, std::string(78, '_')},
      {2, 59, "DW 140"},
  };
}

TEST(OrderFormTextTest, LinesReadAsDescribed) {
  const auto pages = PrintedPages(UndisturbedOutput(PrinterKind::kOther));
  ASSERT_GE(pages.size(), 2u);
  // Page and line numbers are turned into 0-based indexes.
  for (const ExpectedLine& e : ExpectedLines()) {
    EXPECT_EQ(pages[static_cast<std::size_t>(e.page - 1)][static_cast<std::size_t>(e.line - 1)],
              e.text)
        << "page " << e.page << ", line " << e.line;
  }
}

// The text at columns first..last (counted from 1) of a printed line.
std::string Columns(const std::string& line, std::size_t first, std::size_t last) {
  // first and last are 1-based and inclusive. A line shorter than first gives an empty string, and
  // one ending before last is cut short: Columns("abc", 2, 5) is "bc".
  return line.size() < first ? std::string() : line.substr(first - 1, last - first + 1);
}

TEST(OrderFormTextTest, FieldsStandInTheirColumns) {
  const auto pages = PrintedPages(UndisturbedOutput(PrinterKind::kOther));
  ASSERT_GE(pages.size(), 2u);
  const auto& one = pages[0];
  const auto& two = pages[1];
  // Fee lines: 30 blanks and a 14-character name put the colon in column 45, the two dollar signs
  // in 49 and 68, and the asterisk in 75.
  for (const int line : {7, 9, 17, 19, 27}) {
    const std::string& text = one[static_cast<std::size_t>(line - 1)];
    EXPECT_EQ(text.size(), 75u) << line;
    EXPECT_EQ(Columns(text, 45, 45), ":") << line;
    EXPECT_EQ(Columns(text, 49, 49), "$") << line;
    EXPECT_EQ(Columns(text, 68, 68), "$") << line;
    EXPECT_EQ(Columns(text, 75, 75), "*") << line;
  }
  // Heading and rule lines: 46 blanks and 32 characters.
  for (const int line : {5, 6, 15, 16, 25, 26}) {
    EXPECT_EQ(one[static_cast<std::size_t>(line - 1)].size(), 78u) << line;
  }
  // Address lines: 11 blanks and 16 padded characters.
  for (const int line : {47, 48, 49, 50}) {
    EXPECT_EQ(one[static_cast<std::size_t>(line - 1)].size(), 27u) << line;
  }
  EXPECT_EQ(Columns(two[28], 50, 61), "$_____._____");
  EXPECT_EQ(Columns(two[31], 50, 61), "$_____._____");
  EXPECT_EQ(Columns(two[33], 50, 56), "$     .");
  // Index 50 is column 51: 50 blanks, then 11 equals signs, 61 characters in all.
  EXPECT_EQ(two[34].find('='), 50u);
  EXPECT_EQ(two[34].size(), 61u);
  EXPECT_EQ(Columns(two[3], 24, 56), "- DARVOS WISPREN/ZEM Order Form -");
  EXPECT_EQ(Columns(two[3], 70, 75), "DW 140");
  EXPECT_EQ(two[3].size(), 75u);
  EXPECT_EQ(two[42].size(), 60u);
}

TEST(OrderFormStepsTest, FirstLineUnderTheStartHandlerEverythingElseUnderTheFormHandler) {
  OrderFormMachine run(PrinterKind::kLaser);
  SendOrderForm(run.m.program);
  const auto& steps = run.m.printer_device.steps;
  // 122 steps: 59 for page 1, its form feed, 60 for page 2's 59 lines (the title line goes out in
  // two steps), its form feed, and the laser printer's extra form feed.
  ASSERT_EQ(steps.size(), 59u + 1 + 60 + 1 + 1);
  // Only the first line, which is empty, goes out under the start handler.
  EXPECT_EQ(steps[0].bytes, "\r\n");
  EXPECT_EQ(steps[0].handler, "OrderFormStartHandler");
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].handler, "OrderFormHandler") << "step " << i;
  }
  // Page 2, line 4: the title part without a line end, then the product
  // code with it.
  EXPECT_EQ(steps[63].bytes, Blanks(23) + "- DARVOS WISPREN/ZEM Order Form -" + Blanks(13));
  // Steps 0 to 58 are page 1 and 59 is its form feed. Steps 60 to 62 are page 2's first three
  // lines, so the title's two steps are 63 and 64.
  EXPECT_EQ(steps[64].bytes, "DW 140\r\n");
  // 59 ends page 1, 120 ends page 2, and 121 is the laser printer's extra form feed.
  for (const std::size_t form_feed : {59u, 120u, 121u}) {
    EXPECT_EQ(steps[form_feed].bytes, "\x0c") << "step " << form_feed;
  }
  // Every other step is one whole line.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i == 59 || i == 63 || i >= 120) continue;
    const std::string& bytes = steps[i].bytes;
    // The first CR LF is the last two bytes, so each such step holds exactly one line ending, at
    // its end.
    EXPECT_EQ(bytes.find("\r\n"), bytes.size() - 2) << "step " << i;
  }
  // The printer is released once for the whole form, not once per page.
  EXPECT_EQ(run.m.printer_device.releases, 1) << "the form leaves as one job";
  // The form handler is still armed after the job.
  EXPECT_EQ(run.m.trap.armed_handler_name(), "OrderFormHandler");
  EXPECT_EQ(run.m.program.print_job, PrintJob::kOrderForm);
}

TEST(OrderFormStepsTest, TheKeyboardIsNotRead) {
  OrderFormMachine run(PrinterKind::kOther);
  // Keys, Esc among them, are queued before the job; none is polled or consumed.
  run.m.keyboard.Type({"a", "p", kEsc});
  SendOrderForm(run.m.program);
  EXPECT_EQ(run.m.keyboard.polls(), 0);
  EXPECT_EQ(run.m.keyboard.pending(), 3u);
}

TEST(OrderFormStepsTest, TheJobScreenStaysWhileTheFormPrints) {
  OrderFormMachine run(PrinterKind::kOther);
  SendOrderForm(run.m.program);
  TestMachine reference;
  reference.console.SetColours(reference.program.colours.text_foreground,
                               reference.program.colours.screen_background);
  reference.console.ClearScreen();
  // The reference is the same cleared screen with only the printing panel drawn for this job, so
  // the run must leave exactly that on screen.
  ShowPrintingPanel(reference.program, PrintJob::kOrderForm);
  EXPECT_EQ(testing::DumpScreen(run.m.console.screen()),
            testing::DumpScreen(reference.console.screen()));
  // Row 13 holds the panel's message.
  EXPECT_NE(RowText(run.m.console.screen(), 13).find("  Printing, please wait...  "),
            std::string::npos);
}

TEST(PrintOrderFormTest, ExitOnTheSetUpScreenPrintsNothing) {
  OrderFormMachine run(PrinterKind::kOther);
  // A different job is set first, to show that leaving the set-up screen does not change it.
  run.m.program.print_job = PrintJob::kManual;
  // The kind key "o", then "x", which leaves the set-up screen without printing.
  run.m.keyboard.Type({"o", "x"});
  PrintOrderForm(run.m.program);
  // No attempt reached the printer device at all.
  EXPECT_EQ(run.m.printer_device.attempts, 0);
  EXPECT_EQ(run.m.printer_device.releases, 0);
  EXPECT_EQ(run.m.program.print_job, PrintJob::kManual);
  EXPECT_EQ(run.m.keyboard.pending(), 0u) << "both keys went to the set-up screen";
}

TEST(PrintOrderFormTest, PrintOnTheSetUpScreenPrintsTheFormForTheKindChosen) {
  for (const auto& [key, kind] :
       {std::pair{"l", PrinterKind::kLaser}, std::pair{"o", PrinterKind::kOther}}) {
    // Every run starts as kOther, so the "l" case shows that the key itself switches the output to
    // the laser form.
    OrderFormMachine run(PrinterKind::kOther);
    run.m.keyboard.Type({key, "p"});
    PrintOrderForm(run.m.program);
    // The output must match a direct SendOrderForm run of the chosen kind.
    EXPECT_EQ(run.m.printer_device.Output(), UndisturbedOutput(kind)) << key;
    EXPECT_EQ(run.m.keyboard.pending(), 0u);
    // The set-up screen's boxes are gone; the blank bar and the panel stay.
    EXPECT_EQ(RowText(run.m.console.screen(), 1), Blanks(80));
    EXPECT_EQ(RowText(run.m.console.screen(), 10), Blanks(80));
    // Columns 27 to 54 of row 13.
    EXPECT_EQ(RowText(run.m.console.screen(), 13).substr(26, 28), "  Printing, please wait...  ");
  }
}

// A printer fault on the first line: the printer-fault screen, Esc, and the
// line sent again.
struct FirstLineFault {
  std::string label;
  // Error numbers that fail attempts 1, 2, and so on in turn; one Esc is typed for each.
  std::vector<int> failures;  // of attempts 1, 2, ...
};
void PrintTo(const FirstLineFault& c, std::ostream* out) { *out << c.label; }

class FirstLineFaultTest : public ::testing::TestWithParam<FirstLineFault> {};

TEST_P(FirstLineFaultTest, RetriedAfterEscAndPrintsTheSameFormAsAnUndisturbedRun) {
  // A clean run of the same kind is the reference for both bytes and screen.
  OrderFormMachine undisturbed(PrinterKind::kOther);
  SendOrderForm(undisturbed.m.program);

  OrderFormMachine run(PrinterKind::kOther);
  int attempt = 0;
  for (const int number : GetParam().failures) {
    // ++attempt numbers attempts from 1, so TwiceInARow fails attempts 1 and 2, and attempt 3
    // sends the line.
    run.m.printer_device.FailStep(++attempt, number);
    run.m.keyboard.Type(kEsc);
  }
  SendOrderForm(run.m.program);
  // Retries send nothing extra: the bytes equal those of the undisturbed run.
  EXPECT_EQ(run.m.printer_device.Output(), undisturbed.m.printer_device.Output());
  // One bell per fault screen, with every Esc consumed and the program not ended.
  EXPECT_EQ(run.m.speaker.Bells(), static_cast<int>(GetParam().failures.size()));
  EXPECT_EQ(run.m.keyboard.pending(), 0u);
  EXPECT_EQ(run.m.ends, 0);
  // The screen returns to what an undisturbed run leaves, so no trace of the fault screen stays.
  EXPECT_EQ(testing::DumpScreen(run.m.console.screen()),
            testing::DumpScreen(undisturbed.m.console.screen()));
}

INSTANTIATE_TEST_SUITE_P(Faults, FirstLineFaultTest,
                         ::testing::Values(FirstLineFault{"DeviceFault", {kDeviceFault}},
                                           FirstLineFault{"OutOfPaper", {kOutOfPaper}},
                                           FirstLineFault{"TwiceInARow",
                                                          {kDeviceFault, kOutOfPaper}}),
                         [](const auto& test_case) { return test_case.param.label; });

// A failure after the first line ends the program; what was sent stays sent.
struct LaterFault {
  std::string label;
  PrinterKind printer_kind;
  // 1-based number of the send attempt that fails. Because every earlier step succeeds on its
  // first try, it is the failing step's index plus one.
  int attempt;
  int number;
  std::string row5;
};
void PrintTo(const LaterFault& c, std::ostream* out) { *out << c.label; }

class LaterFaultTest : public ::testing::TestWithParam<LaterFault> {};

TEST_P(LaterFaultTest, EndsTheProgramAfterItsScreen) {
  const LaterFault& c = GetParam();
  // Steps of an undisturbed run of the same kind, used to rebuild what was sent before the fault.
  const auto all_steps = [&] {
    OrderFormMachine undisturbed(c.printer_kind);
    SendOrderForm(undisturbed.m.program);
    return undisturbed.m.printer_device.steps;
  }();

  OrderFormMachine run(c.printer_kind);
  run.m.printer_device.FailStep(c.attempt, c.number);
  run.m.keyboard.Type(kEsc);
  // The fault ends the program by throwing ProgramEnd.
  EXPECT_THROW(SendOrderForm(run.m.program), ProgramEnd);
  std::string sent;
  // The first attempt-1 steps went out. For example, attempt 60, the first form feed, leaves the
  // 59 lines of page 1 sent.
  for (int i = 0; i < c.attempt - 1; ++i) sent += all_steps[static_cast<std::size_t>(i)].bytes;
  EXPECT_EQ(run.m.printer_device.Output(), sent);
  // The job is never released, but the device is closed at least once.
  EXPECT_EQ(run.m.printer_device.releases, 0);
  EXPECT_GE(run.m.printer_device.closes, 1);
  EXPECT_EQ(run.m.ends, 1);
  // The typed Esc is still in the queue.
  EXPECT_EQ(run.m.keyboard.pending(), 1u);
  // Row 1 shows the aborted status; row 5 shows a text that depends on the error number.
  EXPECT_EQ(RowText(run.m.console.screen(), 1).substr(0, 28), "STATUS         : Run aborted");
  EXPECT_EQ(RowText(run.m.console.screen(), 5).substr(0, c.row5.size()), c.row5);
}

// Row 5 text for device fault and out of paper; kUndetermined is the row 5 text for timeout and
// unavailable.
const std::string kStopped = "KORVEX aborts if printer is switched off or paper runs out";
const std::string kUndetermined = "Record the above error code and please contact";

// Attempt 65 is step 64, the product code after the title part. Attempt 120 is page 2's last line,
// and 122 is the laser printer's extra form feed. A timeout at attempt 1 ends the program, unlike
// the first-line device fault and out-of-paper cases, which are retried.
INSTANTIATE_TEST_SUITE_P(
    Faults, LaterFaultTest,
    ::testing::Values(
        LaterFault{"SecondLine", PrinterKind::kOther, 2, kDeviceFault, kStopped},
        LaterFault{"FirstFormFeed", PrinterKind::kOther, 60, kOutOfPaper, kStopped},
        LaterFault{"ProductCodeOfTheTitle", PrinterKind::kOther, 65, kOutOfPaper, kStopped},
        LaterFault{"LastLine", PrinterKind::kOther, 120, kDeviceFault, kStopped},
        LaterFault{"LaserExtraFormFeed", PrinterKind::kLaser, 122, kDeviceFault, kStopped},
        LaterFault{"TimeoutOnTheFirstLine", PrinterKind::kOther, 1, kDeviceTimeout, kUndetermined},
        LaterFault{"UnavailableLater", PrinterKind::kOther, 30, kDeviceUnavailable, kUndetermined}),
    [](const auto& test_case) { return test_case.param.label; });

struct CodeCase {
  std::string version;
  std::string version_code;
};

class VersionCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(VersionCodeTest, DropsPointsAndPadsOnTheLeftToFour) {
  EXPECT_EQ(VersionCode(GetParam().version), GetParam().version_code);
  // ProductCode is "DW" followed by the version code, so "1.40" gives "DW 140".
  EXPECT_EQ(ProductCode(GetParam().version), "DW" + GetParam().version_code);
}

// Points are dropped and the digits are padded on the left with blanks to four. Five digits are
// kept whole, and an empty or all-point version gives four blanks.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCodeTest,
                         ::testing::Values(CodeCase{"1.40", " 140"}, CodeCase{"2.0", "  20"},
                                           CodeCase{"10.25", "1025"}, CodeCase{"1.2.3", " 123"},
                                           CodeCase{"12.345", "12345"}, CodeCase{"", "    "},
                                           CodeCase{"..", "    "}));

}  // namespace
}  // namespace korvex
