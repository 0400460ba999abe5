// The spooler destination against a real, private cupsd: a job's document
// sent whole, the queue check, each printer fault of the watch with its
// retry, a job lost or cancelled, abort and close.
#include "platform/spooler/spooler_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "private_spooler.h"
#include "shell/printer_destination.h"

namespace korvex {
namespace {

using testing::PrivateSpooler;
using namespace std::chrono_literals;

const std::string kPageOne = "first page\r\n\x0c";
const std::string kPageTwo = "second page \xc9\xcd\xbb\r\n\x0c";  // box corners: bytes kept

// The error number a call raises, 0 when it raises none.
int FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const DeviceError& error) {
    return error.number();
  }
  return 0;
}

class SpoolerPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateSpooler::Available()) GTEST_SKIP() << "no cupsd here; scripts/setup installs it";
    spooler_ = std::make_unique<PrivateSpooler>();
    ASSERT_TRUE(spooler_->started());
    UseSpooler(spooler_->socket_path());
    spooler_->AddQueue("office");
  }

  // libcups reads CUPS_SERVER again once the cached server is dropped.
  static void UseSpooler(const std::string& server) {
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    cupsSetServer(nullptr);
  }

  static std::unique_ptr<SpoolerPrinter> MakePrinter(std::string queue = "office",
                                                     std::chrono::milliseconds timeout = 5s) {
    // The spooler works in real time, so the watch does too.
    static SteadyClock clock;
    auto printer = std::make_unique<SpoolerPrinter>(std::move(queue), timeout, std::nullopt,
                                                    SpoolDocumentMaker({}, "/tmp"), clock);
    printer->NameJob("KORVEX manual");
    return printer;
  }

  // Writes both pages to the printer.
  static void WriteDocument(SpoolerPrinter& printer) {
    printer.Write(kPageOne);
    printer.Write(kPageTwo);
  }

  ::testing::AssertionResult PrintedOnceWhole(std::string_view queue = "office") {
    if (!spooler_->WaitForPrintedJobs(queue, 1)) {
      return ::testing::AssertionFailure() << "nothing printed\n" << spooler_->LogTail();
    }
    const std::vector<int> jobs = spooler_->PrintedJobs(queue);
    if (jobs.size() != 1) return ::testing::AssertionFailure() << jobs.size() << " jobs printed";
    if (spooler_->PrintedJob(queue, jobs[0]) != kPageOne + kPageTwo) {
      return ::testing::AssertionFailure() << "printed: " << spooler_->PrintedJob(queue, jobs[0]);
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<PrivateSpooler> spooler_;
};

TEST_F(SpoolerPrinterTest, SendsTheDocumentWholeAsOneJobAndWaitsUntilItHasPrinted) {
  auto printer = MakePrinter();
  WriteDocument(*printer);
  // Nothing reaches the spooler before the release.
  EXPECT_TRUE(spooler_->UnfinishedJobs("office").empty());
  printer->Release();
  // The release returns once the job has printed.
  EXPECT_EQ(spooler_->PrintedJobs("office").size(), 1u);
  EXPECT_TRUE(PrintedOnceWhole());
  ASSERT_EQ(printer->printed_jobs().size(), 1u);
  const SpoolerJobRecord& record = printer->printed_jobs()[0];
  EXPECT_EQ(record.title, "KORVEX manual");
  EXPECT_EQ(record.JobName(), "office-" + std::to_string(spooler_->PrintedJobs("office")[0]));
  EXPECT_EQ(printer->ReleasedTo(), "sent to \"office\" as job \"" + record.JobName() + "\"");
  // A release with nothing written sends no job.
  printer->Release();
  EXPECT_EQ(printer->printed_jobs().size(), 1u);
}

TEST_F(SpoolerPrinterTest, TheDefaultDestinationIsTheSpoolersDefault) {
  spooler_->AddQueue("desk");
  spooler_->MustRun({"lpadmin", "-d", "desk"});
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
  auto printer = MakePrinter("");
  WriteDocument(*printer);
  printer->Release();
  EXPECT_TRUE(PrintedOnceWhole("desk"));
  EXPECT_EQ(printer->printed_jobs().at(0).queue, "desk");
}

TEST_F(SpoolerPrinterTest, WithoutAPortThePrinterIsTheSpoolersDefaultDestination) {
  spooler_->MustRun({"lpadmin", "-d", "office"});
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
  SteadyClock clock;
  auto printer = MakeDefaultPrinter((spooler_->folder() / "no-port").string(), 5s, {}, clock);
  printer->Write(kPageOne);
  printer->Write(kPageTwo);
  printer->Release();
  EXPECT_TRUE(PrintedOnceWhole());
  EXPECT_EQ(printer->ReleasedTo().substr(0, 28), "sent to \"office\" as job \"off");
}

TEST_F(SpoolerPrinterTest, TheFirstStepFindsAQueueThatCannotPrint) {
  spooler_->AddQueue("rejecting");
  spooler_->MustRun({"cupsreject", "rejecting"});
  spooler_->AddQueue("stopped");
  spooler_->MustRun({"cupsdisable", "stopped"});
  spooler_->AddQueue("filterless", PrivateSpooler::QueueKind::kPdf,
                     {"-P", std::string(KORVEX_SOURCE_DIR) + "/tests/spooler/missing_filter.ppd"});
  struct Case {
    const char* queue;
    int number;
  };
  const Case cases[] = {
      {"nosuchqueue", kDeviceUnavailable},
      {"rejecting", kDeviceUnavailable},
      {"filterless", kDeviceUnavailable},
      {"stopped", kDeviceFault},
  };
  for (const Case& c : cases) {
    auto printer = MakePrinter(c.queue);
    EXPECT_EQ(FailureOf([&] { printer->Write(kPageOne); }), c.number) << c.queue;
  }
  // No spooler at all.
  UseSpooler((spooler_->folder() / "nobody.sock").string());
  auto printer = MakePrinter();
  EXPECT_EQ(FailureOf([&] { printer->Write(kPageOne); }), kDeviceUnavailable);
}

// Each printer fault raised while the job is watched, and the job going on
// after the fault is cleared and the step retried.
TEST_F(SpoolerPrinterTest, PrinterFaultsWhileTheJobPrintsAreRaisedAndTheRetryCompletesIt) {
  struct Case {
    const char* fault;  // what the printer does
    int number;
    const char* clear_command;  // besides printing again, or nullptr
  };
  const Case cases[] = {
      {"report media-empty-warning", kOutOfPaper, nullptr},
      {"report media-needed-error", kOutOfPaper, nullptr},
      {"report offline-report", kDeviceFault, nullptr},
      {"report media-jam-error", kDeviceFault, nullptr},
      {"report door-open-warning", kDeviceFault, nullptr},
      {"report marker-supply-empty-error", kDeviceFault, nullptr},
      {"report fuser-over-temp-error", kDeviceFault, nullptr},
      // The back end stops the printer (status 4), or fails with the
      // queue's policy of stopping it (status 1).
      {"exit 4", kDeviceFault, "cupsenable"},
      {"exit 1", kDeviceFault, "cupsenable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string queue = "q" + std::to_string(&c - cases);
    spooler_->AddQueue(queue);
    spooler_->SetPrinter(queue, c.fault);
    auto printer = MakePrinter(queue, 1s);
    WriteDocument(*printer);
    EXPECT_EQ(FailureOf([&] { printer->Release(); }), c.number) << spooler_->LogTail(10);
    // Nothing changed: the retry meets the same fault at once.
    EXPECT_EQ(FailureOf([&] { printer->Release(); }), c.number);
    spooler_->SetPrinter(queue, "print");
    if (c.clear_command != nullptr) spooler_->MustRun({c.clear_command, queue});
    // The user puts the printer right and presses Esc once it prints again.
    ASSERT_TRUE(spooler_->WaitForPrintedJobs(queue, 1)) << spooler_->LogTail(10);
    EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0) << spooler_->LogTail(10);
    EXPECT_TRUE(PrintedOnceWhole(queue));
    EXPECT_TRUE(spooler_->UnfinishedJobs(queue).empty());
  }
}

TEST_F(SpoolerPrinterTest, LowTonerIsNoFault) {
  spooler_->SetPrinter("office", "report toner-low-report");
  auto printer = MakePrinter("office", 500ms);
  int looks = 0;
  // The job sits with the report for 1.5 s, three times the timeout.
  printer->SetWaitHook([&] {
    if (++looks == 6) spooler_->SetPrinter("office", "print");
  });
  WriteDocument(*printer);
  EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0);
  EXPECT_GE(looks, 6);
  EXPECT_TRUE(PrintedOnceWhole());
}

