// The real program printing through a real print spooler (the tests' own
// cupsd): the exact bytes on a raw queue, the printer's faults on the
// job's error screens with retry or the end of the run, and abort.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "private_spooler.h"
#include "support/command_output.h"

namespace korvex::e2e {
namespace {

using testing::PrivateSpooler;

const char* const kErrorGoldens = "tests/errors/golden/";

GoldenScreen ErrorScreen(const std::string& name) {
  return ScreenGolden(kErrorGoldens + name + ".txt");
}

// What a job on the given printer kind prints, as the raw file destination
// prints it, for comparing with a job's bytes.
std::string Rendered(std::string_view job, std::string_view bytes) {
  return job == "M" ? std::string(bytes) : RenderedPrint(bytes);
}
std::string Golden(std::string_view job) {
  return job == "M" ? ManualGolden("O") : OrderFormGolden("O");
}

// The error screen of `golden`, with the error `number_and_name` on row 2
// (the goldens hold one number for screens that take two).
bool ShowsErrorScreen(const Terminal& t, const GoldenScreen& golden,
                      const std::string& number_and_name) {
  return MatchesGolden(t, golden, 1, 1) && MatchesGolden(t, golden, 3, 25) &&
         ShowsTextAt(t, 2, 1, "ERROR CODE     : " + number_and_name);
}

using testing::CommandOutput;

class SpoolerJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateSpooler::Available()) GTEST_SKIP() << "no cupsd here; scripts/setup installs it";
    spooler_ = std::make_unique<PrivateSpooler>();
    ASSERT_TRUE(spooler_->started());
    spooler_->AddQueue("office");
  }

  // Prints `document` ("M" or "O", other printer) on the office queue,
  // whose printer holds the job; `job` is the spooler's number for it.
  void StartHeldJob(Terminal& t, const char* document, int* job) {
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, document, "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return !spooler_->UnfinishedJobs("office").empty(); }));
    *job = spooler_->UnfinishedJobs("office").front();
  }

  KorvexOptions ToQueue(const std::string& queue = "office") const {
    return KorvexOptions()
        .Set("KORVEX_PRINTER", "cups:" + queue)
        .Set("CUPS_SERVER", spooler_->socket_path());
  }

  // The one job the queue printed, or "" with a failure.
  std::string OnlyPrintedJob(const std::string& queue = "office") const {
    EXPECT_TRUE(spooler_->WaitForPrintedJobs(queue, 1));
    const std::vector<int> jobs = spooler_->PrintedJobs(queue);
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? "" : spooler_->PrintedJob(queue, jobs.back());
  }

  // What lpstat says of the queue's printer, its alerts (reasons) included.
  std::string PrinterAlerts(const std::string& queue) const {
    std::string output;
    spooler_->Run({"lpstat", "-l", "-p", queue}, &output);
    return output;
  }

  // Leaves `reason` on the idle queue, as a back end killed while it
  // reported it does: a job of someone else's is cancelled then.
  void LeaveReasonOnIdleQueue(const std::string& queue, const std::string& reason) {
    spooler_->SetPrinter(queue, "report " + reason);
    const std::filesystem::path file = spooler_->folder() / "colleague.txt";
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("a colleague's job\r\n", out);
    std::fclose(out);
    spooler_->MustRun({"lp", "-d", queue, file.string()});
    ASSERT_TRUE(WaitFor([&] { return PrinterAlerts(queue).find(reason) != std::string::npos; }))
        << PrinterAlerts(queue);
    spooler_->MustRun({"cancel", "-a", queue});
    ASSERT_TRUE(WaitFor([&] { return spooler_->UnfinishedJobs(queue).empty(); }));
    ASSERT_NE(PrinterAlerts(queue).find(reason), std::string::npos) << PrinterAlerts(queue);
  }

  // The spooler's state of one of its jobs (ipp_jstate_t), 0 when unknown.
  int JobState(int job) const {
    ::setenv("CUPS_SERVER", spooler_->socket_path().c_str(), 1);
    cupsSetServer(nullptr);
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "office", 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < count; ++i) {
      if (jobs[i].id == job) state = jobs[i].state;
    }
    cupsFreeJobs(count, jobs);
    return state;
  }

  static bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The last line the run wrote below its last screen, which names the
  // error that ended it (a long line goes on on the next rows).
  static std::string LastLine(const Terminal& t) {
    int first = 25;
    while (first > 1 && !t.RowText(first).starts_with("korvex: ")) --first;
    std::string line;
    for (int row = first; row <= 25; ++row) line += t.RowText(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }

  std::unique_ptr<PrivateSpooler> spooler_;
};

