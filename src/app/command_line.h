// CommandLine: the option words of the command line.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvex {

// The option words of the command line; only index 1 is ever filled.
struct CommandLine {
  std::array<std::string, 2> command_words;
  int word_count = 0;
};

// Fills the command words from the command tail (the text after the
// program's name).
void SplitCommandLine(CommandLine& command_line, std::string_view command_tail);
// True when the option word equals `text` exactly.
bool OptionPresent(const CommandLine& command_line, std::string_view text);

}  // namespace korvex
