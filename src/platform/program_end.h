// ProgramEnd: how the end of the run travels from deep inside it to the entry point.
#pragma once

namespace korvex {

// Thrown when the run ends (EndProgram, a termination signal, a lost
// terminal); the program's entry point catches it and ends the process with
// its status after restoring the terminal. Tests catch it to see that the
// program ended.
struct ProgramEnd {
  int status = 0;
};

// The exit status of a run the user ended with X.
inline constexpr int kEndedByUser = 0;
// The exit status of a run ended by an error screen ("Run aborted" or the
// undetermined-error screen), or by an error no handler could take: a
// script can tell a failed run from a good one.
inline constexpr int kEndedByError = 2;

}  // namespace korvex
