// Tests of the host-condition to error-number table.
#include "platform/printer/printer_faults.h"

#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/error_numbers.h"

namespace korvex {
namespace {

// Status bytes as the drivers report them: selected is active high, the
// error line active low.
constexpr int kReady = LP_PSELECD | LP_PERRORP;
constexpr int kPaperOut = kReady | LP_POUTPA;
constexpr int kOffLine = LP_PERRORP;
constexpr int kFault = LP_PSELECD;

TEST(PrinterFaultsTest, DeviceFailuresConsultTheStatusWhereItMatters) {
  const struct {
    const char* what;
    int error;
    PrinterStatus status;
    int number;
  } cases[] = {
      {"paper out reported by the driver", ENOSPC, std::nullopt, kOutOfPaper},
      {"I/O error, paper out", EIO, kPaperOut, kOutOfPaper},
      {"I/O error, off line", EIO, kOffLine, kDeviceFault},
      {"I/O error, printer fault", EIO, kFault, kDeviceFault},
      {"I/O error, clean status", EIO, kReady, kDeviceIoError},
      {"I/O error, status unreadable", EIO, std::nullopt, kDeviceIoError},
      {"no progress, ready but busy", kNoProgress, kReady, kDeviceTimeout},
      {"no progress, paper out", kNoProgress, kPaperOut, kOutOfPaper},
      {"no progress, off line", kNoProgress, kOffLine, kDeviceFault},
      {"no progress, no status", kNoProgress, std::nullopt, kDeviceTimeout},
      {"device unplugged", ENODEV, kReady, kDeviceUnavailable},
      {"anything else", EINVAL, kReady, kDeviceIoError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrinterDeviceFailure(c.error, c.status), c.number) << c.what;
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
    EXPECT_EQ(PrinterOpenFailure(c.error, c.fifo), c.number) << c.error << " fifo " << c.fifo;
  }
}

}  // namespace
}  // namespace korvex
