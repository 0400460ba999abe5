// Program: the devices the program talks to and the shared state every routine reads.
#pragma once

#include <string>

#include "app/command_line.h"
#include "app/print_job.h"
#include "errors/error_names.h"
#include "platform/console.h"
#include "platform/error_trap.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/speaker.h"
#include "screen/colour_scheme.h"
#include "screen/keys.h"

namespace korvex {

// The devices the program talks to and its shared state. Every routine of
// the program takes it; tests build one over test doubles.
struct Program {
  Program(Console& console_in, Keyboard& keyboard_in, Speaker& speaker_in, Printer& printer_in,
          Files& files_in, ErrorTrap& trap_in)
      : console(console_in),
        keyboard(keyboard_in),
        speaker(speaker_in),
        printer(printer_in),
        files(files_in),
        trap(trap_in) {}

  Console& console;
  Keyboard& keyboard;
  Speaker& speaker;
  Printer& printer;
  Files& files;
  ErrorTrap& trap;

  // The devices the key routines use.
  KeyDevices keys() { return {keyboard, console, speaker}; }

  // What the host reports of the display: true for a monochrome display
  // (a terminal without colours, or NO_COLOR set).
  bool monochrome_adapter = false;
  // The text typed after the program's name.
  std::string command_tail;

  CommandLine command_line;
  bool colour_display = true;
  ColourScheme colours;
  bool help_shown = false;
  PrinterKind printer_kind = PrinterKind::kOther;
  PrintJob print_job = PrintJob::kNone;
  ErrorNames error_names;
};

}  // namespace korvex
