// korvex --printers, the real program: the spooler's destinations and the
// network printers DNS-SD finds, what it says when there are none, and how
// long it may look.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>
#include <string>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "private_ipp_printer.h"
#include "private_spooler.h"
#include "terminal_bytes.h"

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;
using testing::PrivateDnsSd;
using testing::PrivateIppPrinter;
using testing::PrivateSpooler;
using testing::SilentListener;
using Seconds = std::chrono::duration<double>;

// What a listing run left on the terminal, its end and how long it took.
struct ListingRun {
  std::string output;
  std::optional<ProcessEnd> end;
  Seconds took{};
};

// A message bus address where no bus listens, inside `folder`.
std::string NoBus(const TempFolder& folder) {
  return "unix:path=" + (folder / "no-bus.sock").string();
}

ListingRun RunListing(KorvexSession& session) {
  const auto start = std::chrono::steady_clock::now();
  Terminal& t = session.Start();
  ListingRun run;
  run.end = t.WaitForExit(std::chrono::seconds(20));
  run.took = std::chrono::steady_clock::now() - start;
  run.output = t.output();
  return run;
}

KorvexOptions Listing() { return KorvexOptions().Arguments({"--printers"}); }

TEST(PrinterListTest, ListsTheSpoolersQueuesAndInstancesAndTheAnnouncedPrinter) {
  if (!PrivateSpooler::Available() || !PrivateIppPrinter::Available()) {
    GTEST_SKIP() << "no cupsd, ippeveprinter, avahi-daemon or dbus-daemon here; scripts/setup "
                    "installs them";
  }
  PrivateSpooler spooler;
  ASSERT_TRUE(spooler.started());
  spooler.AddQueue("office", PrivateSpooler::QueueKind::kPdf);
  spooler.AddQueue("plain");
  const fs::path rig = testing::MakeRigFolder(PrivateIppPrinter::DefaultParent(), "listing");
  PrivateDnsSd dns_sd(rig / "dns-sd");
  ASSERT_TRUE(dns_sd.started());
  PrivateIppPrinter printer(dns_sd, rig / "printer", "korvexlisted", {"application/pdf"},
                            "Listing Model", PrivateIppPrinter::Announced::kYes);
  ASSERT_TRUE(printer.started());

  // The announced printer may take a while to show up on DNS-SD on a busy
  // machine: the listing is run again until it does, for up to 30 s.
  ListingRun run;
  const std::regex announced("(ipps?://localhost:" + std::to_string(printer.port()) +
                             "/ipp/print)  +Korvex Listing Model\r\n");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    KorvexSession session(Listing()
                              .Set("CUPS_SERVER", spooler.socket_path())
                              .Set("DBUS_SYSTEM_BUS_ADDRESS", dns_sd.bus_address()));
    // An instance of the office queue, as lpoptions defines it.
    fs::create_directories(session.folder() / ".cups");
    session.folder().WriteFile(".cups/lpoptions", "Dest office/draft print-quality=3\n");
    run = RunListing(session);
  } while (!std::regex_search(run.output, announced) && std::chrono::steady_clock::now() < give_up);
  std::cout << "listing with the private spooler and DNS-SD took " << run.took.count() << " s\n";
  EXPECT_EQ(run.end, ProcessEnd::Exited(0)) << Visible(run.output);
  // The spooler's destinations first, in one column, each with its make and model.
  const std::regex spooler_lines(
      "^cups:office +(\\S[^\r]*)\r\n"
      "cups:office/draft +(\\S[^\r]*)\r\n"
      "cups:plain( +\\S[^\r]*)?\r\n");
  std::smatch lines;
  ASSERT_TRUE(std::regex_search(run.output, lines, spooler_lines)) << Visible(run.output);
  EXPECT_EQ(lines[1], lines[2]) << "an instance is its queue's printer";
  std::smatch found;
  ASSERT_TRUE(std::regex_search(run.output, found, announced))
      << Visible(run.output) << printer.LogTail() << dns_sd.LogTail();
  EXPECT_GT(found.position(0), lines.position(0)) << "network printers come after the spooler's";
  // Other printers announced on the loopback (another test's) may be
  // listed too, each on a line of its own; nothing else is said.
  EXPECT_EQ(run.output.find("No printers found"), std::string::npos) << Visible(run.output);

  // The address listed is one KORVEX_PRINTER takes: the order form reaches
  // the printer there.
  KorvexSession print(KorvexOptions().Set("KORVEX_PRINTER", found[1].str()));
  Terminal& t = print.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); }, std::chrono::seconds(60)))
      << t.ScreenText() << printer.LogTail();
  std::cout << "the order form to " << found[1] << " took "
            << Seconds(std::chrono::steady_clock::now() - start).count() << " s\n";
  ASSERT_TRUE(ExitFromMenu(t));
  EXPECT_NE(t.output().find("korvex: order form sent as PDF to " + found[1].str()),
            std::string::npos)
      << Visible(t.output());
  EXPECT_TRUE(printer.WaitForKeptDocuments(1)) << printer.LogTail();
}

