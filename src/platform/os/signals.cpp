// Signal handlers, the wake pipe, and what happens on stop, resume and resize.
#include "platform/os/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "platform/program_end.h"

namespace korvex {
namespace {

volatile std::sig_atomic_t g_termination = 0;  // the signal's number
volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_resumed = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_wake[2] = {-1, -1};
SignalHooks g_hooks;
bool g_acting = false;  // a hook is running: do not act again inside it
std::chrono::nanoseconds g_time_stopped{};

void RecordSignal(int signal) {
  const int saved_errno = errno;
  switch (signal) {
    case SIGTSTP:
      g_stop = 1;
      break;
    case SIGCONT:
      g_resumed = 1;
      break;
    case SIGWINCH:
      g_resized = 1;
      break;
    default:
      if (g_termination == 0) g_termination = signal;
      break;
  }
  if (g_wake[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(g_wake[1], &byte, 1);
  }
  errno = saved_errno;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

// Stops the process as Ctrl+Z would have without a handler; returns once
// it has been continued, and counts the time it spent stopped.
void StopProcess() {
  const auto stopped_at = std::chrono::steady_clock::now();
  Handle(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  Handle(SIGTSTP, RecordSignal);
  g_time_stopped += std::chrono::steady_clock::now() - stopped_at;
}

void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

void RunHooksForWhatArrived() {
  if (g_stop != 0) {
    g_stop = 0;
    Run(g_hooks.before_stop);
    StopProcess();
    g_resumed = 1;
  }
  if (g_resumed != 0) {
    g_resumed = 0;
    Run(g_hooks.after_resume);
  }
  if (g_resized != 0) {
    g_resized = 0;
    Run(g_hooks.on_resize);
  }
}

}  // namespace

void InstallSignalHandlers() {
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT}) {
    Handle(signal, RecordSignal);
  }
  // A write to a pipe without a reader fails with EPIPE, and a write beyond
  // the file-size limit with EFBIG, instead of ending the program.
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGXFSZ, SIG_IGN);
}

std::chrono::nanoseconds TimeSpentStopped() { return g_time_stopped; }

int SignalWakeFd() { return g_wake[0]; }

void DrainSignalWake() {
  if (g_wake[0] < 0) return;
  char buffer[64];
  while (::read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
}

void ActOnPendingSignals() {
  if (TerminationPending()) throw ProgramEnd{128 + g_termination};
  if (g_acting) return;
  g_acting = true;
  try {
    RunHooksForWhatArrived();
  } catch (...) {
    g_acting = false;
    throw;
  }
  g_acting = false;
}

void SetSignalHooks(SignalHooks hooks) { g_hooks = std::move(hooks); }

bool TerminationPending() noexcept { return g_termination != 0; }

}  // namespace korvex
