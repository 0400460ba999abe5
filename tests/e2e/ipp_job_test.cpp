// The real program printing to a network printer over IPP with no spooler
// (the tests' own ippeveprinter): the manual and the order form as PDF to
// a printer that takes PDF and as PWG raster to one that takes only
// raster, the printer's faults on the job's error screens, a printer that
// does not answer, and a termination signal while the printer holds the job.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "local_user.h"
#include "private_ipp_printer.h"
#include "raster_pages.h"
#include "support/command_output.h"

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;
using testing::CommandOutput;
using testing::PrivateDnsSd;
using testing::PrivateIppPrinter;

GoldenScreen ErrorScreen(const std::string& name) {
  return ScreenGolden("tests/errors/golden/" + name + ".txt");
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// The document of job `job` ("M" or "O") as the program's own PDF file
// destination makes it on letter paper, the printer's.
fs::path ReferencePdf(const std::string& job) {
  KorvexSession session(
      KorvexOptions().Set("KORVEX_PRINTER", "reference.pdf").Set("KORVEX_PAPER", "letter"));
  Terminal& t = session.Start();
  EXPECT_TRUE(WaitForMainMenu(t));
  EXPECT_TRUE(ChoosePrint(t, job, "O"));
  EXPECT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(ExitFromMenu(t));
  const fs::path kept = fs::temp_directory_path() / ("korvex-ipp-reference-" + job + ".pdf");
  fs::copy_file(session.folder() / "reference.pdf", kept, fs::copy_options::overwrite_existing);
  return kept;
}

class IppJobTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    delete dns_sd_;
    dns_sd_ = nullptr;
    if (folder_ != nullptr) {
      std::error_code ignored;
      fs::remove_all(*folder_, ignored);
    }
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override {
    if (!PrivateIppPrinter::Available()) {
      GTEST_SKIP() << "no ippeveprinter, avahi-daemon or dbus-daemon here; scripts/setup "
                      "installs them";
    }
    // Started by the first test, so that a rig that does not start fails
    // that test rather than skipping the suite.
    if (dns_sd_ == nullptr) {
      folder_ = new fs::path(testing::MakeRigFolder(PrivateIppPrinter::DefaultParent(), "e2e"));
      dns_sd_ = new PrivateDnsSd(*folder_ / "dns-sd");
    }
    ASSERT_TRUE(dns_sd_->started());
  }

  // A printer of this test that takes `formats`.
  std::unique_ptr<PrivateIppPrinter> StartPrinter(const std::string& name,
                                                  std::vector<std::string> formats) {
    auto printer = std::make_unique<PrivateIppPrinter>(
        *dns_sd_, *folder_ / (name + std::to_string(++printers_)), name, std::move(formats));
    EXPECT_TRUE(printer->started());
    return printer;
  }

  static KorvexOptions ToPrinter(const PrivateIppPrinter& printer) {
    return KorvexOptions().Set("KORVEX_PRINTER", printer.uri()).Set("KORVEX_PAPER", "a4");
  }

  // Prints `job` on `printer` and comes back to the menu; the summary line
  // names the format.
  static void PrintAndExit(const PrivateIppPrinter& printer, const std::string& job,
                           const std::string& format) {
    KorvexSession session(ToPrinter(printer));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, job, "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); }, std::chrono::seconds(60)))
        << t.ScreenText() << printer.LogTail();
    ASSERT_TRUE(ExitFromMenu(t));
    const std::string what = job == "M" ? "manual" : "order form";
    EXPECT_NE(t.output().find("korvex: " + what + " sent as " + format + " to " + printer.uri() +
                              " as job "),
              std::string::npos)
        << t.ScreenText();
  }

  static fs::path* folder_;
  static PrivateDnsSd* dns_sd_;
  int printers_ = 0;
};

fs::path* IppJobTest::folder_ = nullptr;
PrivateDnsSd* IppJobTest::dns_sd_ = nullptr;

