// The network printer destination against a real IPP Everywhere printer
// simulator: PDF to a printer that takes it, PWG raster (the same pages)
// to one that takes only raster, the printer's faults with their retry, a
// printer that refuses or does not answer, abort and a termination signal.
#include "platform/ipp/ipp_printer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/error_numbers.h"
#include "platform/os/signals.h"
#include "platform/program_end.h"
#include "private_ipp_printer.h"
#include "raster_pages.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using testing::PrivateDnsSd;
using testing::PrivateIppPrinter;
using namespace std::chrono_literals;

// These are the two pages written to every test printer. The PDF test looks for "first page" and
// "second page" in the text it extracts.
const std::string kPageOne = "first page \xc9\xcd\xcd\xbb\r\n   \xba\xb1\xb2\xdb\xba\r\n\x0c";
const std::string kPageTwo = "second page, struck\b\b\b\b\b\b______\r\n\x0c";

// Runs `call` and gives back the number of the DeviceError it throws, or 0 when it returns. Any
// other exception passes through to the test.
int FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const DeviceError& error) {
    return error.number();
  }
  return 0;
}

// Reads the whole file in binary mode, so line ends and every byte arrive as stored.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command, its output to `output`; its exit status.
int RunCommand(const std::string& command, std::string* output = nullptr) {
  // Runs the command through the shell. A -1 result, from a failed popen or a command that did not
  // exit normally, cannot be confused with an exit status, which is never negative.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  // fread returns 0 at end of output or on error, which ends the loop.
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    text.append(buffer, got);
  // pclose waits for the command and gives its wait status, which the return line decodes.
  const int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One rig serves every test: a DNS-SD service and two simulated printers built on it. The pdf
// printer takes PDF and raster, and the raster printer takes only raster. Each SetUp resets both
// printers to print and counts their kept documents, so NewDocuments returns only what the current
// test produced.
class IppPrinterTest : public ::testing::Test {
 protected:
  // The printers are started by the first test, so that a rig that does
  // not start fails that test rather than skipping the suite.
  static void StartRig() {
    folder_ = new fs::path(testing::MakeRigFolder(PrivateIppPrinter::DefaultParent(), "ipp"));
    dns_sd_ = new PrivateDnsSd(*folder_ / "dns-sd");
    // Without DNS-SD no printer is built, and SetUp's ASSERT then fails each test.
    if (!dns_sd_->started()) return;
    pdf_printer_ = new PrivateIppPrinter(*dns_sd_, *folder_ / "pdf", "KorvexPdf",
                                         {"application/pdf", "image/pwg-raster"});
    raster_printer_ =
        new PrivateIppPrinter(*dns_sd_, *folder_ / "raster", "KorvexRaster", {"image/pwg-raster"});
  }
  // The printers are deleted before dns_sd_, which they were built on. The pointers are nulled, so
  // a later SetUp would start a fresh rig.
  static void TearDownTestSuite() {
    delete raster_printer_;
    delete pdf_printer_;
    delete dns_sd_;
    if (folder_ != nullptr) {
      std::error_code ignored;
      fs::remove_all(*folder_, ignored);
    }
    delete folder_;
    raster_printer_ = pdf_printer_ = nullptr;
    dns_sd_ = nullptr;
    folder_ = nullptr;
  }

  void SetUp() override {
    if (!PrivateIppPrinter::Available()) {
      GTEST_SKIP()
          << "no ippeveprinter, avahi-daemon or dbus-daemon here; scripts/setup installs them";
    }
    // Only the first test to run starts the rig; every later test reuses it.
    if (dns_sd_ == nullptr) StartRig();
    ASSERT_TRUE(dns_sd_->started());
    // pdf_printer_ is checked for null before either printer's started() is called.
    ASSERT_TRUE(pdf_printer_ != nullptr && pdf_printer_->started() && raster_printer_->started());
    // A test may have left a printer jammed, out of paper or hanging; putting both back to "print"
    // keeps that from reaching the next test.
    pdf_printer_->SetPrinter("print");
    raster_printer_->SetPrinter("print");
    pdf_before_ = pdf_printer_->KeptDocuments().size();
    raster_before_ = raster_printer_->KeptDocuments().size();
  }

  // A single clock is shared by every printer made here. An address that fails to parse fails the
  // test but still builds a printer from an empty IppAddress, so the test can report more.
  static std::unique_ptr<IppPrinter> MakePrinter(const std::string& uri,
                                                 std::chrono::milliseconds timeout = 5s) {
    static SteadyClock clock;
    auto address = ParseIppAddress(uri);
    EXPECT_TRUE(address.has_value()) << uri;
    auto printer = std::make_unique<IppPrinter>(address.value_or(IppAddress{}), timeout,
                                                IppDocumentMaker({}, "/tmp"), clock);
    printer->NameJob("KORVEX manual");
    return printer;
  }

  // The two writes make one document of two pages.
  static void WriteDocument(IppPrinter& printer) {
    printer.Write(kPageOne);
    printer.Write(kPageTwo);
  }

  // The documents the printer printed in this test.
  static std::vector<fs::path> NewDocuments(const PrivateIppPrinter& printer, std::size_t before) {
    // The first `before` entries are the ones SetUp had already counted; dropping them leaves this
    // test's documents.
    std::vector<fs::path> kept = printer.KeptDocuments();
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(before));
    return kept;
  }

  static fs::path* folder_;
  static PrivateDnsSd* dns_sd_;
  static PrivateIppPrinter* pdf_printer_;
  static PrivateIppPrinter* raster_printer_;
  std::size_t pdf_before_ = 0;
  std::size_t raster_before_ = 0;
};

