// Tests of the host-condition to error-number table.
#include "platform/printer/printer_faults.h"

#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/error_numbers.h"
#include "support/printer_errors_page.h"

namespace korvex {
namespace {

// Status bytes as the drivers report them: selected is active high, the
// error line active low.
constexpr int kReady = LP_PSELECD | LP_PERRORP;
constexpr int kPaperOut = kReady | LP_POUTPA;
constexpr int kOffLine = LP_PERRORP;
constexpr int kFault = LP_PSELECD;

PrinterFailure WithStatus(PrinterFailure failure, PrinterStatus status) {
  failure.status = status;
  return failure;
}

// Wait statuses as waitpid reports them.
constexpr int Exited(int code) { return code << 8; }
constexpr int Killed(int signal) { return signal; }

TEST(PrinterFaultsTest, DeviceFailuresConsultTheStatusWhereItMatters) {
  const auto write = PrinterFailure::WriteFailed;
  const auto stalled = PrinterFailure::NoProgress();
  const struct {
    const char* what;
    PrinterFailure failure;
    int number;
  } cases[] = {
      {"paper out reported by the driver", write(ENOSPC), kOutOfPaper},
      {"file-size limit reached", write(EFBIG), kOutOfPaper},
      {"disk quota used up", write(EDQUOT), kOutOfPaper},
      {"I/O error, paper out", WithStatus(write(EIO), kPaperOut), kOutOfPaper},
      {"I/O error, off line", WithStatus(write(EIO), kOffLine), kDeviceFault},
      {"I/O error, printer fault", WithStatus(write(EIO), kFault), kDeviceFault},
      {"I/O error, clean status", WithStatus(write(EIO), kReady), kDeviceIoError},
      {"I/O error, status unreadable", write(EIO), kDeviceIoError},
      {"no progress, ready but busy", WithStatus(stalled, kReady), kDeviceTimeout},
      {"no progress, paper out", WithStatus(stalled, kPaperOut), kOutOfPaper},
      {"no progress, off line", WithStatus(stalled, kOffLine), kDeviceFault},
      {"no progress, no status", stalled, kDeviceTimeout},
      {"device unplugged", WithStatus(write(ENODEV), kReady), kDeviceUnavailable},
      {"reader went away", write(EPIPE), kDeviceFault},
      {"anything else", WithStatus(write(EINVAL), kReady), kDeviceIoError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorNumberFor(c.failure), c.number) << c.what;
  }
}

TEST(PrinterFaultsTest, OpenFailures) {
  const struct {
    int error;
    bool fifo;
    int number;
  } cases[] = {
      {ENXIO, true, kDeviceFault},         {ENXIO, false, kDeviceUnavailable},
      {ENOENT, false, kDeviceUnavailable}, {EACCES, false, kDeviceUnavailable},
      {EBUSY, false, kDeviceTimeout},      {EIO, false, kDeviceIoError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorNumberFor(PrinterFailure::OpenFailed(c.error, c.fifo)), c.number)
        << c.error << " fifo " << c.fifo;
  }
  EXPECT_EQ(ErrorNumberFor(PrinterFailure::Unusable()), kDeviceUnavailable);
}

// A finished file that cannot be named: a folder the user can put back is
// a printer to attend to (retried in the manual), a full disk is out of
// paper, anything else a device I/O error.
TEST(PrinterFaultsTest, NamingAFinishedFile) {
  const struct {
    int error;
    int number;
  } cases[] = {
      {ENOENT, kDeviceFault}, {ENOTDIR, kDeviceFault}, {EACCES, kDeviceFault},
      {EROFS, kDeviceFault},  {ENOSPC, kOutOfPaper},   {EDQUOT, kOutOfPaper},
      {EIO, kDeviceIoError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorNumberFor(PrinterFailure::NotNamed(c.error)), c.number) << c.error;
  }
}

TEST(PrinterFaultsTest, SpoolerCommandEnds) {
  const struct {
    const char* what;
    PrinterFailure failure;
    int number;
  } cases[] = {
      {"exits unsuccessfully", PrinterFailure::CommandFailed(Exited(3)), kDeviceIoError},
      {"killed", PrinterFailure::CommandFailed(Killed(SIGKILL)), kDeviceIoError},
      {"not executable", PrinterFailure::CommandFailed(Exited(126)), kDeviceUnavailable},
      {"not found", PrinterFailure::CommandFailed(Exited(127)), kDeviceUnavailable},
      {"stopped reading, still runs", PrinterFailure::CommandStopped(std::nullopt), kDeviceFault},
      {"stopped reading, succeeded", PrinterFailure::CommandStopped(Exited(0)), kDeviceFault},
      {"stopped reading, failed", PrinterFailure::CommandStopped(Exited(2)), kDeviceIoError},
      {"stopped reading, not found", PrinterFailure::CommandStopped(Exited(127)),
       kDeviceUnavailable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorNumberFor(c.failure), c.number) << c.what;
  }
  EXPECT_TRUE(CommandSucceeded(Exited(0)));
  EXPECT_FALSE(CommandSucceeded(Exited(1)));
  EXPECT_FALSE(CommandSucceeded(Killed(SIGTERM)));
}

// The numbers `error` can raise, over the ways a destination fails with it:
// opening a path or a FIFO, writing with each printer status, naming a
// finished file.
std::set<int> NumbersRaisedBy(int error) {
  std::set<int> numbers;
  for (const PrinterFailure& failure :
       {PrinterFailure::OpenFailed(error, false), PrinterFailure::OpenFailed(error, true),
        PrinterFailure::WriteFailed(error), PrinterFailure::NotNamed(error)}) {
    numbers.insert(ErrorNumberFor(failure));
    for (const int status : {kReady, kPaperOut, kOffLine, kFault}) {
      numbers.insert(ErrorNumberFor(WithStatus(failure, status)));
    }
  }
  return numbers;
}

// The manual page's table of printer errors and this one agree both ways:
// each errno that raises something other than the catch-all device I/O
// error is named under that number, and each errno the page names under a
// number raises it.
TEST(PrinterFaultsTest, ManualPageNamesEachErrnoUnderTheNumbersItRaises) {
  const std::map<int, testing::PrinterErrorsEntry> page = testing::PrinterErrorsOfManualPage();
  for (const int number :
       {kOutOfPaper, kDeviceFault, kDeviceTimeout, kDeviceUnavailable, kDeviceIoError}) {
    ASSERT_TRUE(page.contains(number)) << "man/korvex.1 has no PRINTER ERRORS entry " << number;
  }
  std::map<std::string, int> errno_values;
  for (int error = 1; error < 256; ++error) {
    if (const char* name = ::strerrorname_np(error)) errno_values.emplace(name, error);
  }
  for (const auto& [name, error] : errno_values) {
    for (const int number : NumbersRaisedBy(error)) {
      if (number == kDeviceIoError) continue;
      EXPECT_TRUE(testing::ErrnoNamesIn(page.at(number).text).contains(name))
          << name << " raises " << number << " but the page does not name it there";
    }
  }
  for (const auto& [number, entry] : page) {
    for (const std::string& name : testing::ErrnoNamesIn(entry.text)) {
      EXPECT_TRUE(NumbersRaisedBy(errno_values.at(name)).contains(number))
          << "the page names " << name << " under " << number << ", which it never raises";
    }
  }
}

}  // namespace
}  // namespace korvex
