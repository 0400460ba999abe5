// Tests of the job log: what the summary at the end of the run says.
#include "shell/job_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvex {
namespace {

// A device that takes everything and, when told, says where a job went.
class QuietDevice : public PrinterDevice {
 public:
  void Write(std::string_view) override {}
  void Release() override {}
  void Close() noexcept override {}
  std::string ReleasedTo() const override { return own_account; }
  std::string own_account;
};

TEST(JobLogTest, SaysWhereEachReleasedJobWentWithItsPages) {
  JobLog log;
  std::string job = "manual";
  log.set_job_namer([&job] { return job; });
  auto owned = std::make_unique<QuietDevice>();
  QuietDevice& quiet = *owned;
  auto device = WithJobLog(std::move(owned), DestinationSummary("PRINTER.OUT"), log);

  // Two pages and a laser printer's extra form feed: two pages.
  device->Write("one\r\n\x0c");
  device->Write("two\r\n\x0c");
  device->Write("\x0c");
  device->Release();
  // A job that ends without a release (the run ended) is not reported.
  device->Write("lost\r\n");
  device->Close();
  // The device's own account wins; one page.
  job = "order form";
  quiet.own_account = "printed to form-2.pdf";
  device->Write("form\r\n");
  device->Release();

  EXPECT_EQ(log.SummaryLines(),
            (std::vector<std::string>{"korvex: manual printed to \"PRINTER.OUT\" (2 pages)",
                                      "korvex: order form printed to form-2.pdf (1 page)"}));
}

// A device that writes behind: a retried step and a flush reach it as
// such (a retry is not a new step), and a step is counted once.
class WriteBehindDevice : public QuietDevice {
 public:
  void Write(std::string_view bytes) override {
    if (fail_next) {
      fail_next = false;
      RaiseError(27);
    }
    taken += bytes;
  }
  void Retry(std::string_view) override { ++retries; }
  void Flush() override { ++flushes; }
  std::string taken;
  bool fail_next = false;
  int retries = 0;
  int flushes = 0;
};

TEST(JobLogTest, PassesRetriesAndFlushesOnAndCountsARetriedStepOnce) {
  JobLog log;
  auto owned = std::make_unique<WriteBehindDevice>();
  WriteBehindDevice& behind = *owned;
  auto device = WithJobLog(std::move(owned), DestinationSummary("PRINTER.OUT"), log);
  device->Write("one\r\n\x0c");
  behind.fail_next = true;
  EXPECT_THROW(device->Write("two\r\n\x0c"), DeviceError);
  device->Retry("two\r\n\x0c");
  device->Flush();
  device->Release();
  EXPECT_EQ(behind.taken, "one\r\n\x0c");
  EXPECT_EQ(behind.retries, 1);
  EXPECT_EQ(behind.flushes, 1);
  EXPECT_EQ(log.SummaryLines(),
            (std::vector<std::string>{"korvex: print job printed to \"PRINTER.OUT\" (2 pages)"}));
}

// A device whose abort drops the job (a spooler's held job) or keeps what
// it printed (a printer, a file).
class AbortingDevice : public QuietDevice {
 public:
  bool Abort() override { return keeps; }
  bool keeps = true;
};

TEST(JobLogTest, AJobTheUserStoppedSaysSoAndADroppedOneIsNotListed) {
  JobLog log;
  auto owned = std::make_unique<AbortingDevice>();
  AbortingDevice& aborting = *owned;
  auto device = WithJobLog(std::move(owned), DestinationSummary("x.pdf"), log);
  device->Write("one\r\n\x0c");
  device->Write("two\r\n");
  device->Abort();
  aborting.keeps = false;
  device->Write("three\r\n");
  device->Abort();
  device->Write("four\r\n");
  device->Release();
  EXPECT_EQ(
      log.SummaryLines(),
      (std::vector<std::string>{R"(korvex: print job printed to "x.pdf" (stopped after 2 pages))",
                                R"(korvex: print job printed to "x.pdf" (1 page))"}));
}

// An error that carries a note (a temporary folder that filled up) leaves
// it in the log once, however often the step failed; the error itself
// still reaches the handler, and a note-less error leaves nothing.
TEST(JobLogTest, KeepsEachNoteOfAnErrorOnceForAfterTheRun) {
  class NotingDevice : public QuietDevice {
   public:
    void Write(std::string_view bytes) override {
      if (bytes == "full") throw DeviceError(57, "the temporary folder \"/t\" is full");
      if (bytes == "plain") RaiseError(25);
    }
  };
  JobLog log;
  auto device = WithJobLog(std::make_unique<NotingDevice>(), "printed to x", log);
  for (const char* step : {"full", "full", "plain"}) {
    EXPECT_THROW(device->Write(step), DeviceError) << step;
  }
  EXPECT_THROW(device->Retry("full"), DeviceError);
  EXPECT_EQ(log.NoteLines(),
            std::vector<std::string>{"korvex: the temporary folder \"/t\" is full"});
}

TEST(JobLogTest, NamesEachKindOfDestinationQuotedForTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"(printed to "/dev/lp0")"},
      {"/dev/usb/lp0", R"(printed to "/dev/usb/lp0")"},
      {"|lp -d office", R"(sent to "lp -d office")"},
      {"\x1b[31mRED.pdf", R"(printed to "\x1b[31mRED.pdf")"},
      {"|cat >x\ny", R"(sent to "cat >x\x0ay")"},
  };
  for (const auto& [setting, summary] : cases) EXPECT_EQ(DestinationSummary(setting), summary);
}

}  // namespace
}  // namespace korvex