fs::path* IppPrinterTest::folder_ = nullptr;
PrivateDnsSd* IppPrinterTest::dns_sd_ = nullptr;
PrivateIppPrinter* IppPrinterTest::pdf_printer_ = nullptr;
PrivateIppPrinter* IppPrinterTest::raster_printer_ = nullptr;

// ipps:// speaks TLS from the start; the handshake is bounded like every
// other wait.
TEST_F(IppPrinterTest, AnIppsAddressIsReachedOverTls) {
  std::string uri = pdf_printer_->uri();
  uri.replace(0, 3, "ipps");
  auto printer = MakePrinter(uri);
  WriteDocument(*printer);
  ASSERT_EQ(FailureOf([&] { printer->Release(); }), 0) << pdf_printer_->LogTail();
  EXPECT_EQ(NewDocuments(*pdf_printer_, pdf_before_).size(), 1u) << pdf_printer_->LogTail();
}

TEST_F(IppPrinterTest, APrinterThatTakesPdfGetsThePagesAsPdfOnce) {
  auto printer = MakePrinter(pdf_printer_->uri());
  WriteDocument(*printer);
  // The format is known after Write, before any release.
  EXPECT_EQ(printer->format(), IppFormat::kPdf);
  ASSERT_EQ(FailureOf([&] { printer->Release(); }), 0) << pdf_printer_->LogTail();
  const std::vector<fs::path> kept = NewDocuments(*pdf_printer_, pdf_before_);
  ASSERT_EQ(kept.size(), 1u) << pdf_printer_->LogTail();
  EXPECT_EQ(ReadFile(kept[0]).substr(0, 5), "%PDF-");
  std::string text;
  // With "-" as the output, pdftotext writes the text to stdout. Single quotes keep a path with
  // spaces as one argument.
  ASSERT_EQ(RunCommand("pdftotext -layout '" + kept[0].string() + "' -", &text), 0);
  EXPECT_NE(text.find("first page"), std::string::npos) << text;
  EXPECT_NE(text.find("second page"), std::string::npos) << text;
  // On the printer's own paper (letter).
  std::string info;
  ASSERT_EQ(RunCommand("pdfinfo '" + kept[0].string() + "'", &info), 0);
  // Letter at 72 points per inch: 8.5 × 72 = 612 and 11 × 72 = 792.
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // Skips the six characters of "Pages:"; atoi then skips the spaces before the count.
  EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
  EXPECT_TRUE(
      printer->ReleasedTo().starts_with("sent as PDF to " + pdf_printer_->uri() + " as job "))
      << printer->ReleasedTo();
  // A release with nothing written sends nothing more.
  printer->Release();
  EXPECT_EQ(NewDocuments(*pdf_printer_, pdf_before_).size(), 1u);
}

