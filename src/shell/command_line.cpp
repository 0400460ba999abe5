/*
 * Splitting leaves the CommandLine as it is, and every option test answers false.
 */
#include "shell/command_line.h"

namespace korvex {

void SplitCommandLine(CommandLine&, std::string_view) {}
bool OptionPresent(const CommandLine&, std::string_view) { return false; }

}  // namespace korvex