TEST_F(SpoolerJobTest, ARawQueuePrintsExactlyWhatTheRawFileDestinationPrints) {
  for (const char* job : {"M", "O"}) {
    SCOPED_TRACE(std::string("job ") + job);
    const std::string queue = std::string("raw") + job;
    spooler_->AddQueue(queue);
    KorvexSession session(ToQueue(queue));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, job, "O"));
    // The menu comes back once the spooler has printed the job.
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    EXPECT_EQ(spooler_->PrintedJobs(queue).size(), 1u);
    EXPECT_EQ(Rendered(job, OnlyPrintedJob(queue)), Golden(job));
    EXPECT_TRUE(spooler_->UnfinishedJobs(queue).empty());
    ASSERT_TRUE(ExitFromMenu(t));
    // The run's summary names the queue and the job.
    const std::string id = queue + "-" + std::to_string(spooler_->PrintedJobs(queue).at(0));
    const std::string summary =
        std::string(job) == "M"
            ? "korvex: manual sent to \"" + queue + "\" as job \"" + id + "\" (24 pages)"
            : "korvex: order form sent to \"" + queue + "\" as job \"" + id + "\" (2 pages)";
    EXPECT_EQ(t.RowText(1).substr(0, summary.size()), summary);
  }
}

// The scheme is read in any case, as a PDF file's suffix is: the job goes
// to the queue, and no file of that name is made.
TEST_F(SpoolerJobTest, TheSchemeIsReadInAnyCase) {
  for (const char* setting : {"CUPS:office", "Cups:office"}) {
    SCOPED_TRACE(setting);
    KorvexSession session(
        KorvexOptions().Set("KORVEX_PRINTER", setting).Set("CUPS_SERVER", spooler_->socket_path()));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    ASSERT_TRUE(ExitFromMenu(t));
    EXPECT_FALSE(std::filesystem::exists(session.folder() / setting));
  }
  ASSERT_TRUE(spooler_->WaitForPrintedJobs("office", 2));
  for (const int job : spooler_->PrintedJobs("office")) {
    EXPECT_EQ(Rendered("O", spooler_->PrintedJob("office", job)), Golden("O"));
  }
}