TEST_F(IppPrinterTest, ARasterOnlyPrinterGetsTheSamePagesAsPwgRaster) {
  auto pdf = MakePrinter(pdf_printer_->uri());
  WriteDocument(*pdf);
  // The PDF is released first, so its document is there to be rendered as the reference.
  pdf->Release();
  auto raster = MakePrinter(raster_printer_->uri());
  WriteDocument(*raster);
  EXPECT_EQ(raster->format(), IppFormat::kRaster);
  raster->Release();
  EXPECT_TRUE(raster->ReleasedTo().starts_with("sent as PWG raster to ")) << raster->ReleasedTo();

  const std::vector<fs::path> pdfs = NewDocuments(*pdf_printer_, pdf_before_);
  const std::vector<fs::path> rasters = NewDocuments(*raster_printer_, raster_before_);
  ASSERT_EQ(pdfs.size(), 1u);
  ASSERT_EQ(rasters.size(), 1u) << raster_printer_->LogTail();
  unsigned dpi = 0;
  const std::vector<testing::GreyPage> pages = testing::ReadRasterPages(rasters[0], dpi);
  ASSERT_EQ(pages.size(), 2u);
  // The lowest resolution the printer offers.
  EXPECT_EQ(dpi, 300u);
  const std::vector<testing::GreyPage> references =
      testing::RenderPdfPages(pdfs[0], dpi, 1, 2, *folder_ / "reference");
  ASSERT_EQ(references.size(), 2u);
  for (std::size_t index = 0; index < pages.size(); ++index) {
    const std::string what = "page " + std::to_string(index + 1);
    // DifferenceProblem gives "" when the pages match and a description of the difference
    // otherwise.
    EXPECT_EQ(
        testing::DifferenceProblem(testing::ComparePages(pages[index], references[index]), what),
        "");
  }
}

TEST_F(IppPrinterTest, PrinterFaultsReachTheirErrorsAndARetryPrintsOnce) {
  struct Case {
    const char* reason;
    int number;
  };
  for (const Case& fault :
       {Case{"media-jam-error", kDeviceFault}, Case{"media-empty-error", kOutOfPaper}}) {
    SCOPED_TRACE(fault.reason);
    // This count is taken for each case, since the first case leaves a document behind.
    const std::size_t before = pdf_printer_->KeptDocuments().size();
    pdf_printer_->SetPrinter(fault.reason);
    auto printer = MakePrinter(pdf_printer_->uri());
    WriteDocument(*printer);
    EXPECT_EQ(FailureOf([&] { printer->Release(); }), fault.number);
    // The fault is put right and the printer prints; then the user's Esc
    // retries, which finds the job printed.
    pdf_printer_->SetPrinter("print");
    // This waits until the simulator has kept the document. Without the wait, the retry could run
    // before the job is printed.
    ASSERT_TRUE(pdf_printer_->WaitForKeptDocuments(before + 1)) << pdf_printer_->LogTail();
    EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0);
    // The retry sent nothing new: there is exactly one more document than before the case.
    EXPECT_EQ(pdf_printer_->KeptDocuments().size(), before + 1);
  }
}

TEST_F(IppPrinterTest, ARetryWhileTheFaultLastsGivesTheFaultAgain) {
  pdf_printer_->SetPrinter("media-jam-error");
  auto printer = MakePrinter(pdf_printer_->uri());
  WriteDocument(*printer);
  EXPECT_EQ(FailureOf([&] { printer->Release(); }), kDeviceFault);
  // A second Release while the jam lasts raises the same error and does not resend the pages.
  EXPECT_EQ(FailureOf([&] { printer->Release(); }), kDeviceFault);
  pdf_printer_->SetPrinter("print");
  ASSERT_TRUE(pdf_printer_->WaitForKeptDocuments(pdf_before_ + 1));
  EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0);
  EXPECT_EQ(NewDocuments(*pdf_printer_, pdf_before_).size(), 1u);
}

