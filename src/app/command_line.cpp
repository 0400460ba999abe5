// Splitting the command tail into option words.
#include "app/command_line.h"

#include "platform/text.h"

namespace korvex {
namespace {

// The tail as the program reads it: cut before a carriage return or zero
// byte, leading blanks removed, a to z upper-cased.
std::string NormaliseTail(std::string_view tail) {
  const auto end = tail.find_first_of(std::string_view("\r\0", 2));
  if (end != std::string_view::npos) tail = tail.substr(0, end);
  return UpperCase(TrimLeft(tail));
}

bool IsSeparator(char ch) { return ch == ' ' || ch == '\t' || ch == '/'; }

}  // namespace

void SplitCommandLine(CommandLine& command_line, std::string_view command_tail) {
  command_line = CommandLine{};
  bool inside_word = false;
  for (const char ch : NormaliseTail(command_tail)) {
    if (IsSeparator(ch)) {
      inside_word = false;
      continue;
    }
    if (!inside_word) {
      if (command_line.word_count == 1) return;  // a second word is never stored
      ++command_line.word_count;
      inside_word = true;
    }
    command_line.command_words[static_cast<std::size_t>(command_line.word_count)] += ch;
  }
}

bool OptionPresent(const CommandLine& command_line, std::string_view text) {
  return command_line.command_words[1] == text;
}

}  // namespace korvex
