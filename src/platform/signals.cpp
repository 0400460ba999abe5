/*
 * Ignores SIGPIPE only; there is no wake descriptor (-1), and draining and checking do nothing.
 */
#include "platform/signals.h"

#include <csignal>

namespace korvex {

void InstallSignalHandlers() { std::signal(SIGPIPE, SIG_IGN); }
int SignalWakeFd() { return -1; }
void DrainSignalWake() {}
void CheckTerminationSignal() {}

}  // namespace korvex