// Once the spooler has the job whole it is the spooler's: waiting behind
// a colleague's job for longer than the timeout is no fault, and the wait
// shows how the job stands.
TEST_F(SpoolerPrinterTest, AJobQueuedBehindAnotherPastTheTimeoutIsWaitedForAndPrints) {
  spooler_->SetPrinter("office", "hang");
  spooler_->MustRun({"lp", "-d", "office", std::string(KORVEX_SOURCE_DIR) + "/README.md"});
  ASSERT_EQ(spooler_->UnfinishedJobs("office").size(), 1u);
  const int colleague = spooler_->UnfinishedJobs("office").front();
  auto printer = MakePrinter("office", 500ms);
  std::vector<HandedJob> seen;
  printer->SetWaitHook([&] {
    if (const auto state = printer->HandedJobState()) seen.push_back(*state);
    // 2 s behind the colleague's job, then the colleague gives up.
    if (seen.size() == 8) {
      spooler_->MustRun({"cancel", "office-" + std::to_string(colleague)});
      spooler_->SetPrinter("office", "print");
    }
  });
  WriteDocument(*printer);
  EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0);
  EXPECT_TRUE(PrintedOnceWhole());
  ASSERT_GE(seen.size(), 8u);
  EXPECT_EQ(seen[4].stage, HandedJob::Stage::kWaiting);
  EXPECT_EQ(seen[4].jobs_ahead, 1);
  EXPECT_EQ(seen[4].pages, 2);
}

