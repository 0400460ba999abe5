// Prints a MANUAL.DAT through the whole manual job, as the user would with
// L or O and then P at the set-up screen, and reports the speed and the peak
// resident memory of the process.
//
//   manual_bench <directory holding MANUAL.DAT> <printer destination> <O|L>
//
// The keyboard never has a key while the manual prints, so every line pays
// for one empty poll and one check of the screen, which does not change.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "app/program.h"
#include "errors/error_names.h"
#include "manual/manual.h"
#include "platform/console.h"
#include "platform/error_trap.h"
#include "platform/files.h"
#include "platform/os/posix_file_system.h"
#include "platform/printer.h"
#include "platform/printer/printer_destination.h"
#include "screen/colour_scheme.h"

namespace {

class SetUpKeysOnly : public korvex::Keyboard {
 public:
  explicit SetUpKeysOnly(const std::string& kind) : keys_{kind, "P"} {}
  std::string Poll() override {
    ++polls;
    if (keys_.empty()) return {};
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void WaitForKey() override {
    if (keys_.empty()) std::abort();  // the job waited for a key: not a print run
  }
  long polls = 0;

 private:
  std::deque<std::string> keys_;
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

}  // namespace

int main(int argc, char** argv) {
  using namespace korvex;
  if (argc != 4 || ::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: manual_bench <directory with MANUAL.DAT> <printer> <O|L>\n");
    return 2;
  }
  ErrorTrap trap;
  SteadyClock clock;
  auto device = MakePrinterDestination(argv[2], clock);
  Printer printer(*device, trap);
  PosixFileSystem file_system;
  Files files(file_system, trap);
  trap.set_end_hook([&files, &printer] {
    files.CloseAllFiles();
    printer.Close();
  });
  NoTerminal terminal;
  Console console(&terminal);
  SetUpKeysOnly keyboard(argv[3]);
  Silence speaker;
  Program program{console, keyboard, speaker, printer, files, trap};
  program.colours = ChooseColourScheme(program.colour_display);

  const auto start = std::chrono::steady_clock::now();
  try {
    PrintManual(program);
  } catch (const ProgramEnd&) {
    std::fprintf(stderr, "the job ended on an error\n");
    return 1;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const long lines = keyboard.polls - 2;  // one poll per line after the two set-up keys
  std::printf("lines=%ld seconds=%.6f lines_per_second=%.0f peak_rss_kb=%ld screens_shown=%ld\n",
              lines, elapsed.count(), static_cast<double>(lines) / elapsed.count(), usage.ru_maxrss,
              terminal.presents);
  return 0;
}
