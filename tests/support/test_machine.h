// TestMachine: the whole program over test doubles.
#pragma once

#include "app/program.h"
#include "platform/console.h"
#include "platform/error_trap.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "support/colour_compare.h"
#include "support/doubles.h"

namespace korvex::testing {

// The whole program over test doubles: an in-memory screen, a scripted
// keyboard that keeps a snapshot of the screen at each key, a recording
// speaker and printer, and files in memory that note the handler armed at
// each opening. The colour roles are filled for the scheme asked for.
struct TestMachine {
  explicit TestMachine(bool colour_display = true);

  Console console;
  ScriptedKeyboard keyboard;
  RecordingSpeaker speaker;
  ErrorTrap trap;
  RecordingPrinterDevice printer_device{&trap};
  Printer printer{printer_device, trap};
  MemoryFileSystem file_system{&trap};
  Files files{file_system, trap};
  Program program{console, keyboard, speaker, printer, files, trap};
  int ends = 0;  // how often EndProgram ran its end hook
};

}  // namespace korvex::testing
