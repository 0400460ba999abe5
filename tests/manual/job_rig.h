// A test machine for the manual job with a hook before every key poll.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "app/program.h"
#include "support/test_machine.h"

namespace korvex::testing {

// A scripted keyboard that runs a hook before every poll, so a test can look
// at the screen or change the armed handler while the manual prints.
class HookedKeyboard : public ScriptedKeyboard {
 public:
  std::string Poll() override {
    if (before_poll) before_poll(polls() + 1);
    return ScriptedKeyboard::Poll();
  }
  std::function<void(int poll)> before_poll;
};

// Files in memory that note which handler was armed at every opening.
class NotingFileSystem : public MemoryFileSystem {
 public:
  explicit NotingFileSystem(const ErrorTrap& trap) : trap_(trap) {}
  std::unique_ptr<HostFile> OpenExisting(const std::string& name) override {
    handlers_at_open.push_back(trap_.armed_handler_name());
    return MemoryFileSystem::OpenExisting(name);
  }
  std::vector<std::string> handlers_at_open;

 private:
  const ErrorTrap& trap_;
};

// The test machine's screen, speaker, printer and trap, with the hooked
// keyboard and the noting files.
struct JobRig {
  JobRig() { program.colours = m.program.colours; }

  TestMachine m;
  HookedKeyboard keyboard;
  NotingFileSystem file_system{m.trap};
  Files files{file_system, m.trap};
  Program program{m.console, keyboard, m.speaker, m.printer, files, m.trap};
};

}  // namespace korvex::testing
