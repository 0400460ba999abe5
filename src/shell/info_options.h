// The --help and --version options.
#pragma once

#include <optional>
#include <ostream>

namespace korvex {

// Answers --help and --version on `out` and returns the exit status: 0, or
// 1 when `out` could not take the whole text, which is then said on
// `errors`. Returns nullopt for every other command line, which the
// program then runs with.
std::optional<int> AnswerInfoOption(int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& errors);

}  // namespace korvex