TEST_F(IppJobTest, APrinterThatTakesPdfGetsEachDocumentOnceAsPdfOnItsPaper) {
  auto printer = StartPrinter("KorvexPdf", {"application/pdf", "image/pwg-raster"});
  struct Case {
    const char* job;
    const char* pages;
  };
  for (const Case& c : {Case{"M", "24"}, Case{"O", "2"}}) {
    SCOPED_TRACE(c.job);
    const std::size_t before = printer->KeptDocuments().size();
    ASSERT_NO_FATAL_FAILURE(PrintAndExit(*printer, c.job, "PDF"));
    const std::vector<fs::path> kept = printer->KeptDocuments();
    ASSERT_EQ(kept.size(), before + 1);
    const fs::path document = kept.back();
    ASSERT_EQ(document.extension(), ".pdf");
    // The printer's paper (letter), not the paper the settings name (A4).
    const std::string info = CommandOutput("pdfinfo " + Quote(document));
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Pages:           ") + c.pages + "\n"), std::string::npos)
        << info;
    // The same text as the PDF file destination's on that paper.
    const fs::path reference = ReferencePdf(c.job);
    EXPECT_EQ(CommandOutput("pdftotext -layout " + Quote(document) + " -"),
              CommandOutput("pdftotext -layout " + Quote(reference) + " -"));
    fs::remove(reference);
  }
}

TEST_F(IppJobTest, ARasterOnlyPrinterGetsEachDocumentOnceAsTheSamePagesInPwgRaster) {
  auto printer = StartPrinter("KorvexRaster", {"image/pwg-raster"});
  struct Case {
    const char* job;
    std::size_t pages;
    int compared;  // the first pages compared pixel by pixel
  };
  for (const Case& c : {Case{"M", 24, 2}, Case{"O", 2, 2}}) {
    SCOPED_TRACE(c.job);
    const std::size_t before = printer->KeptDocuments().size();
    ASSERT_NO_FATAL_FAILURE(PrintAndExit(*printer, c.job, "PWG raster"));
    const std::vector<fs::path> kept = printer->KeptDocuments();
    ASSERT_EQ(kept.size(), before + 1);
    ASSERT_EQ(kept.back().extension(), ".pwg");
    unsigned dpi = 0;
    const std::vector<testing::GreyPage> pages = testing::ReadRasterPages(kept.back(), dpi);
    ASSERT_EQ(pages.size(), c.pages);
    const fs::path reference = ReferencePdf(c.job);
    const fs::path stem = *folder_ / (std::string("reference-") + c.job);
    const std::vector<testing::GreyPage> references =
        testing::RenderPdfPages(reference, dpi, 1, c.compared, stem);
    fs::remove(reference);
    ASSERT_EQ(references.size(), static_cast<std::size_t>(c.compared));
    for (int index = 0; index < c.compared; ++index) {
      const std::string what = "page " + std::to_string(index + 1);
      EXPECT_EQ(testing::DifferenceProblem(
                    testing::ComparePages(pages[static_cast<std::size_t>(index)],
                                          references[static_cast<std::size_t>(index)]),
                    what),
                "");
    }
  }
}

TEST_F(IppJobTest, AJamPutRightAndEscPrintsTheManualOnce) {
  auto printer = StartPrinter("KorvexJam", {"application/pdf"});
  printer->SetPrinter("media-jam-error");
  KorvexSession session(ToPrinter(*printer));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  const GoldenScreen fault = ErrorScreen("manual_printer_fault");
  ASSERT_TRUE(t.WaitUntil([&] {
    return MatchesGolden(t, fault, 1, 1) && MatchesGolden(t, fault, 3, 25) &&
           ShowsTextAt(t, 2, 1, "ERROR CODE     : 25 (Device fault)");
  })) << t.ScreenText();
  printer->SetPrinter("print");
  ASSERT_TRUE(printer->WaitForKeptDocuments(1));
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  EXPECT_TRUE(ExitFromMenu(t));
  EXPECT_EQ(printer->KeptDocuments().size(), 1u);
}

