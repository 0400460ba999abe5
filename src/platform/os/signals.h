// The program's signals: termination, stop and resume, window size.
#pragma once

#include <chrono>
#include <functional>

namespace korvex {

// The program's signals. Handlers only record what arrived and wake the
// waits through a self-pipe; the waits act on it.
//
// Installs the handlers for SIGINT, SIGQUIT, SIGTERM, SIGHUP (end the
// run), SIGWINCH (resize), SIGTSTP and SIGCONT (suspend and resume), and
// ignores SIGPIPE and SIGXFSZ (the failed write reports them).
void InstallSignalHandlers();
// How long the process has spent stopped by Ctrl+Z so far.
std::chrono::nanoseconds TimeSpentStopped();
// A descriptor that becomes readable when a signal has arrived; every wait
// of the program polls it beside what it waits for. -1 before
// InstallSignalHandlers (poll then ignores it).
int SignalWakeFd();
// Drains the wake descriptor; call after it became readable. What arrived
// stays recorded until ActOnPendingSignals acts on it.
void DrainSignalWake();
// Acts on the signals that have arrived. A termination signal (SIGINT,
// SIGQUIT, SIGTERM, SIGHUP) ends the run: throws ProgramEnd with status 128 + the
// signal's number. Otherwise runs the hooks below for what else arrived: a
// stop (Ctrl+Z, after which the process stops here until it is continued),
// a resumption, a change of the window's size. The one wait (os/wait.h)
// calls it after every wake.
void ActOnPendingSignals();
// True when a termination signal has arrived and the run is to end; for
// waits that may not throw, so they can give up at once.
bool TerminationPending() noexcept;

// What the terminal does about the signals that concern it. The hooks run
// inside ActOnPendingSignals, never in a signal handler.
struct SignalHooks {
  std::function<void()> before_stop;   // Ctrl+Z: give the terminal back
  std::function<void()> after_resume;  // continued: take it again, redraw
  std::function<void()> on_resize;     // the window's size changed
};
void SetSignalHooks(SignalHooks hooks);

}  // namespace korvex