// The options the back end got, sorted, without those that differ from job
// to job (its uuid, times, host, the name of lp's file).
std::vector<std::string> SteadyOptions(const std::string& options) {
  std::vector<std::string> kept;
  std::istringstream words(options);
  for (std::string word; words >> word;) {
    const std::string name = word.substr(0, word.find('='));
    if (name == "job-uuid" || name == "job-originating-host-name" ||
        name == "document-name-supplied" || name.starts_with("time-at-") ||
        name.starts_with("date-time-at-")) {
      continue;
    }
    kept.push_back(word);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

// Each job carries what lpoptions gives the queue or its instance, with
// KORVEX_PRINT_OPTIONS over it: the copies and options lp gives the same
// destination with the same -o options.
TEST_F(SpoolerJobTest, LpoptionsAndPrintOptionsReachTheJobAsLpAppliesThem) {
  struct Case {
    const char* queue;          // cups:QUEUE, lp -d QUEUE
    const char* print_options;  // KORVEX_PRINT_OPTIONS, lp -o
    const char* copies;
    const char* option;  // one option the job must carry, or ""
  };
  const Case cases[] = {
      {"office", "", "1", "sides=two-sided-long-edge"},
      {"office/twice", "", "2", ""},
      {"office", "sides=one-sided copies=3", "3", "sides=one-sided"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + " " + c.print_options);
    KorvexSession session(KorvexOptions()
                              .Set("KORVEX_PRINTER", std::string("cups:") + c.queue)
                              .Set("KORVEX_PRINT_OPTIONS", c.print_options)
                              .Set("CUPS_SERVER", spooler_->socket_path()));
    std::filesystem::create_directories(session.folder() / ".cups");
    session.folder().WriteFile(".cups/lpoptions",
                               "Dest office sides=two-sided-long-edge media=iso_a5_148x210mm\n"
                               "Dest office/twice copies=2\n");
    session.folder().WriteFile("page.txt", "a page\r\n\f");
    std::size_t printed = spooler_->PrintedJobs("office").size();
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    ASSERT_TRUE(ExitFromMenu(t));
    ASSERT_TRUE(spooler_->WaitForPrintedJobs("office", ++printed));
    const auto ours = spooler_->ArgumentsOf("office", spooler_->PrintedJobs("office").back());

    std::vector<std::string> lp = {"env", "HOME=" + session.folder().path().string(), "lp", "-d",
                                   c.queue};
    std::istringstream options(c.print_options);
    for (std::string option; options >> option;) lp.insert(lp.end(), {"-o", option});
    lp.push_back((session.folder() / "page.txt").string());
    spooler_->MustRun(lp);
    ASSERT_TRUE(spooler_->WaitForPrintedJobs("office", ++printed));
    const auto theirs = spooler_->ArgumentsOf("office", spooler_->PrintedJobs("office").back());

    EXPECT_EQ(ours.copies, c.copies);
    EXPECT_EQ(ours.copies, theirs.copies);
    EXPECT_EQ(SteadyOptions(ours.options), SteadyOptions(theirs.options));
    if (*c.option != '\0') {
      EXPECT_NE(ours.options.find(c.option), std::string::npos) << ours.options;
    }
  }
}

// What a class is sent is asked of its members: a class of raw printers
// gets the bytes as they are, a class of printers with a driver a PDF.
TEST_F(SpoolerJobTest, AClassIsSentWhatItsMembersTake) {
  struct Case {
    const char* what;
    PrivateSpooler::QueueKind kind;
    bool raw;
  };
  const Case cases[] = {
      {"raw", PrivateSpooler::QueueKind::kRaw, true},
      {"pdf", PrivateSpooler::QueueKind::kPdf, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string member = std::string(c.what) + "printer";
    const std::string group = std::string(c.what) + "class";
    spooler_->AddQueue(member, c.kind);
    spooler_->AddClass(group, {member});
    KorvexSession session(ToQueue(group));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); }, std::chrono::seconds(30)))
        << t.ScreenText() << spooler_->LogTail();
    const std::string job = OnlyPrintedJob(member);
    if (c.raw) {
      EXPECT_FALSE(job.starts_with("%PDF-")) << "a raw class was sent a PDF";
      if (!job.starts_with("%PDF-")) {
        EXPECT_EQ(Rendered("O", job), Golden("O"));
      }
    } else {
      EXPECT_NE(job.find("%PDF-"), std::string::npos) << job.substr(0, 80);
    }
    EXPECT_TRUE(ExitFromMenu(t));
  }
}