TEST_F(IppJobTest, OutOfPaperEndsTheRunOnItsScreen) {
  auto printer = StartPrinter("KorvexEmpty", {"application/pdf"});
  printer->SetPrinter("media-empty-error");
  KorvexSession session(ToPrinter(*printer));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  EXPECT_TRUE(MatchesEndScreen(t, ErrorScreen("manual_out_of_paper")));
  printer->SetPrinter("print");
}

TEST_F(IppJobTest, APrinterThatDoesNotAnswerGivesADeviceTimeout) {
  testing::SilentListener silent;
  KorvexSession session(
      KorvexOptions().Set("KORVEX_PRINTER", silent.uri()).Set("KORVEX_PRINTER_TIMEOUT", "1"));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  EXPECT_TRUE(ShowsTextAt(t, 2, 1, "ERROR CODE     : 24 (Device timeout)")) << t.ScreenText();
}

// Once the printer has the whole job it is the printer's: a signal ends the
// run and leaves the job printing, and the summary says so.
TEST_F(IppJobTest, ASignalWhileThePrinterHasTheWholeJobLeavesItToThePrinter) {
  auto printer = StartPrinter("KorvexHang", {"application/pdf"});
  printer->SetPrinter("hang");
  KorvexSession session(ToPrinter(*printer));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return printer->ActiveJobs() > 0; }));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTextAt(t, 14, 27, "          printing          "); }))
      << t.ScreenText();
  t.Signal(SIGINT);
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(128 + SIGINT));
  EXPECT_NE(t.output().find("korvex: order form sent as PDF to " + printer->uri() + " as job "),
            std::string::npos);
  EXPECT_NE(t.output().find("(2 pages, left to the spooler to print)"), std::string::npos);
  printer->SetPrinter("print");
  EXPECT_EQ(printer->WaitForLastJobEnd(), "completed");
}

// A printer that wants a login (Basic, checked by PAM against a throw-away
// local user) gets the password typed on the login panel, and prints.
TEST_F(IppJobTest, APrinterThatWantsALoginGetsThePasswordFromTheLoginPanel) {
  testing::LocalUser user;
  ASSERT_TRUE(user.made());
  PrivateIppPrinter printer(*dns_sd_, *folder_ / ("KorvexLogin" + std::to_string(++printers_)),
                            "KorvexLogin", {"application/pdf"}, "Korvex Test Printer",
                            PrivateIppPrinter::Announced::kNo, PrivateIppPrinter::Access::kLogin);
  ASSERT_TRUE(printer.started());
  KorvexSession session(ToPrinter(printer).Set("CUPS_USER", user.name()));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] {
    return ShowsTextAt(t, 10, 34, " PRINTER LOGIN ") &&
           ShowsTextAt(t, 11, 19, "User:     \"" + user.name() + "\"") &&
           ShowsTextAt(t, 12, 19, "Server:   \"127.0.0.1\"");
  })) << t.ScreenText()
      << printer.LogTail();
  // In groups, as a typist's keys come: the keyboard holds 15 keys.
  const std::string& password = user.password();
  for (std::size_t typed = 0; typed < password.size(); typed += 8) {
    t.SendKeys(std::string_view(password).substr(typed, 8));
    const std::size_t shown = std::min(password.size(), typed + 8);
    ASSERT_TRUE(t.WaitUntil([&] {
      return ShowsTextAt(t, 13, 19, "Password: " + std::string(shown, '*') + " ");
    })) << t.ScreenText();
  }
  t.SendKeys(keys::kEnter);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); }, std::chrono::seconds(60)))
      << t.ScreenText() << printer.LogTail();
  EXPECT_TRUE(printer.WaitForKeptDocuments(1));
  EXPECT_TRUE(ExitFromMenu(t));
}

}  // namespace
}  // namespace korvex::e2e
