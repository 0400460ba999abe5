// Test doubles for the devices the program talks to.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/error_trap.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/speaker.h"

namespace korvex::testing {

// Thrown when the program waits for a key the script does not have.
struct KeyScriptExhausted {};

// A keyboard that hands out scripted key texts, one per poll. A hook can
// run before every poll, so a test can look at the screen or change the
// armed handler while a job runs; with a console to watch, it keeps a copy
// of the screen each time it hands out a key: snapshots[i] is the screen as
// the program read key i, so it shows what the keys before it did.
class ScriptedKeyboard : public Keyboard {
 public:
  // Each key is a key text: "m", "\x1b", or Extended(59) for F1.
  void Type(std::initializer_list<std::string> keys);
  void Type(const std::string& key) { keys_.push_back(key); }
  static std::string Extended(int scan_code);

  std::string Poll() override;
  void WaitForKey() override;

  std::size_t pending() const { return keys_.size(); }
  int polls() const { return polls_; }

  std::function<void(int poll)> before_poll;
  const Console* snapshot_console = nullptr;
  std::vector<ScreenBuffer> snapshots;

 private:
  std::deque<std::string> keys_;
  int polls_ = 0;
};

// Records every tone and bell in order.
class RecordingSpeaker : public Speaker {
 public:
  struct Sound {
    double hertz;  // 0 for the bell
    float ticks;
    friend bool operator==(const Sound&, const Sound&) = default;
  };
  void Tone(double hertz, float ticks) override { sounds.push_back({hertz, ticks}); }
  void Bell() override { sounds.push_back({0, 0}); }
  // Number of error tones (879 Hz then 698 Hz) heard.
  int ErrorTones() const;
  int Bells() const;

  std::vector<Sound> sounds;
};

// A printer that records the bytes of each step, and which handler was
// armed when the step was sent. A step can be made to fail with a chosen
// error number: FailStep(k, n) fails the k-th write attempt (counted from
// 1, retries included) with n.
class RecordingPrinterDevice : public PrinterDevice {
 public:
  explicit RecordingPrinterDevice(const ErrorTrap* trap = nullptr) : trap_(trap) {}

  struct Step {
    std::string bytes;
    std::string handler;
  };

  void FailStep(int attempt, int error_number) { failures_[attempt] = error_number; }
  void FailEveryStepFrom(int attempt, int error_number) {
    fail_from_ = attempt;
    fail_from_number_ = error_number;
  }

  void Write(std::string_view bytes) override;
  void Flush() override { ++flushes; }
  void Release() override { ++releases; }
  void Close() noexcept override { ++closes; }

  // All bytes of the steps that succeeded, in order.
  std::string Output() const;

  std::vector<Step> steps;  // successful steps
  int attempts = 0;
  int flushes = 0;
  int releases = 0;
  int closes = 0;

 private:
  const ErrorTrap* trap_;
  std::map<int, int> failures_;
  int fail_from_ = 0;
  int fail_from_number_ = 0;
};

// Files held in memory, with failures on demand. With a trap to look at, it
// notes which handler was armed at every opening of an existing file.
class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(const ErrorTrap* trap = nullptr) : trap_(trap) {}

  std::map<std::string, std::string> files;
  // The next opens, whatever the name, raise these numbers, one an open, so
  // a retried open can fail again, fail otherwise or succeed.
  std::deque<int> next_open_failures;
  std::vector<std::string> handlers_at_open;
  // Opening `name` raises `error_number` while it is set.
  std::map<std::string, int> open_failures;
  // Reading `name` raises `error_number` while it is set.
  std::map<std::string, int> read_failures;
  int opens = 0;

  std::unique_ptr<HostFile> OpenExisting(const std::string& name) override;
  std::unique_ptr<HostFile> OpenOrCreate(const std::string& name) override;

 private:
  void RaiseNextOpenFailure();

  const ErrorTrap* trap_;
};

}  // namespace korvex::testing
