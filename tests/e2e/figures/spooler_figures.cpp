// Measures korvex printing through the tests' private print spooler: time
// from a printer fault reported by the spooler to the job's error screen,
// from a cleared fault and Esc to the job going on, and CPU used while the
// program waits on a job the printer holds.
#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "private_spooler.h"

namespace korvex::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using testing::PrivateSpooler;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double CpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> values;
  for (std::string value; fields >> value;) values.push_back(value);
  if (values.size() < 13) return -1;
  return (std::stod(values[11]) + std::stod(values[12])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The queue's printer-state-reasons as the spooler gives them, "" for none.
std::string PrinterReasons(const PrivateSpooler& spooler, const std::string& queue) {
  http_t* http = httpConnect2(spooler.socket_path().c_str(), 0, nullptr, AF_LOCAL,
                              HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (http == nullptr) return "?";
  cups_dest_t* dest = cupsGetNamedDest(http, queue.c_str(), nullptr);
  std::string reasons;
  if (dest != nullptr) {
    const char* value = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
    reasons = value != nullptr && std::string(value) != "none" ? value : "";
    cupsFreeDests(1, dest);
  }
  httpClose(http);
  return reasons;
}

// Pumps the terminal until `condition` holds; false after 20 s.
template <typename Condition>
bool PumpUntil(Terminal& t, Condition condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (Clock::now() > deadline || t.output_closed()) return false;
    t.Pump(Duration{1});
  }
  return true;
}

KorvexOptions ToQueue(const PrivateSpooler& spooler, const std::string& queue) {
  return KorvexOptions()
      .Set("KORVEX_PRINTER", "cups:" + queue)
      .Set("CUPS_SERVER", spooler.socket_path());
}

// A jam reported while the manual's job prints: the error screen, then the
// jam cleared and Esc until the menu is back (the job printed).
void MeasureFault(PrivateSpooler& spooler, int run) {
  const std::string queue = "fault" + std::to_string(run);
  spooler.AddQueue(queue);
  spooler.SetPrinter(queue, "hang");
  KorvexSession session(ToQueue(spooler, queue));
  Terminal& t = session.Start();
  if (!WaitForMainMenu(t) || !ChoosePrint(t, "M", "O")) return std::puts("start failed"), void();
  if (!PumpUntil(t, [&] { return !spooler.UnfinishedJobs(queue).empty(); })) return;
  t.WaitForQuiet(Duration{600});

  spooler.SetPrinter(queue, "report media-jam-error");
  while (PrinterReasons(spooler, queue).find("media-jam") == std::string::npos) {
    usleep(500);
  }
  const auto reported = Clock::now();
  const bool shown =
      PumpUntil(t, [&] { return ShowsTextAt(t, 1, 1, "STATUS         : Run suspended"); });
  const double to_screen = MillisecondsSince(reported);

  spooler.SetPrinter(queue, "hang");
  while (!PrinterReasons(spooler, queue).empty()) usleep(500);
  const auto escape = Clock::now();
  t.SendKeys(keys::kEsc);
  const bool going_on = PumpUntil(t, [&] { return ShowsPrintingPanel(t); });
  const double to_panel = MillisecondsSince(escape);
  spooler.SetPrinter(queue, "print");
  PumpUntil(t, [&] { return ShowsMenuAgain(t); });
  std::printf(
      "run %d: fault reported -> error screen %s %.1f ms; cleared + Esc -> job going on %s %.1f "
      "ms\n",
      run, shown ? "" : "(not shown)", to_screen, going_on ? "" : "(no)", to_panel);
  ExitFromMenu(t);
}

// CPU used by the program while its job sits on a printer that holds it.
void MeasureIdleCpu(PrivateSpooler& spooler, int seconds) {
  spooler.AddQueue("held");
  spooler.SetPrinter("held", "hang");
  KorvexSession session(ToQueue(spooler, "held"));
  Terminal& t = session.Start();
  if (!WaitForMainMenu(t) || !ChoosePrint(t, "M", "O")) return;
  if (!PumpUntil(t, [&] { return !spooler.UnfinishedJobs("held").empty(); })) return;
  t.WaitForQuiet(Duration{500});
  const double before = CpuSecondsOf(t.pid());
  t.Pump(Duration{seconds * 1000});
  const double after = CpuSecondsOf(t.pid());
  std::printf("CPU while waiting %d s on a held job: %.3f s (goal < 0.05 s)\n", seconds,
              after - before);
  spooler.SetPrinter("held", "print");
  PumpUntil(t, [&] { return ShowsMenuAgain(t); });
  ExitFromMenu(t);
}

}  // namespace
}  // namespace korvex::e2e

int main(int argc, char** argv) {
  using namespace korvex::e2e;
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  if (!PrivateSpooler::Available()) {
    std::puts("no cupsd: scripts/setup installs it");
    return 1;
  }
  PrivateSpooler spooler;
  if (!spooler.started()) return 1;
  for (int run = 1; run <= runs; ++run) MeasureFault(spooler, run);
  MeasureIdleCpu(spooler, seconds);
  return 0;
}