// A job cancelled from outside, or by its back end, is lost: the error is
// 57, and a retry sends the document again whole.
TEST_F(SpoolerPrinterTest, AJobCancelledFromOutsideIsSentAgainWholeOnRetry) {
  struct Case {
    const char* what;
    bool cancel_command;
    const char* fault;
  };
  const Case cases[] = {{"cancel", true, "hang"}, {"back end cancels", false, "exit 5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string queue = c.cancel_command ? "cancelled" : "dropped";
    spooler_->AddQueue(queue);
    spooler_->SetPrinter(queue, c.fault);
    auto printer = MakePrinter(queue, 5s);
    printer->SetWaitHook([&] {
      if (c.cancel_command && printer->job_id() != 0) {
        spooler_->MustRun({"cancel", queue + "-" + std::to_string(printer->job_id())});
      }
    });
    WriteDocument(*printer);
    EXPECT_EQ(FailureOf([&] { printer->Release(); }), kDeviceIoError);
    printer->SetWaitHook({});
    spooler_->SetPrinter(queue, "print");
    EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0);
    EXPECT_TRUE(PrintedOnceWhole(queue));
  }
}

TEST_F(SpoolerPrinterTest, ClosingBeforeTheJobHasPrintedCancelsIt) {
  spooler_->SetPrinter("office", "hang");
  auto printer = MakePrinter("office", 500ms);
  int looks = 0;
  // The run ends (a signal) while the job is watched.
  printer->SetWaitHook([&] {
    if (++looks == 3) throw ProgramEnd{143};
  });
  WriteDocument(*printer);
  EXPECT_THROW(printer->Release(), ProgramEnd);
  const int job = printer->job_id();
  ASSERT_NE(job, 0);
  printer->Close();
  EXPECT_TRUE(spooler_->UnfinishedJobs("office").empty());
  EXPECT_EQ(spooler_->FinishedState("office", job), "canceled");
}

