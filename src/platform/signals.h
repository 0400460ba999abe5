#pragma once

namespace korvex {

// The program's signals. Handlers only record what arrived and wake the
// waits through a self-pipe; the waits act on it.
//
// Installs the handlers for SIGINT, SIGTERM, SIGHUP (end the run),
// SIGWINCH (resize), SIGTSTP and SIGCONT (suspend and resume), and ignores
// SIGPIPE.
void InstallSignalHandlers();
// A descriptor that becomes readable when a signal has arrived; every wait
// of the program polls it beside what it waits for.
int SignalWakeFd();
// Drains the wake descriptor; call after it became readable.
void DrainSignalWake();
// When SIGINT, SIGTERM or SIGHUP has arrived, ends the run: throws
// ProgramEnd with status 128 + the signal's number.
void CheckTerminationSignal();

}  // namespace korvex
