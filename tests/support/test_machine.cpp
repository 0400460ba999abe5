// Setting up the test machine's program.
#include "support/test_machine.h"

#include "screen/colour_scheme.h"

namespace korvex::testing {

// The colour scheme is chosen after colour_display is set. Each time the end hook runs it counts
// the run and closes all files and the printer.
TestMachine::TestMachine(bool colour_display) {
  keyboard.snapshot_console = &console;
  program.colour_display = colour_display;
  program.colours = ChooseColourScheme(program.colour_display);
  trap.set_end_hook([this] {
    ++ends;
    files.CloseAllFiles();
    printer.Close();
  });
}

}  // namespace korvex::testing