// A spooler that lost its jobs gives our job's number to the next job
// someone prints: that job is not ours to cancel or to follow. Ending the
// run leaves it alone; a retry sends our document again as a new job.
TEST_F(SpoolerPrinterTest, AJobNumberGivenAgainAfterTheSpoolerLostItsJobsIsNotOurs) {
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "retry" : "end of the run");
    spooler_->SetPrinter("office", "hang");
    auto printer = MakePrinter("office", 500ms);
    int looks = 0;
    // A fault while the job is watched: the job stays ours for the retry.
    printer->SetWaitHook([&] {
      if (++looks == 3) RaiseError(kDeviceFault);
    });
    WriteDocument(*printer);
    EXPECT_EQ(FailureOf([&] { printer->Release(); }), kDeviceFault);
    printer->SetWaitHook({});
    const int ours = printer->job_id();
    ASSERT_NE(ours, 0);
    spooler_->RestartWithoutJobs();
    ASSERT_TRUE(spooler_->started());
    spooler_->MustRun({"lp", "-d", "office", "-t", "colleague", "/etc/hostname"});
    ASSERT_EQ(spooler_->UnfinishedJobs("office"), std::vector<int>{ours})
        << "the colleague's job did not get our job's number";
    if (retry) {
      spooler_->SetPrinter("office", "print");
      EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0) << spooler_->LogTail();
      ASSERT_EQ(printer->printed_jobs().size(), 1u);
      EXPECT_NE(printer->printed_jobs()[0].job_id, ours);
      EXPECT_EQ(spooler_->PrintedJob("office", printer->printed_jobs()[0].job_id),
                kPageOne + kPageTwo);
    } else {
      printer->Close();
      EXPECT_EQ(spooler_->UnfinishedJobs("office"), std::vector<int>{ours});
      spooler_->SetPrinter("office", "print");
    }
    EXPECT_TRUE(spooler_->WaitForPrintedJobs("office", retry ? 2 : 1));
    EXPECT_EQ(spooler_->FinishedState("office", ours), "completed");
    spooler_->RestartWithoutJobs();
  }
}

TEST_F(SpoolerPrinterTest, AbortBeforeTheReleaseSendsNothingAndDuringTheWaitCancels) {
  auto printer = MakePrinter();
  WriteDocument(*printer);
  printer->Abort();
  printer->Release();
  EXPECT_TRUE(spooler_->UnfinishedJobs("office").empty());
  EXPECT_TRUE(spooler_->PrintedJobs("office").empty());

  spooler_->SetPrinter("office", "hang");
  int looks = 0;
  int job = 0;
  printer->SetWaitHook([&] {
    job = printer->job_id();
    if (++looks == 3) printer->Abort();
  });
  WriteDocument(*printer);
  EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0);
  EXPECT_EQ(looks, 3);
  EXPECT_TRUE(spooler_->UnfinishedJobs("office").empty());
  EXPECT_EQ(spooler_->FinishedState("office", job), "canceled");
  spooler_->SetPrinter("office", "print");
  EXPECT_TRUE(spooler_->PrintedJobs("office").empty());
}

TEST_F(SpoolerPrinterTest, TheSpoolerGoingAwayWhileTheJobIsWatchedIsADeviceFault) {
  spooler_->SetPrinter("office", "hang");
  auto printer = MakePrinter();
  int looks = 0;
  printer->SetWaitHook([&] {
    if (++looks == 2) spooler_.reset();
  });
  WriteDocument(*printer);
  EXPECT_EQ(FailureOf([&] { printer->Release(); }), kDeviceFault);
}

}  // namespace
}  // namespace korvex
