// The --help and --version options.
#pragma once

#include <ostream>

namespace korvex {

// Answers --help and --version on `out` and returns true; returns false for
// every other command line, which the program then runs with.
bool AnswerInfoOption(int argc, const char* const* argv, std::ostream& out);

}  // namespace korvex
