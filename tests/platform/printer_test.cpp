// Tests of the printer's line layout and steps.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_numbers.h"
#include "support/doubles.h"

namespace korvex {
namespace {

using testing::RecordingPrinterDevice;

// A full line of eighty printing columns, used for items that exactly fill or overflow a line.
const std::string k80(80, 'x');

// One layout case: the column before, the items, whether a line end follows, the expected bytes
// and the column after.
struct LayOutCase {
  const char* what;
  int column;
  std::vector<std::string> items;
  bool line_end;
  std::string bytes;
  int column_after;
};

std::string LayOutOf(int& column, const std::vector<std::string>& items, bool line_end) {
  // LayOut takes an initializer list; the cases have at most two items.
  if (items.empty()) return Printer::LayOut(column, {}, line_end);
  if (items.size() == 1) return Printer::LayOut(column, {items[0]}, line_end);
  return Printer::LayOut(column, {items[0], items[1]}, line_end);
}

// Traced rules: at column 75, "ABCDEF" needs 6 of the 5 columns left, so CR LF comes first and the
// column ends at 6. "ABCDE" fills column 80 exactly, so the line end follows it at once and the
// column returns to 0. The escape byte takes no column, so "\x1bAB" at 78 also fills the line
// exactly.
TEST(PrinterTest, LaysOutStepsOnEightyColumnLines) {
  const std::vector<LayOutCase> cases = {
      {"text and line end", 0, {"ABC"}, true, "ABC\r\n", 0},
      {"text without line end", 0, {"ABC"}, false, "ABC", 3},
      {"line end alone", 0, {}, true, "\r\n", 0},
      {"items follow each other", 10, {"ab", "cd"}, false, "abcd", 14},
      {"form feed takes no column", 0, {"\x0c"}, false, "\x0c", 0},
      {"item longer than the columns left", 75, {"ABCDEF"}, false, "\r\nABCDEF", 6},
      {"one column left, two wanted", 79, {"AB"}, false, "\r\nAB", 2},
      {"item that fills the line exactly", 75, {"ABCDE"}, false, "ABCDE\r\n", 0},
      {"line end after a filled line", 75, {"ABCDE"}, true, "ABCDE\r\n\r\n", 0},
      {"long item on an empty line", 0, {k80 + "yyyyy"}, false, k80 + "\r\nyyyyy", 5},
      {"full-width item on a started line", 1, {k80}, false, "\r\n" + k80 + "\r\n", 0},
      {"filled line, then the next item", 70, {"0123456789", "z"}, false, "0123456789\r\nz", 1},
      {"controls do not count towards fitting",
       78,
       {"\x1b"
        "AB"},
       false,
       "\x1b"
       "AB\r\n",
       0},
      {"empty item never breaks the line", 50, {""}, false, "", 50},
  };
  // The column is passed in and out, so each case starts from its own column.
  for (const auto& c : cases) {
    int column = c.column;
    EXPECT_EQ(LayOutOf(column, c.items, c.line_end), c.bytes) << c.what;
    EXPECT_EQ(column, c.column_after) << c.what;
  }
}

// A long item laid out in pieces, the first with the whole item's columns,
// gives the bytes and the column of the item laid out whole, wherever the
// pieces are cut: before, at and after column 80, inside runs of controls,
// and with the decision to break before the item resting on a late piece.
TEST(PrinterTest, ItemLaidOutInPiecesPrintsAsTheWholeItem) {
  // Thirty NUL bytes act as controls that take no columns.
  const std::string controls(30, '\0');
  const struct {
    const char* what;
    std::string item;
  } items[] = {
      {"text over three lines", std::string(75, 'a') + std::string(100, 'b')},
      {"exactly the room after the lead", std::string(70, 'x')},
      {"one column more than the room", std::string(71, 'y')},
      {"controls, then the columns that overflow", controls + std::string(71, 'z')},
      {"controls, then the columns that just fit", controls + std::string(70, 'z')},
      {"controls around the 80th column", std::string(69, 'c') + controls + "dd" + controls},
      {"controls only", controls + controls},
  };
  // The lead "0123456789" puts each item at column 10, leaving 70 columns. An item of 70 fits
  // exactly, and one of 71 forces a break before it.
  for (const auto& c : items) {
    for (const bool line_end : {false, true}) {
      int whole_column = 0;
      const std::string whole = Printer::LayOut(whole_column, {"0123456789", c.item}, line_end);
      // Pieces of every size; the columns counted only until they pass
      // the line's width.
      for (std::size_t size = 1; size <= c.item.size(); ++size) {
        SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(size));
        int column = 0;
        std::string bytes;
        for (std::size_t from = 0; from < c.item.size(); from += size) {
          const std::string_view piece = std::string_view(c.item).substr(from, size);
          const bool last = from + size >= c.item.size();
          // Only the first piece is told the whole item's column count, capped at kLineWidth + 1,
          // which is enough to show that it overflows. Later pieces get nullopt.
          const std::optional<std::size_t> columns =
              from == 0 ? std::optional(std::min<std::size_t>(Printer::ColumnsTaken(c.item),
                                                              Printer::kLineWidth + 1))
                        : std::nullopt;
          // The lead goes only with the first piece, and the line end only with the last piece.
          bytes += from == 0 ? Printer::LayOutPiece(column, {"0123456789"}, piece, columns,
                                                    last && line_end)
                             : Printer::LayOutPiece(column, {}, piece, columns, last && line_end);
        }
        EXPECT_EQ(bytes, whole);
        EXPECT_EQ(column, whole_column);
      }
    }
  }
}

// The printer writes through a recording device that shares the error trap. The errors vector
// collects every number the handler sees.
struct PrinterFixture : ::testing::Test {
  ErrorTrap trap;
  RecordingPrinterDevice device{&trap};
  Printer printer{device, trap};
  std::vector<int> errors;

