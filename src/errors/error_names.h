// The error-name table, indexed by error number, and its loader.
#pragma once

#include <array>
#include <string>

namespace korvex {

struct Program;

inline constexpr const char* kErrorTableFileName = "ERRORS.DAT";
inline constexpr int kErrorNameCount = 77;
// Error names indexed by error number 0 to 76; empty where none is known.
using ErrorNames = std::array<std::string, kErrorNameCount>;

// Loads the error-name table from ERRORS.DAT; the first step of start-up.
void LoadErrorNames(Program& program);

}  // namespace korvex
