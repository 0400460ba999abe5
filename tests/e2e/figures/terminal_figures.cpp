// Measures korvex in a terminal: time to the first full screen, bytes sent
// for that screen and for keys, and CPU used while it waits at the main menu.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

using Clock = std::chrono::steady_clock;
constexpr Duration kQuiet{500};

bool ShowsTopLevelScreen(const Terminal& t) { return ShowsMenuBar(t) && ShowsTitlePanel(t); }

// The process's user and system CPU seconds from /proc.
struct CpuTime {
  double user = 0;
  double system = 0;
};

CpuTime CpuTimeOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name in parentheses: state is field 3, utime
  // field 14 and stime field 15.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> values;
  for (std::string value; fields >> value;) values.push_back(value);
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  if (values.size() < 13) return {};
  return {std::stod(values[11]) / ticks, std::stod(values[12]) / ticks};
}

// Starts korvex and pumps its output until the top-level screen shows;
// returns the milliseconds that took, or a negative number if it never did.
double StartAndTimeFirstScreen(KorvexSession& session) {
  const auto start = Clock::now();
  Terminal& t = session.Start();
  const auto deadline = start + kWaitTimeout;
  while (!ShowsTopLevelScreen(t)) {
    if (Clock::now() > deadline || t.output_closed()) return -1;
    t.Pump(Duration{5});
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The bytes sent in answer to `keys`, with the bytes themselves when few.
std::string BytesForKeys(Terminal& t, std::string_view keys) {
  t.WaitForQuiet(kQuiet);
  const std::size_t mark = t.output_size();
  t.SendKeys(keys);
  t.WaitForQuiet(kQuiet);
  const std::string bytes = t.OutputSince(mark);
  std::string figure = std::to_string(bytes.size());
  if (bytes.size() <= 16) figure += " (" + Visible(bytes) + ")";
  return figure;
}

// The median time to the first screen over `runs` starts with `options`;
// with `silent` the terminal answers no query.
double MedianFirstScreen(const KorvexOptions& options, bool silent, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    KorvexSession session(options);
    const auto start = Clock::now();
    Terminal& t = session.Start();
    t.AnswerQueries(!silent);
    const auto deadline = start + kWaitTimeout;
    while (!ShowsTopLevelScreen(t)) {
      if (Clock::now() > deadline || t.output_closed()) return -1;
      t.Pump(Duration{5});
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    t.SendKeys("X");
    t.WaitForExit();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// TERM=xterm (8 colours) asks the terminal for its palette: the time that
// costs with a terminal that answers at once, with one that tells its
// 256-colour palette, and with one that never answers (the wait's bound).
void MeasurePaletteQuery(int runs) {
  const std::map<int, int> palette = {{7, 0xE5E5E5}, {15, 0xFFFFFF}, {248, 0xA8A8A8}};
  struct Case {
    const char* name;
    KorvexOptions options;
    bool silent;
  };
  const Case cases[] = {
      {"TERM=xterm-256color, nothing asked", KorvexOptions(), false},
      {"TERM=xterm, the terminal answers DA1 only", KorvexOptions().Set("TERM", "xterm"), false},
      {"TERM=xterm, the terminal tells its 256 colours",
       KorvexOptions().Set("TERM", "xterm").AnsweringPalette(palette), false},
      {"TERM=xterm, the terminal answers nothing", KorvexOptions().Set("TERM", "xterm"), true},
  };
  for (const Case& c : cases) {
    std::printf("time to the first full screen, %s: median %.1f ms (%d runs)\n", c.name,
                MedianFirstScreen(c.options, c.silent, runs), runs);
  }
}

int Measure(int runs, int idle_seconds) {
  std::vector<double> times;
  std::size_t first_screen_bytes = 0;
  for (int run = 0; run < runs; ++run) {
    KorvexSession session;
    const double ms = StartAndTimeFirstScreen(session);
    if (ms < 0) {
      std::printf("the main menu never showed; screen:\n%s",
                  session.terminal().ScreenText().c_str());
      return 1;
    }
    times.push_back(ms);
    session.terminal().WaitForQuiet(kQuiet);
    first_screen_bytes = session.terminal().output_size();
  }
  std::sort(times.begin(), times.end());
  std::printf(
      "time from start to the first full screen: median %.1f ms (min %.1f, max %.1f, %d runs)\n",
      times[times.size() / 2], times.front(), times.back(), runs);
  std::printf("bytes sent for the first full screen: %zu\n", first_screen_bytes);

  MeasurePaletteQuery(runs);

  KorvexSession session;
  if (StartAndTimeFirstScreen(session) < 0) return 1;
  Terminal& t = session.terminal();
  std::printf("bytes sent for a full redraw (resize): %s\n",
              [&t] {
                t.WaitForQuiet(kQuiet);
                const std::size_t mark = t.output_size();
                t.Resize(81, 25);
                t.WaitForQuiet(kQuiet);
                const std::size_t bytes = t.output_size() - mark;
                t.Resize(80, 25);
                t.WaitForQuiet(kQuiet);
                return std::to_string(bytes);
              }()
                  .c_str());
  std::printf("bytes sent for an unaccepted key (Q): %s\n", BytesForKeys(t, "Q").c_str());
  std::printf("bytes sent for an unaccepted key (up arrow): %s\n",
              BytesForKeys(t, keys::kUp).c_str());
  std::printf("bytes sent to show help (H): %s\n", BytesForKeys(t, "H").c_str());
  std::printf("bytes sent to remove help (Esc): %s\n", BytesForKeys(t, keys::kEsc).c_str());

  t.WaitForQuiet(kQuiet);
  const CpuTime before = CpuTimeOf(t.pid());
  const auto idle_end = Clock::now() + std::chrono::seconds(idle_seconds);
  while (Clock::now() < idle_end) t.Pump(Duration{100});
  const CpuTime after = CpuTimeOf(t.pid());
  std::printf("CPU used waiting %d s at the main menu: %.2f s (user %.2f, system %.2f)\n",
              idle_seconds, (after.user - before.user) + (after.system - before.system),
              after.user - before.user, after.system - before.system);
  t.SendKeys("X");
  const auto end = t.WaitForExit();
  if (!end || *end != ProcessEnd::Exited(0)) {
    std::printf("korvex did not end with status 0 after X\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace korvex::e2e

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int idle_seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  return korvex::e2e::Measure(std::max(runs, 1), std::max(idle_seconds, 1));
}
