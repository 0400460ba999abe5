// Starting a child process on a pseudo-terminal and reaping it.
#include "pty_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace korvex::e2e {
namespace {

std::vector<char*> NullTerminated(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The child starts with the signal state of a fresh login: every signal at
// its default action and none blocked, whatever the test runner had set.
void ResetSignals() {
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void RunChild(const PtyLaunch& launch, char* const* argv, char* const* envp) {
  ResetSignals();
  if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) {
    dprintf(STDERR_FILENO, "chdir %s: %s\n", launch.directory.c_str(), strerror(errno));
    _exit(126);
  }
  execve(argv[0], argv, envp);
  dprintf(STDERR_FILENO, "exec %s: %s\n", argv[0], strerror(errno));
  _exit(127);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ProcessEnd& end) {
  if (end.exited) return out << "exit status " << end.status;
  return out << "killed by signal " << end.signal << " (" << strsignal(end.signal) << ")";
}

PtyProcess::PtyProcess(const PtyLaunch& launch) {
  if (launch.argv.empty()) throw std::invalid_argument("nothing to run");
  std::vector<char*> argv = NullTerminated(launch.argv);
  std::vector<char*> envp = NullTerminated(launch.environment);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(launch.columns);
  size.ws_row = static_cast<unsigned short>(launch.rows);
  // Default modes, as a terminal emulator gives a new shell: echo and
  // canonical input on.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
  if (pid_ == 0) RunChild(launch, argv.data(), envp.data());
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtyProcess::~PtyProcess() {
  if (!PollEnd()) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  close(master_);
}

void PtyProcess::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "TIOCSWINSZ");
  }
  Signal(SIGWINCH);
}

void PtyProcess::Signal(int signal) {
  if (!end_) kill(pid_, signal);
}

std::optional<ProcessEnd> PtyProcess::PollEnd() {
  if (end_) return end_;
  int status = 0;
  pid_t reaped = waitpid(pid_, &status, WNOHANG);
  if (reaped != pid_) return std::nullopt;
  if (WIFEXITED(status)) {
    end_ = ProcessEnd::Exited(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    end_ = ProcessEnd::Killed(WTERMSIG(status));
  }
  return end_;
}

termios PtyProcess::Modes() const {
  // On the master side the terminal mode requests act on the slave.
  termios modes{};
  if (tcgetattr(master_, &modes) != 0) {
    throw std::system_error(errno, std::generic_category(), "tcgetattr");
  }
  return modes;
}

}  // namespace korvex::e2e
