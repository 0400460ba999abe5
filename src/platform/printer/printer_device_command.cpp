// The spooler command destination: a /bin/sh command per print job.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/printer/printer_destination.h"
#include "platform/printer/printer_faults.h"
#include "platform/printer/printer_io.h"

extern char** environ;

namespace korvex {
namespace {

// How long closing without a report waits for the command to finish.
constexpr std::chrono::milliseconds kCloseGrace{2000};
constexpr std::chrono::milliseconds kReapSlice{10};

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch == ' ' || ch == '\t'; });
}

// Starts /bin/sh -c `command` with `input` as its standard input, its output
// to /dev/null, no other descriptor of ours, and default signal handling
// (ignored signals would otherwise stay ignored in it). Returns the errno of
// a failed start.
int SpawnShell(const std::string& command, int input, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigfillset(&signals);
  sigdelset(&signals, SIGKILL);
  sigdelset(&signals, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string shell = "sh", option = "-c", text = command;
  char* argv[] = {shell.data(), option.data(), text.data(), nullptr};
  const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

class CommandPrinter : public PrinterDevice {
 public:
  CommandPrinter(std::string command, std::chrono::milliseconds timeout)
      : command_(std::move(command)), timeout_(timeout) {}
  ~CommandPrinter() override { Close(); }
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  void Write(std::string_view bytes) override {
    if (pipe_ < 0) Start();
    const int error = WriteWithDeadline(pipe_, bytes, timeout_, PrinterWait::kPoll);
    if (error != 0) Fail(error);
  }

  // Ends the job: the command reads the end of its input and must finish
  // successfully within the timeout.
  void Release() override {
    ClosePipe();
    if (child_ < 0) return;
    const std::optional<int> status = WaitForChild(timeout_, true);
    // Still running: the command stays in hand, so a retry waits again.
    if (!status) RaiseError(kDeviceTimeout);
    child_ = -1;
    const int failure = SpoolerExitFailure(*status);
    if (failure != 0) RaiseError(failure);
  }

  void Close() noexcept override {
    ClosePipe();
    if (child_ >= 0 && !WaitForChild(std::min(timeout_, kCloseGrace), false)) Abandon();
    child_ = -1;
    ReapAbandoned();
  }

 private:
  void Start() {
    if (child_ >= 0) Abandon();  // a job whose release never completed
    ReapAbandoned();
    if (IsBlank(command_)) RaiseError(kDeviceUnavailable);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) RaiseError(kDeviceUnavailable);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    pid_t pid = -1;
    const int error = SpawnShell(command_, ends[0], pid);
    ::close(ends[0]);
    if (error != 0) {
      ::close(ends[1]);
      RaiseError(kDeviceUnavailable);
    }
    pipe_ = ends[1];
    child_ = pid;
  }

  // A command that stopped reading has usually ended; its exit status says
  // whether it failed or merely went away.
  [[noreturn]] void Fail(int error) {
    int number = PrinterWriteFailure(error);
    if (error == EPIPE) {
      ClosePipe();
      const std::optional<int> status = WaitForChild(std::min(timeout_, kCloseGrace), true);
      if (status) {
        child_ = -1;
      } else {
        Abandon();
      }
      number = SpoolerGoneFailure(status);
    }
    Close();
    RaiseError(number);
  }

  void ClosePipe() noexcept {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
  }

  // The command's wait status once it has ended, or nothing when it is
  // still running after `limit`. A command already reaped elsewhere counts
  // as finished.
  std::optional<int> WaitForChild(std::chrono::milliseconds limit, bool heed_signals) const {
    const auto deadline = PrinterClock::now() + limit;
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(child_, &status, WNOHANG);
      if (done == child_) return status;
      if (done < 0 && errno != EINTR) return 0;
      if (PrinterClock::now() >= deadline) return std::nullopt;
      if (heed_signals) {
        SleepBriefly(deadline);
      } else {
        ::poll(nullptr, 0, static_cast<int>(kReapSlice.count()));
      }
    }
  }

  // A command that does not finish is left running and reaped later.
  void Abandon() noexcept {
    abandoned_.push_back(child_);
    child_ = -1;
  }

  void ReapAbandoned() noexcept {
    std::erase_if(abandoned_, [](pid_t pid) {
      int status = 0;
      return ::waitpid(pid, &status, WNOHANG) != 0;
    });
  }

  std::string command_;
  std::chrono::milliseconds timeout_;
  int pipe_ = -1;
  pid_t child_ = -1;
  std::vector<pid_t> abandoned_;
};

}  // namespace

std::unique_ptr<PrinterDevice> MakeCommandPrinter(std::string command,
                                                  std::chrono::milliseconds timeout) {
  return std::make_unique<CommandPrinter>(std::move(command), timeout);
}

}  // namespace korvex
