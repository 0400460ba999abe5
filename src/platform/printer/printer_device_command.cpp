// The spooler command destination: a /bin/sh command per print job.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/unique_fd.h"
#include "platform/printer/printer_devices.h"
#include "platform/printer/printer_faults.h"
#include "platform/printer/printer_io.h"

extern char** environ;

namespace korvex {
namespace {

// How long closing without a report waits for the command to finish.
constexpr std::chrono::milliseconds kCloseGrace{2000};
// How long a command that is given up may take to end after SIGTERM, and
// after SIGKILL to be reaped.
constexpr std::chrono::milliseconds kEndGrace{500};
// How often the pipe, and the end of a command where the kernel cannot
// say, are looked at while waiting.
constexpr std::chrono::milliseconds kReapSlice{10};
// A command started again gets the job so far in pieces of this size.
constexpr std::size_t kResendChunk = 64 * 1024;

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

// A session of its own, without a controlling terminal, so that the command
// cannot write to the terminal (/dev/tty) or be stopped by it; default
// handling for every signal and none blocked, since signals the program
// ignores or blocks would otherwise stay so in the command.
int SetUpSessionAndSignals(posix_spawnattr_t& attributes) {
  sigset_t signals;
  sigfillset(&signals);
  sigdelset(&signals, SIGKILL);
  sigdelset(&signals, SIGSTOP);
  int error = posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &signals);
  if (error == 0) {
    error = posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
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
  if (error == 0) error = SetUpSessionAndSignals(attributes);
  if (error == 0) {
    std::string shell = "sh", option = "-c", text = command;
    char* argv[] = {shell.data(), option.data(), text.data(), nullptr};
    error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// A started command: its process, a descriptor that becomes readable when
// it ends (-1 where the kernel has none), and its wait status once reaped.
struct Child {
  pid_t pid = -1;
  UniqueFd exit_fd;
  std::optional<int> status;
};

// A descriptor that becomes readable when `pid` ends, or -1. (Debian 12's
// <sys/pidfd.h> declares pidfd_open without C linkage, so the system call
// is made directly.)
int OpenExitFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// True once the command has ended; its wait status is then kept. A command
// already reaped elsewhere counts as finished successfully.
bool Reap(Child& child) noexcept {
  if (child.status) return true;
  int status = 0;
  const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
  if (done == child.pid) child.status = status;
  if (done < 0 && errno != EINTR) child.status = 0;
  return child.status.has_value();
}

// True once the command has ended, leaving it unreaped, so that its process
// group keeps its number.
bool HasEnded(const Child& child) noexcept {
  if (child.status) return true;
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         info.si_pid == child.pid;
}

// A command that ends before it has taken the whole job, or that fails,
// did not print it. Each step is also kept in a copy of the job (an
// unlinked file in the temporary folder), and a command started again for
// the retry first gets the whole job so far: a job is reported as sent
// only when one command took all of it and finished successfully.
class CommandPrinter : public PrinterDevice {
 public:
  CommandPrinter(std::string command, std::chrono::milliseconds timeout,
                 std::string temporary_folder, Clock& clock)
      : command_(std::move(command)),
        timeout_(timeout),
        temporary_folder_(std::move(temporary_folder)),
        clock_(clock) {}
  ~CommandPrinter() override { Close(); }
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  // The step goes into the job's copy first (at the same place on a
  // retry), then to the command; it is part of the job once the command
  // has taken it.
  void Write(std::string_view bytes) override {
    if (!copy_.valid()) copy_ = OpenUnlinkedTemporaryFile(temporary_folder_);
    WriteWhole(copy_.get(), copy_size_, bytes, temporary_folder_);
    if (!pipe_.valid()) Start();
    if (auto failure =
            WriteWithDeadline(pipe_.get(), bytes, timeout_, PrinterWait::kPoll, clock_)) {
      Fail(*failure);
    }
    copy_size_ += static_cast<std::int64_t>(bytes.size());
  }

  // Ends the job: the command takes the whole job, reads its end and must
  // finish successfully, all within the timeout. A command that ends with
  // part of the job left in the pipe did not print it, nor did one that
  // failed: the retry starts the command again with the whole job.
  void Release() override {
    if (child_.pid < 0 && copy_size_ > 0) Start();
    if (child_.pid < 0) return ClosePipe();
    const auto deadline = clock_.Now() + timeout_;
    // Still running: the command stays in hand, so a retry waits again.
    const auto taken_or_ended = [this] { return Unread() == 0 || Reap(child_); };
    if (!WaitFor(taken_or_ended, deadline, true)) RaisePrinterFailure(PrinterFailure::NoProgress());
    if (Unread() > 0) {
      const int status = *child_.status;
      ClosePipe();
      ForgetChild();
      RaisePrinterFailure(PrinterFailure::CommandStopped(status));
    }
    ClosePipe();
    if (!WaitFor([this] { return Reap(child_); }, deadline, true)) {
      RaisePrinterFailure(PrinterFailure::NoProgress());
    }
    const int status = *child_.status;
    ForgetChild();
    if (!CommandSucceeded(status)) RaisePrinterFailure(PrinterFailure::CommandFailed(status));
    DropJobCopy();
  }

  // A command that has not finished a moment after its input ends is given
  // up and ended.
  void Close() noexcept override {
    ClosePipe();
    if (child_.pid >= 0) {
      const auto deadline = clock_.Now() + std::min(timeout_, kCloseGrace);
      if (!WaitFor([this] { return Reap(child_); }, deadline, false)) EndGroup();
    }
    ForgetChild();
    ReapEnded();
  }

 private:
  void Start() {
    if (child_.pid >= 0) EndGroup();  // a job whose release never completed
    ReapEnded();
    if (IsBlank(command_)) RaisePrinterFailure(PrinterFailure::Unusable());
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) RaisePrinterFailure(PrinterFailure::Unusable());
    UniqueFd command_end(ends[0]);
    UniqueFd our_end(ends[1]);
    pid_t pid = -1;
    int error = ::fcntl(our_end.get(), F_SETFL, O_NONBLOCK) == 0 ? 0 : errno;
    if (error == 0) error = SpawnShell(command_, command_end.get(), pid);
    command_end.Reset();
    if (error != 0) RaisePrinterFailure(PrinterFailure::Unusable());
    pipe_ = std::move(our_end);
    child_ = {pid, UniqueFd(OpenExitFd(pid)), std::nullopt};
    SendJobSoFar();
  }

  // A command started again in the middle of a job, or for its retry,
  // first gets every step of the job it took before.
  void SendJobSoFar() {
    std::string chunk(kResendChunk, '\0');
    for (std::int64_t offset = 0; offset < copy_size_;) {
      const auto wanted = static_cast<std::size_t>(
          std::min<std::int64_t>(copy_size_ - offset, static_cast<std::int64_t>(chunk.size())));
      const ssize_t got = ::pread(copy_.get(), chunk.data(), wanted, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) Fail(PrinterFailure::WriteFailed(got < 0 ? errno : EIO));
      const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
      if (auto failure =
              WriteWithDeadline(pipe_.get(), piece, timeout_, PrinterWait::kPoll, clock_)) {
        Fail(*failure);
      }
      offset += got;
    }
  }

  void DropJobCopy() noexcept {
    copy_.Reset();
    copy_size_ = 0;
  }

  // A command that stopped reading has usually ended; its exit status says
  // whether it failed or merely went away.
  [[noreturn]] void Fail(PrinterFailure failure) {
    if (failure.condition == PrinterFailure::Condition::kWriteFailed && failure.error == EPIPE) {
      ClosePipe();
      const auto deadline = clock_.Now() + std::min(timeout_, kCloseGrace);
      WaitFor([this] { return Reap(child_); }, deadline, true);
      failure = PrinterFailure::CommandStopped(child_.status);
      if (!child_.status) EndGroup();
    }
    Close();
    RaisePrinterFailure(failure);
  }

  void ClosePipe() noexcept { pipe_.Reset(); }

  // Bytes of the job still in the pipe, not taken by the command.
  int Unread() const noexcept {
    int unread = 0;
    if (!pipe_.valid() || ::ioctl(pipe_.get(), FIONREAD, &unread) != 0) return 0;
    return unread;
  }

  // Waits until `done` holds or `deadline` has come; false at the deadline.
  // The command's end wakes the wait; whatever else `done` looks at is
  // looked at again every few milliseconds. With `heed_signals` the wait
  // acts on signals (and may end the run); otherwise it leaves them for
  // later.
  template <typename Condition>
  bool WaitFor(const Condition& done, Clock::Time deadline, bool heed_signals) {
    for (;;) {
      if (done()) return true;
      if (clock_.Now() >= deadline) return false;
      pollfd ended{child_.exit_fd.get(), POLLIN, 0};
      const Clock::Time until = std::min(deadline, clock_.Now() + Clock::Time(kReapSlice));
      if (heed_signals) {
        WaitUntil(clock_, {&ended, 1}, until);
      } else {
        WaitUntilQuietly(clock_, {&ended, 1}, until);
      }
    }
  }

  void ForgetChild() noexcept { child_ = {}; }

  // Ends a command the program gives up on, with everything it started
  // (its process group, of which it is the leader): SIGTERM, then SIGKILL
  // for whatever is left once the command has ended or a moment has passed.
  // One that is not reaped at once is reaped later.
  void EndGroup() noexcept {
    ::kill(-child_.pid, SIGTERM);
    WaitFor([this] { return HasEnded(child_); }, clock_.Now() + kEndGrace, false);
    ::kill(-child_.pid, SIGKILL);
    if (!WaitFor([this] { return Reap(child_); }, clock_.Now() + kEndGrace, false)) {
      ended_.push_back(std::move(child_));
      child_ = {};
    }
    ForgetChild();
  }

  void ReapEnded() noexcept {
    std::erase_if(ended_, [](Child& child) { return Reap(child); });
  }

  std::string command_;
  std::chrono::milliseconds timeout_;
  std::string temporary_folder_;
  Clock& clock_;
  UniqueFd pipe_;
  UniqueFd copy_;               // the job's copy, once the job has a step
  std::int64_t copy_size_ = 0;  // the bytes of the job the command has taken
  Child child_;
  std::vector<Child> ended_;  // ended, not yet reaped
};

}  // namespace

std::unique_ptr<PrinterDevice> MakeCommandPrinter(std::string command,
                                                  std::chrono::milliseconds timeout,
                                                  std::string temporary_folder, Clock& clock) {
  return std::make_unique<CommandPrinter>(std::move(command), timeout, std::move(temporary_folder),
                                          clock);
}

}  // namespace korvex
