// The --help and --version options, and how an answer on standard output counts.
#pragma once

#include <optional>
#include <ostream>

namespace korvex {

// Answers --help and --version on `out` and returns the exit status: 0, or
// 1 when `out` could not take the whole text, which is then said on
// `errors`. Returns nullopt for every other command line, which the
// program then runs with.
// The exit status of an answer on `out`: 0 once the whole text has gone
// out, else 1 with the reason said on `errors` (standard output on a full
// disk is a failure, not a silent loss).
int Delivered(std::ostream& out, std::ostream& errors);

std::optional<int> AnswerInfoOption(int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& errors);

}  // namespace korvex
