// Running a shell command in a test and keeping what it prints.
#pragma once

#include <cstdio>
#include <string>

namespace korvex::testing {

// The standard output of a shell command.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

}  // namespace korvex::testing
