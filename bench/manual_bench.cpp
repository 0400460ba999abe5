// Prints a MANUAL.DAT through the whole manual job, as the user would with
// L or O and then P at the set-up screen, and reports the speed and the peak
// resident memory of the process; or measures how soon a P typed during the
// print pauses it.
//
//   manual_bench <directory holding MANUAL.DAT> <printer destination> <O|L> [pauses]
//
// The keys come through the terminal keyboard from a pipe, so the key check
// between lines costs what it costs on a terminal, and the destination
// counts pages for the run's summary, as in the program. Without `pauses` nothing
// is typed while the manual prints. With it, P is typed `pauses` times
// during the print (Esc resumes each pause), and the time from typing P to
// the job waiting at its pause message is reported.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "manual/manual.h"
#include "platform/console.h"
#include "platform/error_trap.h"
#include "platform/files.h"
#include "platform/os/posix_file_system.h"
#include "platform/os/wait.h"
#include "platform/printer.h"
#include "platform/terminal/terminal_keyboard.h"
#include "screen/colour_scheme.h"
#include "shell/configuration.h"
#include "shell/job_log.h"
#include "shell/printer_destination.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// The terminal keyboard, counting polls and noting when the job first
// waits for a key after a P was typed.
class WatchedKeyboard : public korvex::Keyboard {
 public:
  explicit WatchedKeyboard(korvex::Keyboard& keyboard) : keyboard_(keyboard) {}
  std::string Poll() override {
    ++polls;
    return keyboard_.Poll();
  }
  void WaitForKey() override {
    if (!paused.load()) {
      paused_at = BenchClock::now();
      paused.store(true);
    }
    keyboard_.WaitForKey();
  }
  long polls = 0;
  std::atomic<bool> paused{false};
  BenchClock::time_point paused_at;

 private:
  korvex::Keyboard& keyboard_;
};

// A terminal that takes the screen and shows it nowhere; the console still
// keeps track of whether anything changed since it was last shown.
class NoTerminal : public korvex::Display {
 public:
  void Present(const korvex::ScreenBuffer&) override { ++presents; }
  long presents = 0;
};

class Silence : public korvex::Speaker {
 public:
  void Tone(double, float) override {}
  void Bell() override {}
};

void Type(int fd, std::string_view bytes) {
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
}

// Types P `count` times, 30 ms after the job resumed from the last pause,
// and Esc once the job waits at the pause; returns the milliseconds from
// each P to the wait.
std::vector<double> TypePauses(int fd, WatchedKeyboard& keyboard, int count,
                               const std::atomic<bool>& done) {
  std::vector<double> delays;
  for (int i = 0; i < count && !done.load(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    keyboard.paused.store(false);
    const auto typed = BenchClock::now();
    Type(fd, "p");
    while (!keyboard.paused.load()) {
      if (done.load()) return delays;
      std::this_thread::yield();
    }
    delays.push_back(std::chrono::duration<double, std::milli>(keyboard.paused_at - typed).count());
    Type(fd, "\x1b");
  }
  return delays;
}

void ReportPauses(std::vector<double> delays) {
  std::sort(delays.begin(), delays.end());
  std::printf("pauses=%zu key_to_pause_ms_median=%.2f key_to_pause_ms_max=%.2f\n", delays.size(),
              delays[delays.size() / 2], delays.back());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvex;
  if ((argc != 4 && argc != 5) || ::chdir(argv[1]) != 0) {
    std::fprintf(stderr,
                 "usage: manual_bench <directory with MANUAL.DAT> <printer> <O|L> [pauses]\n");
    return 2;
  }
  const int pauses = argc == 5 ? std::atoi(argv[4]) : 0;
  int keys[2];
  if (::pipe2(keys, O_NONBLOCK | O_CLOEXEC) != 0) return 1;
  Type(keys[1], std::string(argv[3]) + "P");

  // As the program does at start: a command or FIFO reader that went away
  // is a failed write, not the end of the process.
  std::signal(SIGPIPE, SIG_IGN);
  ErrorTrap trap;
  SteadyClock clock;
  // As the program does: the destination counts each job's pages for the
  // summary at the end of the run.
  JobLog job_log;
  const DestinationSetup setup =
      CheckSettings(SettingValuesFromEnvironment(), "KORVEX").destination;
  auto device = WithJobLog(MakePrinterDestination(argv[2], setup, clock),
                           DestinationSummary(argv[2]), job_log);
  Printer printer(*device, trap);
  PosixFileSystem file_system;
  Files files(file_system, trap);
  trap.set_end_hook([&files, &printer] {
    files.CloseAllFiles();
    printer.Close();
  });
  NoTerminal terminal;
  Console console(&terminal);
  TerminalKeyboard terminal_keyboard(keys[0], console, KeyDecoder(), clock);
  WatchedKeyboard keyboard(terminal_keyboard);
  keyboard.paused.store(true);  // nothing typed yet
  Silence speaker;
  Program program{console, keyboard, speaker, printer, files, trap};
  program.colours = ChooseColourScheme(program.colour_display);

  std::vector<double> delays;
  std::atomic<bool> done{false};
  std::thread typist;
  if (pauses > 0) {
    typist = std::thread([&] { delays = TypePauses(keys[1], keyboard, pauses, done); });
  }
  const auto start = BenchClock::now();
  try {
    PrintManual(program);
  } catch (const ProgramEnd&) {
    std::fprintf(stderr, "the job ended on an error\n");
    std::_Exit(1);
  }
  const std::chrono::duration<double> elapsed = BenchClock::now() - start;
  done.store(true);
  if (typist.joinable()) typist.join();
  if (pauses > 0) {
    if (delays.size() != static_cast<std::size_t>(pauses)) {
      std::fprintf(stderr, "the manual ended before every pause was typed\n");
      return 1;
    }
    ReportPauses(delays);
    return 0;
  }

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const long lines = keyboard.polls - 2;  // one poll per line after the two set-up keys
  std::printf("lines=%ld seconds=%.6f lines_per_second=%.0f peak_rss_kb=%ld screens_shown=%ld\n",
              lines, elapsed.count(), static_cast<double>(lines) / elapsed.count(), usage.ru_maxrss,
              terminal.presents);
  return 0;
}