TEST_F(IppPrinterTest, APrinterThatRefusesIsUnavailableAndOneThatIsSilentTimesOut) {
  auto refused =
      MakePrinter("ipp://127.0.0.1:" + std::to_string(testing::FreePort()) + "/ipp/print");
  EXPECT_EQ(FailureOf([&] { refused->Write(kPageOne); }), kDeviceUnavailable);

  testing::SilentListener silent;
  // The silent listener accepts but never answers. With a 1 s timeout, the check below allows 3 s
  // in total.
  auto quiet = MakePrinter(silent.uri(), 1s);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf([&] { quiet->Write(kPageOne); }), kDeviceTimeout);
  // Within the timeout and a slice of libcups's wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST_F(IppPrinterTest, AbortCancelsTheJobOnThePrinter) {
  // "hang" keeps the job open on the printer, so Release is still waiting when the hook aborts.
  pdf_printer_->SetPrinter("hang");
  auto printer = MakePrinter(pdf_printer_->uri());
  WriteDocument(*printer);
  int looks = 0;
  int job_id = 0;
  printer->SetWaitHook([&] {
    // The first two looks pass. On the third, the job id is recorded and Abort is called from
    // inside Release's wait.
    if (++looks < 3) return;
    job_id = printer->job_id();
    printer->Abort();
  });
  EXPECT_EQ(FailureOf([&] { printer->Release(); }), 0);
  ASSERT_GT(job_id, 0);
  // The printer's command finishes the document it has in hand; the job
  // ends cancelled.
  pdf_printer_->SetPrinter("print");
  EXPECT_EQ(pdf_printer_->WaitForLastJobEnd(), "canceled");
  // The document the printer finishes is waited for. If it arrived later, the next test's SetUp
  // count would miss it and that test would take it as its own.
  pdf_printer_->WaitForKeptDocuments(pdf_before_ + 1);
}

// A job given up while its printer is gone cannot be cancelled: the run's
// closing notes say it may still print.
TEST_F(IppPrinterTest, AJobThatCannotBeCancelledAtTheEndIsNamedInTheClosingNotes) {
  // A printer of its own, so that destroying it leaves the shared rig untouched.
  auto gone = std::make_unique<PrivateIppPrinter>(*dns_sd_, *folder_ / "gone", "KorvexGone",
                                                  std::vector<std::string>{"application/pdf"});
  ASSERT_TRUE(gone->started());
  gone->SetPrinter("hang");
  auto printer = MakePrinter(gone->uri(), 1s);
  WriteDocument(*printer);
  int job_id = 0;
  printer->SetWaitHook([&] {
    // Only the first look acts: it records the job and destroys the printer, so every later wait
    // finds no printer.
    if (job_id != 0) return;
    job_id = printer->job_id();
    gone.reset();
  });
  EXPECT_NE(FailureOf([&] { printer->Release(); }), 0);
  ASSERT_GT(job_id, 0);
  // Notes are added only by Close, which tries to cancel the job; with the printer gone, that
  // attempt fails and is named.
  EXPECT_TRUE(printer->ClosingNotes().empty());
  printer->Close();
  EXPECT_EQ(printer->ClosingNotes(),
            std::vector<std::string>{"job \"" + std::to_string(job_id) +
                                     "\" could not be cancelled; it may still print"});
}

TEST_F(IppPrinterTest, ATerminationSignalEndsAWaitOnASilentPrinterAtOnce) {
  InstallSignalHandlers();
  testing::SilentListener silent;
  // The 20 s timeout is far beyond the 5 s bound below, so only the signal can end the wait in
  // time.
  auto printer = MakePrinter(silent.uri(), 20s);
  std::thread interrupt([] {
    std::this_thread::sleep_for(200ms);
    ::kill(::getpid(), SIGTERM);
  });
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  try {
    printer->Write(kPageOne);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  interrupt.join();
  // ProgramEnd carries 128 plus the signal number, e.g. 143 where SIGTERM is 15.
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
}  // namespace korvex
