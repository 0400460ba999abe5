// PtyProcess: a child process on a pseudo-terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvex::e2e {

// How a process ended: by exit with a status, or killed by a signal.
struct ProcessEnd {
  bool exited = true;
  int status = 0;  // the exit status when `exited`
  int signal = 0;  // the killing signal otherwise

  static ProcessEnd Exited(int status) { return {true, status, 0}; }
  static ProcessEnd Killed(int signal) { return {false, 0, signal}; }
  friend bool operator==(const ProcessEnd&, const ProcessEnd&) = default;
};
std::ostream& operator<<(std::ostream& out, const ProcessEnd& end);

// What to run in the pseudo-terminal and how.
struct PtyLaunch {
  std::vector<std::string> argv;         // argv[0] is the program's path
  std::vector<std::string> environment;  // "NAME=value" entries, the whole environment
  std::string directory;                 // the working folder; empty keeps ours
  int columns = 80;
  int rows = 25;
};

// A child process whose standard input, output and error are the slave side
// of a fresh pseudo-terminal; we hold the master side. The child is the
// session leader with the terminal as its controlling terminal, so the
// terminal's signals (Ctrl+C, window size changes) reach it as they would
// from a real terminal.
class PtyProcess {
 public:
  explicit PtyProcess(const PtyLaunch& launch);
  // Kills the child if it still runs, reaps it and closes the master.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The master side, non-blocking.
  int master() const { return master_; }

  // Tells the terminal its new size; the kernel signals SIGWINCH to the
  // child's foreground process group when the size changes, and we send one
  // ourselves as a terminal emulator does.
  void Resize(int columns, int rows);
  void Signal(int signal);
  // Reaps the child if it has ended, without waiting.
  std::optional<ProcessEnd> PollEnd();
  // The terminal's modes as the child left them (the slave's termios).
  termios Modes() const;

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::optional<ProcessEnd> end_;
};

}  // namespace korvex::e2e