// A queue with a driver gets a PDF on the queue's own paper (a smoke test:
// the text is compared on the raw queue).
TEST_F(SpoolerJobTest, AQueueWithADriverGetsAPdfOnItsOwnPaper) {
  spooler_->AddQueue("pdfq", PrivateSpooler::QueueKind::kPdf, {"-o", "PageSize=A4"});
  KorvexSession session(ToQueue("pdfq").Set("KORVEX_PAPER", "").Set("PAPERSIZE", "letter"));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); }, std::chrono::seconds(30)))
      << t.ScreenText() << spooler_->LogTail();
  // The generic PDF printer's driver wraps the document in PJL.
  const std::string job = OnlyPrintedJob("pdfq");
  const std::size_t start = job.find("%PDF-");
  const std::size_t end = job.rfind("%%EOF");
  ASSERT_TRUE(start != std::string::npos && end != std::string::npos && end > start)
      << job.substr(0, 80);
  const std::string pdf = job.substr(start, end + 5 - start);
  session.folder().WriteFile("job.pdf", pdf);
  const std::string info =
      CommandOutput("pdfinfo '" + (session.folder() / "job.pdf").string() + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           DARVOS WISPREN order form"), std::string::npos) << info;
  const std::string text =
      CommandOutput("pdftotext -layout '" + (session.folder() / "job.pdf").string() + "' -");
  EXPECT_NE(text.find("REGISTERED USER OF DARVOS WISPREN"), std::string::npos) << text;
  EXPECT_TRUE(ExitFromMenu(t));
}

// A fault whose screen ends the run: the screen, and no job left behind in
// the queue.
TEST_F(SpoolerJobTest, AFaultWhoseScreenEndsTheRunLeavesNoJobInTheQueue) {
  struct Case {
    const char* what;
    const char* job;
    const char* printer;    // what the queue's printer does
    const char* screen;     // an error-screen golden, or nullptr
    const char* number;     // the undetermined screen's error, when no golden
    const char* timeout;    // KORVEX_PRINTER_TIMEOUT
    bool cancel_outside;    // the job is cancelled from outside
    const char* last_line;  // what the run's last line says after the queue's name
  };
  const Case cases[] = {
      {"paper out, manual", "M", "report media-empty-warning", "manual_out_of_paper", nullptr, "30",
       false, "run ended on error 27: \"cups:q0\": printer reports \"media-empty-warning\""},
      {"off line, order form", "O", "report offline-report", "order_form_stopped", nullptr, "30",
       false, "run ended on error 25: \"cups:q1\": printer reports \"offline-report\""},
      {"cancelled from outside", "O", "hang", nullptr, "57 (Device I/O error)", "30", true,
       "run ended on error 57: \"cups:q2\": the job ended without printing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string queue = "q" + std::to_string(&c - cases);
    spooler_->AddQueue(queue);
    spooler_->SetPrinter(queue, c.printer);
    KorvexSession session(ToQueue(queue).Set("KORVEX_PRINTER_TIMEOUT", c.timeout));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, c.job, "O"));
    if (c.cancel_outside) {
      ASSERT_TRUE(t.WaitUntil([&] { return !spooler_->UnfinishedJobs(queue).empty(); }));
      const int job = spooler_->UnfinishedJobs(queue).front();
      spooler_->MustRun({"cancel", queue + "-" + std::to_string(job)});
    }
    ASSERT_TRUE(EndsAfterAnErrorScreen(t));
    if (c.screen != nullptr) {
      EXPECT_TRUE(MatchesEndScreen(t, ErrorScreen(c.screen)));
    } else {
      EXPECT_TRUE(ShowsUndeterminedError(t, c.number)) << t.ScreenText();
    }
    EXPECT_TRUE(spooler_->UnfinishedJobs(queue).empty());
    spooler_->SetPrinter(queue, "print");
    EXPECT_TRUE(spooler_->PrintedJobs(queue).empty());
    EXPECT_EQ(LastLine(t), std::string("korvex: ") + c.last_line);
  }
}

