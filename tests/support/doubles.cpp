// Test doubles: scripted keyboard, recording printer, memory files.
#include "support/doubles.h"

#include <algorithm>
#include <cstring>

#include "platform/error_numbers.h"

namespace korvex::testing {

// Appends to the back of the queue, so keys from a later Type call come after those already
// waiting; Poll hands them out from the front.
void ScriptedKeyboard::Type(std::initializer_list<std::string> keys) {
  for (const auto& key : keys) keys_.push_back(key);
}

// An extended key is two bytes, a zero byte then the scan code: Extended(59) gives "\0" followed
// by the byte 59.
std::string ScriptedKeyboard::Extended(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

// The hook gets the number this poll will have (1 on the first poll) because it runs before polls_
// is raised. An empty queue yields "" and takes no snapshot, so snapshots grows by one per key
// handed out, not per poll, and is taken after the key leaves the queue.
std::string ScriptedKeyboard::Poll() {
  if (before_poll) before_poll(polls_ + 1);
  ++polls_;
  if (keys_.empty()) return {};
  std::string key = keys_.front();
  keys_.pop_front();
  if (snapshot_console != nullptr) snapshots.push_back(snapshot_console->screen());
  return key;
}

// Returns at once when a key is waiting; with an empty script it throws KeyScriptExhausted so the
// test ends rather than waiting.
void ScriptedKeyboard::WaitForKey() {
  if (keys_.empty()) throw KeyScriptExhausted{};
}

// Counts adjacent pairs 879 Hz then 698 Hz: sounds 879, 698, 879, 698 give 2, while the middle
// pair 698, 879 does not count. The bound i + 1 < size keeps sounds[i + 1] in range and gives 0
// for fewer than two sounds.
int RecordingSpeaker::ErrorTones() const {
  int count = 0;
  for (std::size_t i = 0; i + 1 < sounds.size(); ++i) {
    if (sounds[i].hertz == 879 && sounds[i + 1].hertz == 698) ++count;
  }
  return count;
}

// Bell records hertz 0, so counting zero-hertz sounds counts bells.
int RecordingSpeaker::Bells() const {
  return static_cast<int>(
      std::count_if(sounds.begin(), sounds.end(), [](const Sound& s) { return s.hertz == 0; }));
}

// attempts rises before either failure check, so failed writes and retries are numbered too. A
// single FailStep failure is checked before the FailEveryStepFrom range.
void RecordingPrinterDevice::Write(std::string_view bytes) {
  ++attempts;
  const auto failure = failures_.find(attempts);
  if (failure != failures_.end()) RaiseError(failure->second);
  if (fail_from_ > 0 && attempts >= fail_from_) RaiseError(fail_from_number_);
  // A step is recorded only when neither check raised, together with the trap's armed handler at
  // that moment, or "" without a trap.
  steps.push_back({std::string(bytes), trap_ ? trap_->armed_handler_name() : std::string()});
}

std::string RecordingPrinterDevice::Output() const {
  std::string out;
  for (const auto& step : steps) out += step.bytes;
  return out;
}

namespace {

// Holds only a name and reads the owner's map on every call, so later changes to files are seen by
// an open file.
class MemoryFile : public HostFile {
 public:
  MemoryFile(MemoryFileSystem& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    const auto failure = owner_.read_failures.find(name_);
    if (failure != owner_.read_failures.end()) RaiseError(failure->second);
    // operator[] creates an empty entry when the name has left the map, and such a read then
    // returns 0.
    const std::string& data = owner_.files[name_];
    if (offset >= data.size()) return 0;
    // Copies at most what remains after offset: 10 bytes of data, offset 6 and size 8 give n = 4.
    const std::size_t n = std::min<std::size_t>(size, data.size() - offset);
    std::memcpy(buffer, data.data() + offset, n);
    return n;
  }

 private:
  MemoryFileSystem& owner_;
  std::string name_;
};

}  // namespace

// Takes one number per open, so {5, 5} fails two opens and lets the third through.
void MemoryFileSystem::RaiseNextOpenFailure() {
  if (next_open_failures.empty()) return;
  const int number = next_open_failures.front();
  next_open_failures.pop_front();
  RaiseError(number);
}

// The handler is noted before any failure can raise, so failed opens are noted too; opens counts
// only opens past the queued failure.
std::unique_ptr<HostFile> MemoryFileSystem::OpenExisting(const std::string& name) {
  if (trap_ != nullptr) handlers_at_open.push_back(trap_->armed_handler_name());
  RaiseNextOpenFailure();
  ++opens;
  const auto failure = open_failures.find(name);
  if (failure != open_failures.end()) RaiseError(failure->second);
  if (files.count(name) == 0) RaiseError(kFileNotFound);
  return std::make_unique<MemoryFile>(*this, name);
}

std::unique_ptr<HostFile> MemoryFileSystem::OpenOrCreate(const std::string& name) {
  RaiseNextOpenFailure();
  ++opens;
  const auto failure = open_failures.find(name);
  if (failure != open_failures.end()) RaiseError(failure->second);
  // try_emplace adds an empty file only when the name is missing and keeps existing contents.
  files.try_emplace(name);
  return std::make_unique<MemoryFile>(*this, name);
}

}  // namespace korvex::testing
