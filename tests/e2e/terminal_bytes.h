// Checks on the raw bytes korvex sends to the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::e2e {

// A byte of terminal output that is neither printable UTF-8 text nor part
// of an escape sequence.
struct StrayByte {
  std::size_t offset = 0;
  unsigned char byte = 0;
  friend bool operator==(const StrayByte&, const StrayByte&) = default;
};

// Walks `output` as a terminal parses it and returns every control character
// (below 32, 127, or a C1 control U+0080-U+009F) that stands outside an
// escape sequence and is not in `allowed`, and every byte that is not part of
// well-formed UTF-8. ESC that starts a sequence (CSI, SS3, OSC, DCS, a
// character-set designation or a two-byte escape) is expected and not
// reported, nor is what the sequence holds.
std::vector<StrayByte> StrayBytes(std::string_view output, std::string_view allowed = "");

// Every escape sequence in `output`, in order, as it stands (ESC
// included), found the way StrayBytes walks the output.
std::vector<std::string> EscapeSequences(std::string_view output);

// "offset 12: 0x01, offset 40: 0x9c" for failure messages.
std::string Describe(const std::vector<StrayByte>& strays);

// The output made readable: escape sequences and control characters shown
// as <ESC>[2J, <0d> and the like.
std::string Visible(std::string_view output);

}  // namespace korvex::e2e
