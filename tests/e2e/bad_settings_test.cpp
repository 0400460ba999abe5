// korvex refuses a setting it cannot use at start, whatever the printer:
// one line on standard error naming the setting, its value quoted and what
// it takes, exit status 1, and the screen never taken.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "korvex_session.h"
#include "private_spooler.h"
#include "terminal_bytes.h"

namespace korvex::e2e {
namespace {

using testing::PrivateSpooler;

struct BadSetting {
  std::string name;
  std::string value;
  std::string said;      // how the line starts, after "korvex: "
  std::string accepted;  // what the line says is taken
};

// Runs korvex with `options` and checks that it ends at once with the one
// line of `bad` and status 1: no escape sequence (the screen was not
// taken, and the value drove nothing), nothing else on the terminal.
void ExpectRefusedAtStart(KorvexOptions options, const BadSetting& bad) {
  KorvexSession session(options.Set(bad.name, bad.value));
  Terminal& t = session.Start();
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(1));
  const std::string& output = t.output();
  EXPECT_TRUE(output.starts_with("korvex: " + bad.said)) << Visible(output);
  EXPECT_NE(output.find(bad.accepted), std::string::npos) << Visible(output);
  EXPECT_EQ(output.find("\r\n"), output.size() - 2) << "not one line: " << Visible(output);
  for (const char ch : output.substr(0, output.size() - 2)) {
    ASSERT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << Visible(output);
  }
}

TEST(BadSettingTest, EachBadSettingIsOneLineAndExitStatusOneBeforeTheScreenIsTaken) {
  // A FIFO with no writer as the paper file: it must not be waited on.
  TempFolder fifo_folder;
  const std::string fifo = (fifo_folder / "paper").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string paper_sizes = "use a4, letter, legal";
  const std::string paper_file = "name a file whose first word is the paper size";
  const std::string mono = "set KORVEX_FONT to an installed monospaced family";
  const BadSetting cases[] = {
      {"KORVEX_PAPER", "bogus", "KORVEX_PAPER=\"bogus\" is not a paper size; ", paper_sizes},
      {"KORVEX_PAPER", "\x1b]0;TITLE\a\x1b[2Ja4",
       "KORVEX_PAPER=\"\\x1b]0;TITLE\\x07\\x1b[2Ja4\" is not a paper size", paper_sizes},
      {"PAPERSIZE", "foolscap-ish", "PAPERSIZE=\"foolscap-ish\" is not a paper size", paper_sizes},
      {"PAPERCONF", "/dev/zero", "PAPERCONF=\"/dev/zero\" is not a regular file of at most 64 KB",
       paper_file},
      {"PAPERCONF", fifo, "PAPERCONF=\"" + fifo + "\" is not a regular file", paper_file},
      {"KORVEX_FONT", "No Such Family Korvex",
       "the printer font \"No Such Family Korvex\" is not installed", mono},
      {"KORVEX_FONT", "DejaVu Sans", "the printer font \"DejaVu Sans\" (", "is not monospaced"},
      {"KORVEX_COLOURS", "bogus", "KORVEX_COLOURS=\"bogus\" is not accepted",
       "use 16, 256 or direct"},
      {"KORVEX_CUPS_FORMAT", "bogus", "KORVEX_CUPS_FORMAT=\"bogus\" is not accepted",
       "use pdf or raw"},
      {"KORVEX_PRINT_OPTIONS", "raw", "KORVEX_PRINT_OPTIONS=\"raw\" is not accepted",
       "as lp -o takes them"},
      {"KORVEX_PRINTER_TIMEOUT", "0", "KORVEX_PRINTER_TIMEOUT=\"0\" is not accepted",
       "seconds above 0"},
      {"KORVEX_PRINTER_TIMEOUT", "5s", "KORVEX_PRINTER_TIMEOUT=\"5s\" is not accepted",
       "seconds above 0"},
      {"ESCDELAY", "fast", "ESCDELAY=\"fast\" is not accepted", "from 0 to 10000"},
      {"SOURCE_DATE_EPOCH", "253402300800", "SOURCE_DATE_EPOCH=\"253402300800\" is not accepted",
       "from 0 to 253402300799"},
      {"SOURCE_DATE_EPOCH", "-1", "SOURCE_DATE_EPOCH=\"-1\" is not accepted",
       "from 0 to 253402300799"},
  };
  // The file printer, a spooler queue (whose server is not there: nothing
  // is asked of it before the settings are checked) and the default printer.
  const char* printers[] = {"PRINTER.OUT", "cups:SOMEQUEUE", ""};
  for (const BadSetting& bad : cases) {
    for (const char* printer : printers) {
      SCOPED_TRACE(bad.name + "=" + Visible(bad.value) + " KORVEX_PRINTER=" + printer);
      ExpectRefusedAtStart(KorvexOptions().Set("KORVEX_PRINTER", printer), bad);
    }
  }
}

// The case that once started and failed at the first job with 68: a bad
// paper or font with a spooler queue that makes PDF.
TEST(BadSettingTest, APdfQueueRefusesABadPaperOrFontAtStartAndGetsNoJob) {
  if (!PrivateSpooler::Available()) GTEST_SKIP() << "no cupsd here; scripts/setup installs it";
  PrivateSpooler spooler;
  ASSERT_TRUE(spooler.started());
  spooler.AddQueue("pdfq", PrivateSpooler::QueueKind::kPdf);
  const KorvexOptions to_queue =
      KorvexOptions().Set("KORVEX_PRINTER", "cups:pdfq").Set("CUPS_SERVER", spooler.socket_path());
  const BadSetting cases[] = {
      {"KORVEX_PAPER", "bogus", "KORVEX_PAPER=\"bogus\" is not a paper size", "use a4"},
      {"KORVEX_FONT", "Nope", "the printer font \"Nope\" is not installed", "KORVEX_FONT"},
  };
  for (const BadSetting& bad : cases) {
    SCOPED_TRACE(bad.name);
    ExpectRefusedAtStart(to_queue, bad);
    EXPECT_TRUE(spooler.UnfinishedJobs("pdfq").empty());
    EXPECT_TRUE(spooler.PrintedJobs("pdfq").empty());
  }
}

}  // namespace
}  // namespace korvex::e2e