// A reason an earlier job left on the idle queue is not our job's fault:
// our job prints although the spooler still reports it while our job is
// processing (the back end says nothing about it).
TEST_F(SpoolerJobTest, AReasonLeftOnTheIdleQueueByAnEarlierJobDoesNotFailOurs) {
  ASSERT_NO_FATAL_FAILURE(LeaveReasonOnIdleQueue("office", "media-empty-warning"));
  spooler_->SetPrinter("office", "hang");
  KorvexSession session(ToQueue());
  Terminal& t = session.Start();
  int job = 0;
  ASSERT_NO_FATAL_FAILURE(StartHeldJob(t, "O", &job));
  ASSERT_TRUE(WaitFor([&] {
    return PrinterAlerts("office").find("now printing") != std::string::npos;
  })) << PrinterAlerts("office");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_NE(PrinterAlerts("office").find("media-empty-warning"), std::string::npos);
  EXPECT_TRUE(ShowsPrintingPanel(t)) << t.ScreenText();
  spooler_->SetPrinter("office", "print");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_EQ(RenderedPrint(OnlyPrintedJob()), OrderFormGolden("O"));
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST_F(SpoolerJobTest, AQueueThatCannotPrintGivesItsErrorBeforeAnythingIsPrinted) {
  spooler_->AddQueue("rejecting");
  spooler_->MustRun({"cupsreject", "rejecting"});
  for (const char* queue : {"nosuchqueue", "rejecting"}) {
    SCOPED_TRACE(queue);
    KorvexSession session(ToQueue(queue));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "M", "O"));
    ASSERT_TRUE(EndsAfterAnErrorScreen(t));
    EXPECT_TRUE(ShowsUndeterminedError(t, "68 (Device unavailable)")) << t.ScreenText();
  }
}

// A fault whose screen offers a retry: after the printer is put right and
// Esc, the job goes on and prints exactly as an undisturbed run.
TEST_F(SpoolerJobTest, AFaultPutRightIsRetriedAndTheJobPrintsWhole) {
  struct Case {
    const char* what;
    const char* job;
    const char* printer;       // what the queue's printer does
    const char* stop_command;  // run on the queue before the job
    const char* screen;
    const char* clear_command;  // run on the queue to put it right
  };
  const std::string fault_number = "25 (Device fault)";
  const Case cases[] = {
      {"jam while the manual prints", "M", "report media-jam-error", nullptr,
       "manual_printer_fault", nullptr},
      {"jam reported as a warning", "M", "report media-jam-warning", nullptr,
       "manual_printer_fault", nullptr},
      {"back end stops the printer", "M", "exit 4", nullptr, "manual_printer_fault", "cupsenable"},
      {"queue stopped before the order form", "O", "print", "cupsdisable",
       "order_form_printer_fault", "cupsenable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string queue = "q" + std::to_string(&c - cases);
    spooler_->AddQueue(queue);
    spooler_->SetPrinter(queue, c.printer);
    if (c.stop_command != nullptr) spooler_->MustRun({c.stop_command, queue});
    KorvexSession session(ToQueue(queue));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, c.job, "O"));
    const GoldenScreen fault = ErrorScreen(c.screen);
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsErrorScreen(t, fault, fault_number); }))
        << t.ScreenText();

    spooler_->SetPrinter(queue, "print");
    if (c.clear_command != nullptr) spooler_->MustRun({c.clear_command, queue});
    // The back end takes its report back within a few tens of ms.
    ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(200)));
    t.SendKeys(keys::kEsc);
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    EXPECT_EQ(Rendered(c.job, OnlyPrintedJob(queue)), Golden(c.job));
    EXPECT_TRUE(spooler_->UnfinishedJobs(queue).empty());
    EXPECT_TRUE(ExitFromMenu(t));
  }
}