  // The handler records the current error number, then asks the trap to send the failed step
  // again.
  void ArmRetryingHandler() {
    trap.ArmErrorHandler("retry", [this] {
      errors.push_back(trap.CurrentErrorNumber());
      trap.RetryFailedStep();
    });
  }
};

// Step 2 fails once and is sent whole on the retry. Because 75 + 5 columns fill the line, "\r\n"
// ends it. Three steps arrive over four attempts.
TEST_F(PrinterFixture, RetrySendsTheWholeFailedStepAndKeepsTheColumn) {
  ArmRetryingHandler();
  device.FailStep(2, kDeviceFault);
  printer.PrinterSend({std::string(75, 'a')}, false);
  printer.PrinterSend({"BC", "DEF"}, false);  // fails once, then goes out whole
  printer.PrinterSend({"Z"}, true);

  EXPECT_EQ(errors, std::vector<int>{kDeviceFault});
  // Once the retry succeeds, the trap's current error is back to zero.
  EXPECT_EQ(trap.CurrentErrorNumber(), 0);
  ASSERT_EQ(device.steps.size(), 3u);
  EXPECT_EQ(device.steps[1].bytes, "BCDEF\r\n");
  EXPECT_EQ(device.steps[2].bytes, "Z\r\n");
  EXPECT_EQ(device.attempts, 4);
}

// Step 1 fails twice with different numbers. The handler sees both, in order, yet the text appears
// once.
TEST_F(PrinterFixture, StepThatFailsTwiceIsSentAgainEachTime) {
  ArmRetryingHandler();
  device.FailStep(1, kDeviceFault);
  device.FailStep(2, kOutOfPaper);
  printer.PrinterSend({"HEADER"}, true);
  EXPECT_EQ(errors, (std::vector<int>{kDeviceFault, kOutOfPaper}));
  EXPECT_EQ(device.Output(), "HEADER\r\n");
}

// The handler ends the program by throwing ProgramEnd. The column stays at 70, so ten 'c's reach
// column 80 exactly and get a line end.
TEST_F(PrinterFixture, EndedJobLeavesTheColumnUntouchedByTheFailedStep) {
  trap.ArmErrorHandler("end", [this] { trap.EndProgram(kEndedByError); });
  printer.PrinterSend({std::string(70, 'a')}, false);
  // Step 1 was the line of seventy 'a's, so this fails the next step.
  device.FailStep(2, kDeviceTimeout);
  EXPECT_THROW(printer.PrinterSend({std::string(10, 'b')}, false), ProgramEnd);
  // The failed step never reached the printer: the line still has ten
  // columns left.
  ArmRetryingHandler();
  printer.PrinterSend({std::string(10, 'c')}, false);
  EXPECT_EQ(device.steps.back().bytes, std::string(10, 'c') + "\r\n");
}

// Release resets the line. At column 3, the 78 'x's would not fit in the 77 columns left and would
// be preceded by "\r\n", but here they go out with no break.
TEST_F(PrinterFixture, ReleaseEndsTheJobAndTheNextJobStartsANewLine) {
  ArmRetryingHandler();
  printer.PrinterSend({"abc"}, false);
  printer.Release();
  printer.PrinterSend({std::string(78, 'x')}, false);
  EXPECT_EQ(device.releases, 1);
  EXPECT_EQ(device.steps.back().bytes, std::string(78, 'x'));
}

}  // namespace
}  // namespace korvex
