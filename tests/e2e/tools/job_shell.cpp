// job_shell: the least of a job-control shell, to stop and resume a program as a user would.
//
//   job_shell PROGRAM [ARGUMENT ...]
//
// Run as the session leader of a terminal, it starts PROGRAM in a process
// group of its own in the terminal's foreground, as an interactive shell
// does. When PROGRAM stops (Ctrl+Z), the shell takes the terminal back,
// writes "[stopped]" and reads lines until one is "fg"; it then gives the
// terminal back to PROGRAM and continues it. When PROGRAM ends, the shell
// takes the terminal back, so that what PROGRAM left running is not hung
// up with it, and ends with PROGRAM's exit status, or 128 + the signal that
// killed it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

[[noreturn]] void RunJob(char** argv) {
  ::setpgid(0, 0);
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(signal, SIG_DFL);
  ::execv(argv[0], argv);
  std::perror(argv[0]);
  ::_exit(127);
}

void Say(const std::string& text) {
  [[maybe_unused]] auto n = ::write(STDOUT_FILENO, text.data(), text.size());
}

// Reads the terminal's lines until one is "fg".
void WaitForFg() {
  std::string line;
  char ch = 0;
  while (::read(STDIN_FILENO, &ch, 1) == 1) {
    if (ch != '\n' && ch != '\r') {
      line += ch;
      continue;
    }
    if (line == "fg") return;
    line.clear();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: job_shell PROGRAM [ARGUMENT ...]\n");
    return 2;
  }
  // A shell is not stopped by the job control signals itself.
  for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(signal, SIG_IGN);
  const pid_t job = ::fork();
  if (job < 0) return 1;
  if (job == 0) RunJob(argv + 1);
  ::setpgid(job, job);
  ::tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    if (WIFSTOPPED(status)) {
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      Say("\r\n[stopped]\r\n");
      WaitForFg();
      ::tcsetpgrp(STDIN_FILENO, job);
      ::kill(-job, SIGCONT);
    }
  }
}
