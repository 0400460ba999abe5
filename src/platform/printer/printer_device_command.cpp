// The spooler command destination: a /bin/sh command per print job.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/printer/printer_destination.h"
#include "platform/printer/printer_faults.h"
#include "platform/printer/printer_io.h"

extern char** environ;

namespace korvex {
namespace {

// How long closing without a report waits for the command to finish.
constexpr std::chrono::milliseconds kCloseGrace{2000};
// How often the end of a command is looked for when the kernel cannot say.
constexpr std::chrono::milliseconds kReapSlice{10};

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch == ' ' || ch == '\t'; });
}

// The command's standard input is `input`, its output and error messages go
// to /dev/null, and no other descriptor of ours reaches it. Returns the
// first failure's error code, or 0.
int SetUpDescriptors(posix_spawn_file_actions_t& actions, int input) {
  int error = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  if (error == 0) {
    error = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (error == 0) {
    error = posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  return error;
}

// Default handling for every signal and none blocked: signals the program
// ignores or blocks would otherwise stay so in the command.
int SetUpSignals(posix_spawnattr_t& attributes) {
  sigset_t signals;
  sigfillset(&signals);
  sigdelset(&signals, SIGKILL);
  sigdelset(&signals, SIGSTOP);
  int error = posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &signals);
  if (error == 0) {
    error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  return error;
}

// Starts /bin/sh -c `command` reading `input`. Returns the error code of a
// failed start, or 0.
int SpawnShell(const std::string& command, int input, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  if (const int error = posix_spawn_file_actions_init(&actions); error != 0) return error;
  posix_spawnattr_t attributes;
  int error = posix_spawnattr_init(&attributes);
  if (error != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return error;
  }
  error = SetUpDescriptors(actions, input);
  if (error == 0) error = SetUpSignals(attributes);
  if (error == 0) {
    std::string shell = "sh", option = "-c", text = command;
    char* argv[] = {shell.data(), option.data(), text.data(), nullptr};
    error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// A started command: its process and a descriptor that becomes readable
// when it ends (-1 where the kernel has none).
struct Child {
  pid_t pid = -1;
  int exit_fd = -1;
};

// A descriptor that becomes readable when `pid` ends, or -1. (Debian 12's
// <sys/pidfd.h> declares pidfd_open without C linkage, so the system call
// is made directly.)
int OpenExitFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

void CloseExitFd(Child& child) noexcept {
  if (child.exit_fd >= 0) ::close(child.exit_fd);
  child.exit_fd = -1;
}

class CommandPrinter : public PrinterDevice {
 public:
  CommandPrinter(std::string command, std::chrono::milliseconds timeout, Clock& clock)
      : command_(std::move(command)), timeout_(timeout), clock_(clock) {}
  ~CommandPrinter() override {
    Close();
    for (Child& child : abandoned_) CloseExitFd(child);
  }
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  void Write(std::string_view bytes) override {
    if (pipe_ < 0) Start();
    if (auto failure = WriteWithDeadline(pipe_, bytes, timeout_, PrinterWait::kPoll, clock_)) {
      Fail(*failure);
    }
  }

  // Ends the job: the command reads the end of its input and must finish
  // successfully within the timeout.
  void Release() override {
    ClosePipe();
    if (child_.pid < 0) return;
    const std::optional<int> status = WaitForChild(timeout_, true);
    // Still running: the command stays in hand, so a retry waits again.
    if (!status) RaisePrinterFailure(PrinterFailure::NoProgress());
    ForgetChild();
    if (!CommandSucceeded(*status)) RaisePrinterFailure(PrinterFailure::CommandFailed(*status));
  }

  void Close() noexcept override {
    ClosePipe();
    if (child_.pid >= 0 && !WaitForChild(std::min(timeout_, kCloseGrace), false)) Abandon();
    ForgetChild();
    ReapAbandoned();
  }

 private:
  void Start() {
    if (child_.pid >= 0) Abandon();  // a job whose release never completed
    ReapAbandoned();
    if (IsBlank(command_)) RaisePrinterFailure(PrinterFailure::Unusable());
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) RaisePrinterFailure(PrinterFailure::Unusable());
    pid_t pid = -1;
    int error = ::fcntl(ends[1], F_SETFL, O_NONBLOCK) == 0 ? 0 : errno;
    if (error == 0) error = SpawnShell(command_, ends[0], pid);
    ::close(ends[0]);
    if (error != 0) {
      ::close(ends[1]);
      RaisePrinterFailure(PrinterFailure::Unusable());
    }
    pipe_ = ends[1];
    child_ = {pid, OpenExitFd(pid)};
  }

  // A command that stopped reading has usually ended; its exit status says
  // whether it failed or merely went away.
  [[noreturn]] void Fail(PrinterFailure failure) {
    if (failure.condition == PrinterFailure::Condition::kWriteFailed && failure.error == EPIPE) {
      ClosePipe();
      const std::optional<int> status = WaitForChild(std::min(timeout_, kCloseGrace), true);
      if (status) {
        ForgetChild();
      } else {
        Abandon();
      }
      failure = PrinterFailure::CommandStopped(status);
    }
    Close();
    RaisePrinterFailure(failure);
  }

  void ClosePipe() noexcept {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
  }

  // The command's wait status once it has ended, or nothing when it is
  // still running after `limit`. A command already reaped elsewhere counts
  // as finished. With `heed_signals` the wait acts on signals (and may end
  // the run); otherwise it leaves them for later.
  std::optional<int> WaitForChild(std::chrono::milliseconds limit, bool heed_signals) {
    const auto deadline = clock_.Now() + limit;
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(child_.pid, &status, WNOHANG);
      if (done == child_.pid) return status;
      if (done < 0 && errno != EINTR) return 0;
      if (clock_.Now() >= deadline) return std::nullopt;
      pollfd ended{child_.exit_fd, POLLIN, 0};
      const Clock::Time until = child_.exit_fd >= 0
                                    ? deadline
                                    : std::min(deadline, clock_.Now() + Clock::Time(kReapSlice));
      if (heed_signals) {
        WaitUntil(clock_, {&ended, 1}, until);
      } else {
        WaitUntilQuietly(clock_, {&ended, 1}, until);
      }
    }
  }

  void ForgetChild() noexcept {
    CloseExitFd(child_);
    child_ = {};
  }

  // A command that does not finish is left running and reaped later.
  void Abandon() noexcept {
    abandoned_.push_back(child_);
    child_ = {};
  }

  void ReapAbandoned() noexcept {
    std::erase_if(abandoned_, [](Child& child) {
      int status = 0;
      if (::waitpid(child.pid, &status, WNOHANG) == 0) return false;
      CloseExitFd(child);
      return true;
    });
  }

  std::string command_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  int pipe_ = -1;
  Child child_;
  std::vector<Child> abandoned_;
};

}  // namespace

std::unique_ptr<PrinterDevice> MakeCommandPrinter(std::string command,
                                                  std::chrono::milliseconds timeout, Clock& clock) {
  return std::make_unique<CommandPrinter>(std::move(command), timeout, clock);
}

}  // namespace korvex
