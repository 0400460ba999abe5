// A test machine whose file opens fail on cue, for the error handlers.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/error_trap.h"
#include "platform/files.h"
#include "app/program.h"
#include "support/test_machine.h"

namespace korvex::testing {

// Files in memory whose next opens fail with the numbers queued, one number
// an open, so a retried open can fail again, fail otherwise or succeed.
class FlakyFileSystem : public FileSystem {
 public:
  explicit FlakyFileSystem(MemoryFileSystem& inner) : inner_(inner) {}

  std::unique_ptr<HostFile> OpenExisting(const std::string& name) override {
    RaiseQueuedFailure();
    return inner_.OpenExisting(name);
  }
  std::unique_ptr<HostFile> OpenOrCreate(const std::string& name) override {
    RaiseQueuedFailure();
    return inner_.OpenOrCreate(name);
  }

  std::deque<int> open_failures;

 private:
  void RaiseQueuedFailure() {
    if (open_failures.empty()) return;
    const int number = open_failures.front();
    open_failures.pop_front();
    RaiseError(number);
  }

  MemoryFileSystem& inner_;
};

// A TestMachine whose program reads its files through a FlakyFileSystem.
struct HandlerRig {
  HandlerRig() {
    program.colours = m.program.colours;
    program.colour_display = m.program.colour_display;
    m.trap.set_end_hook([this] {
      ++m.ends;
      files.CloseAllFiles();
      m.printer.Close();
    });
  }

  TestMachine m;
  FlakyFileSystem file_system{m.file_system};
  Files files{file_system, m.trap};
  Program program{m.console, m.keyboard, m.speaker, m.printer, files, m.trap};
};

}  // namespace korvex::testing