// Once the spooler has the whole job it is the spooler's: a job that waits
// behind a colleague's for longer than the timeout is waited for, with its
// state on the panel, and prints.
TEST_F(SpoolerJobTest, AJobWaitingBehindAnotherPastTheTimeoutIsWaitedForAndPrints) {
  spooler_->SetPrinter("office", "hang");
  spooler_->MustRun({"lp", "-d", "office", std::string(KORVEX_SOURCE_DIR) + "/README.md"});
  ASSERT_EQ(spooler_->UnfinishedJobs("office").size(), 1u);
  const int colleague = spooler_->UnfinishedJobs("office").front();
  KorvexSession session(ToQueue().Set("KORVEX_PRINTER_TIMEOUT", "1"));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTextAt(t, 14, 27, "    waiting: 1 job ahead    "); }))
      << t.ScreenText();
  // Three times the timeout behind the colleague's job: still waiting.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(ShowsPrintingPanel(t) && ShowsTextAt(t, 14, 27, "    waiting: 1 job ahead    "))
      << t.ScreenText();
  EXPECT_EQ(spooler_->UnfinishedJobs("office").size(), 2u);
  // The colleague's job goes; ours prints, hanging a while first.
  spooler_->MustRun({"cancel", "office-" + std::to_string(colleague)});
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTextAt(t, 14, 27, "          printing          "); }))
      << t.ScreenText();
  spooler_->SetPrinter("office", "print");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_EQ(RenderedPrint(OnlyPrintedJob()), OrderFormGolden("O"));
  EXPECT_TRUE(ExitFromMenu(t));
}

TEST_F(SpoolerJobTest, AbortWhileTheSpoolerPrintsTheManualCancelsTheJob) {
  spooler_->SetPrinter("office", "hang");
  KorvexSession session(ToQueue());
  Terminal& t = session.Start();
  int job = 0;
  ASSERT_NO_FATAL_FAILURE(StartHeldJob(t, "M", &job));
  ASSERT_TRUE(ShowsAbortPauseBar(t) && ShowsPrintingPanel(t)) << t.ScreenText();
  t.SendKeys("a");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsAbortMessage(t); })) << t.ScreenText();
  EXPECT_TRUE(spooler_->UnfinishedJobs("office").empty());
  EXPECT_EQ(spooler_->FinishedState("office", job), "canceled");
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  // Nothing more prints, and the summary names no job.
  spooler_->SetPrinter("office", "print");
  ASSERT_TRUE(ExitFromMenu(t));
  EXPECT_TRUE(spooler_->PrintedJobs("office").empty());
  EXPECT_EQ(t.output().find("korvex: manual"), std::string::npos);
}

// Once the spooler has the whole job it is the spooler's, as with lp: a
// signal ends the run and leaves the job to print, and the summary says so.
TEST_F(SpoolerJobTest, ASignalOnceTheSpoolerHasTheWholeJobLeavesItToTheSpooler) {
  spooler_->SetPrinter("office", "hang");
  KorvexSession session(ToQueue());
  Terminal& t = session.Start();
  int job = 0;
  ASSERT_NO_FATAL_FAILURE(StartHeldJob(t, "O", &job));
  t.Signal(SIGTERM);
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(128 + SIGTERM));
  EXPECT_NE(t.output().find("korvex: order form sent to \"office\" as job \"office-" +
                            std::to_string(job) + "\" (2 pages, left to the spooler to print)"),
            std::string::npos);
  EXPECT_EQ(spooler_->UnfinishedJobs("office"), std::vector<int>{job});
  spooler_->SetPrinter("office", "print");
  EXPECT_EQ(RenderedPrint(OnlyPrintedJob()), OrderFormGolden("O"));
}

