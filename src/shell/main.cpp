// KORVEX: prints the DARVOS WISPREN manual and order form.
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/error_trap.h"
#include "platform/files.h"
#include "platform/posix_file_system.h"
#include "platform/printer.h"
#include "platform/printer_destination.h"
#include "shell/main_menu.h"
#include "shell/program.h"

namespace {

// Placeholder until the terminal keyboard lands: no key ever comes.
class NoKeyboard : public korvex::Keyboard {
 public:
  std::string Poll() override { return {}; }
  void WaitForKey() override { throw korvex::ProgramEnd{0}; }
};

class Silence : public korvex::Speaker {
 public:
  void Tone(double, float) override {}
  void Bell() override {}
};

}  // namespace

int main(int argc, char** argv) {
  using namespace korvex;
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);

  const char* setting = std::getenv("KORVEX_PRINTER");
  ErrorTrap trap;
  auto device = MakePrinterDestination(setting != nullptr ? setting : "");
  Printer printer(*device, trap);
  PosixFileSystem file_system;
  Files files(file_system, trap, printer);
  trap.set_end_hook([&files] { files.CloseAllFiles(); });
  Console console;
  NoKeyboard keyboard;
  Silence speaker;
  Program program{console, keyboard, speaker, printer, files, trap};
  program.command_tail = tail;
  try {
    RunProgram(program);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}
