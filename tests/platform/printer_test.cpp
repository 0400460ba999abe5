// Tests of the printer's line layout and steps.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "support/doubles.h"

namespace korvex {
namespace {

using testing::RecordingPrinterDevice;

const std::string k80(80, 'x');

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
  for (const auto& c : cases) {
    int column = c.column;
    EXPECT_EQ(LayOutOf(column, c.items, c.line_end), c.bytes) << c.what;
    EXPECT_EQ(column, c.column_after) << c.what;
  }
}

struct PrinterFixture : ::testing::Test {
  ErrorTrap trap;
  RecordingPrinterDevice device{&trap};
  Printer printer{device, trap};
  std::vector<int> errors;

  void ArmRetryingHandler() {
    trap.ArmErrorHandler("retry", [this] {
      errors.push_back(trap.CurrentErrorNumber());
      trap.RetryFailedStep();
    });
  }
};

TEST_F(PrinterFixture, RetrySendsTheWholeFailedStepAndKeepsTheColumn) {
  ArmRetryingHandler();
  device.FailStep(2, kDeviceFault);
  printer.PrinterSend({std::string(75, 'a')}, false);
  printer.PrinterSend({"BC", "DEF"}, false);  // fails once, then goes out whole
  printer.PrinterSend({"Z"}, true);

  EXPECT_EQ(errors, std::vector<int>{kDeviceFault});
  EXPECT_EQ(trap.CurrentErrorNumber(), 0);
  ASSERT_EQ(device.steps.size(), 3u);
  EXPECT_EQ(device.steps[1].bytes, "BCDEF\r\n");
  EXPECT_EQ(device.steps[2].bytes, "Z\r\n");
  EXPECT_EQ(device.attempts, 4);
}

TEST_F(PrinterFixture, StepThatFailsTwiceIsSentAgainEachTime) {
  ArmRetryingHandler();
  device.FailStep(1, kDeviceFault);
  device.FailStep(2, kOutOfPaper);
  printer.PrinterSend({"HEADER"}, true);
  EXPECT_EQ(errors, (std::vector<int>{kDeviceFault, kOutOfPaper}));
  EXPECT_EQ(device.Output(), "HEADER\r\n");
}

TEST_F(PrinterFixture, EndedJobLeavesTheColumnUntouchedByTheFailedStep) {
  trap.ArmErrorHandler("end", [this] { trap.EndProgram(); });
  printer.PrinterSend({std::string(70, 'a')}, false);
  device.FailStep(2, kDeviceTimeout);
  EXPECT_THROW(printer.PrinterSend({std::string(10, 'b')}, false), ProgramEnd);
  // The failed step never reached the printer: the line still has ten
  // columns left.
  ArmRetryingHandler();
  printer.PrinterSend({std::string(10, 'c')}, false);
  EXPECT_EQ(device.steps.back().bytes, std::string(10, 'c') + "\r\n");
}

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