// P while the spooler has the whole manual: a job still waiting for the
// printer is held until Esc; once the printer prints it, P gets the error
// tone and says that it cannot be paused, never a pause that does not
// pause.
TEST_F(SpoolerJobTest, PauseHoldsAWaitingJobUntilEscAndIsRefusedOncePrinting) {
  spooler_->SetPrinter("office", "hang");
  spooler_->MustRun({"lp", "-d", "office", std::string(KORVEX_SOURCE_DIR) + "/README.md"});
  ASSERT_EQ(spooler_->UnfinishedJobs("office").size(), 1u);
  const int colleague = spooler_->UnfinishedJobs("office").front();
  KorvexSession session(ToQueue());
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTextAt(t, 14, 27, "    waiting: 1 job ahead    "); }))
      << t.ScreenText();
  const int job = spooler_->UnfinishedJobs("office").back();
  t.SendKeys("p");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPauseMessage(t); })) << t.ScreenText();
  ASSERT_TRUE(WaitFor([&] { return JobState(job) == IPP_JSTATE_HELD; })) << JobState(job);
  // The colleague's job goes and the printer is free, but ours stays held.
  spooler_->MustRun({"cancel", "office-" + std::to_string(colleague)});
  spooler_->SetPrinter("office", "print");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(JobState(job), IPP_JSTATE_HELD);
  EXPECT_TRUE(spooler_->PrintedJobs("office").empty());
  // Esc releases it; it prints, hanging a while so that P meets it printing.
  spooler_->SetPrinter("office", "hang");
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTextAt(t, 14, 27, "          printing          "); }))
      << t.ScreenText();
  t.SendKeys("p");
  ASSERT_TRUE(t.WaitUntil([&] {
    return ShowsTextAt(t, 3, 1, "The printer has started the job: it cannot be paused.");
  })) << t.ScreenText();
  EXPECT_FALSE(ShowsPauseMessage(t));
  EXPECT_TRUE(ShowsPrintingPanel(t));
  spooler_->SetPrinter("office", "print");
  EXPECT_EQ(OnlyPrintedJob(), ManualGolden("O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(ExitFromMenu(t));
}

// The spooler restarts without its jobs while the manual's job is paused,
// and a colleague's job gets our job's number. Neither the resumed watch
// nor the end of the run touches the colleague's job; the resumed watch
// sends the manual again as a job of its own.
TEST_F(SpoolerJobTest, AJobNumberGivenAgainAfterTheSpoolerLostItsJobsIsNotOurs) {
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retry" : "end of the run");
    spooler_->SetPrinter("office", "hang");
    KorvexSession session(ToQueue());
    Terminal& t = session.Start();
    int ours = 0;
    ASSERT_NO_FATAL_FAILURE(StartHeldJob(t, "M", &ours));
    // The program is stopped while the spooler loses its jobs and gives our
    // job's number to a colleague's.
    t.Signal(SIGSTOP);
    spooler_->RestartWithoutJobs();
    ASSERT_TRUE(spooler_->started());
    session.folder().WriteFile("colleague.txt", "a colleague's page\r\n\f");
    spooler_->MustRun({"lp", "-d", "office", (session.folder() / "colleague.txt").string()});
    ASSERT_EQ(spooler_->UnfinishedJobs("office"), std::vector<int>{ours})
        << "the colleague's job did not get our job's number";
    spooler_->SetPrinter("office", "print");
    t.Signal(SIGCONT);
    if (retry) {
      ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
      ASSERT_TRUE(spooler_->WaitForPrintedJobs("office", 2));
      const std::vector<int> printed = spooler_->PrintedJobs("office");
      EXPECT_EQ(spooler_->PrintedJob("office", printed.back()), ManualGolden("O"));
      ASSERT_TRUE(ExitFromMenu(t));
    } else {
      t.Signal(SIGTERM);
      EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(128 + SIGTERM));
      ASSERT_TRUE(spooler_->WaitForPrintedJobs("office", 1));
    }
    EXPECT_EQ(spooler_->PrintedJob("office", ours), "a colleague's page\r\n\f");
    // The spooler marks the job completed a moment after its printer is done.
    for (int look = 0; look < 100 && spooler_->FinishedState("office", ours).empty(); ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(spooler_->FinishedState("office", ours), "completed");
    spooler_->RestartWithoutJobs();
  }
}

}  // namespace
}  // namespace korvex::e2e