TEST(PrinterListTest, NothingFoundIsSaidAtOnceWhenNoSpoolerNorDnsSdRuns) {
  // The session's CUPS_SERVER is a socket that is not there, and so is its bus.
  const TempFolder nowhere;
  KorvexSession session(Listing().Set("DBUS_SYSTEM_BUS_ADDRESS", NoBus(nowhere)));
  const ListingRun run = RunListing(session);
  std::cout << "listing with no spooler and no DNS-SD daemon took " << run.took.count() << " s\n";
  EXPECT_EQ(run.end, ProcessEnd::Exited(0));
  EXPECT_EQ(run.output,
            "No printers found: no print spooler answers, no DNS-SD daemon answers.\r\n");
  // Well within the listing's own bound (5 s): nothing was waited for.
  EXPECT_LT(run.took, Seconds(3));
}

// CUPS_SERVER of a spooler that takes the connection and never answers.
std::string SilentSpooler(const SilentListener& silent) {
  const std::string uri = silent.uri();  // ipp://127.0.0.1:PORT/...
  const std::size_t host = uri.find("127.0.0.1");
  return uri.substr(host, uri.find('/', host) - host);
}

TEST(PrinterListTest, ASpoolerThatDoesNotAnswerIsGivenUpAtTheBoundOrOnCtrlC) {
  SilentListener silent;
  const TempFolder nowhere;
  const std::string no_bus = NoBus(nowhere);

  KorvexSession bounded(
      Listing().Set("CUPS_SERVER", SilentSpooler(silent)).Set("DBUS_SYSTEM_BUS_ADDRESS", no_bus));
  const ListingRun run = RunListing(bounded);
  std::cout << "listing with a silent spooler took " << run.took.count() << " s\n";
  EXPECT_EQ(run.end, ProcessEnd::Exited(0));
  EXPECT_NE(run.output.find("No printers found: the print spooler did not answer within 5 s, no "
                            "DNS-SD daemon answers.\r\n"),
            std::string::npos)
      << Visible(run.output);
  EXPECT_GE(run.took, Seconds(4.9));
  EXPECT_LT(run.took, Seconds(10));

  KorvexSession interrupted(
      Listing().Set("CUPS_SERVER", SilentSpooler(silent)).Set("DBUS_SYSTEM_BUS_ADDRESS", no_bus));
  Terminal& t = interrupted.Start();
  t.Pump(std::chrono::milliseconds(300));
  const auto signalled = std::chrono::steady_clock::now();
  t.Signal(SIGINT);
  EXPECT_EQ(t.WaitForExit(std::chrono::seconds(10)), ProcessEnd::Exited(130));
  const Seconds after = std::chrono::steady_clock::now() - signalled;
  std::cout << "listing ended " << after.count() << " s after SIGINT\n";
  EXPECT_LT(after, Seconds(2));
  EXPECT_EQ(t.output(), "");
}

}  // namespace
}  // namespace korvex::e2e
