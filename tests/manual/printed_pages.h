// The printed manual as its rules describe it, to build expected bytes.
#pragma once

#include <string>
#include <string_view>

namespace korvex::testing {

// The printed manual as its rules describe it, to build expected bytes:
// every printed line ends with CR LF, a page is ejected by a form feed.
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kEject = "\f";

inline std::string Blanks(std::size_t n) { return std::string(n, ' '); }
inline std::string PrintedLine(std::string_view text) {
  return std::string(text) + std::string(kCrLf);
}

// A text line of the file: 10 blanks, the line, the line end.
inline std::string TextLine(std::string_view line) {
  return PrintedLine(Blanks(10) + std::string(line));
}

// Lines "line first".."line last" of a fixture file, and the same printed.
inline std::string NumberedLines(int first, int last) {
  std::string file;
  for (int i = first; i <= last; ++i) file += "line " + std::to_string(i) + "\r\n";
  return file;
}
inline std::string NumberedTextLines(int first, int last) {
  std::string printed;
  for (int i = first; i <= last; ++i) printed += TextLine("line " + std::to_string(i));
  return printed;
}

// The page header: three empty lines, the title in columns 34 to 47 and the
// page number ending in column 70, the hyphen rule under the title, the
// version in columns 35 to 46, three empty lines.
inline std::string PageHeader(int page) {
  const std::string number = std::to_string(page);
  std::string header = PrintedLine("") + PrintedLine("") + PrintedLine("");
  header += PrintedLine(Blanks(33) + "DARVOS WISPREN" + Blanks(23 - number.size()) + number);
  header += PrintedLine(Blanks(33) + "--------------");
  header += PrintedLine(Blanks(34) + "Version 1.40");
  return header + PrintedLine("") + PrintedLine("") + PrintedLine("");
}

// A new page: form feed, then its header.
inline std::string NewPage(int page) { return std::string(kEject) + PageHeader(page); }

// The closing block under the last line: rule, mailing address, form feed,
// and one more form feed for a laser printer.
inline std::string ClosingBlock(bool laser) {
  std::string block =
      PrintedLine("") + PrintedLine(Blanks(10) + std::string(58, '_')) + PrintedLine("");
  for (const char* line :
       {"BORNAVE SOFTWARE", "P.O. Box 2207   ", "Kamloops, BC    ", "Canada  V2C 5N6 "}) {
    block += PrintedLine(Blanks(10) + line);
  }
  block += kEject;
  if (laser) block += kEject;
  return block;
}

}  // namespace korvex::testing
