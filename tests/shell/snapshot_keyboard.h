// A scripted keyboard that keeps a copy of the screen at each key.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/doubles.h"
#include "support/test_machine.h"

namespace korvex::testing {

// A scripted keyboard that keeps a copy of the screen each time it hands
// out a key: snapshots[i] is the screen as the program read key i, so it
// shows what the keys before it did.
class SnapshotKeyboard : public ScriptedKeyboard {
 public:
  explicit SnapshotKeyboard(const Console& console) : console_(console) {}

  std::string Poll() override {
    std::string key = ScriptedKeyboard::Poll();
    if (!key.empty()) snapshots.push_back(console_.screen());
    return key;
  }

  std::vector<ScreenBuffer> snapshots;

 private:
  const Console& console_;
};

// A TestMachine whose program reads a SnapshotKeyboard.
struct SnapshotMachine {
  // The program takes the scheme TestMachine chose.
  explicit SnapshotMachine(bool colour_display = true) : machine(colour_display) {
    program.colour_display = machine.program.colour_display;
    program.colours = machine.program.colours;
  }

  TestMachine machine;
  SnapshotKeyboard keyboard{machine.console};
  Program program{machine.console, keyboard,      machine.speaker,
                  machine.printer, machine.files, machine.trap};
};

}  // namespace korvex::testing
