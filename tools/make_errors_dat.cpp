// Builds ERRORS.DAT from its readable source: one "number name" per line,
// '#' starts a comment. Each record is 33 bytes: the number as a 16-bit
// little-endian signed integer, then the name blank-padded to 31 bytes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_errors_dat SOURCE ERRORS.DAT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  if (!in || !out) {
    std::cerr << "make_errors_dat: cannot open " << (!in ? argv[1] : argv[2]) << "\n";
    return 1;
  }
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int number = 0;
    if (!(fields >> number) || number < -32768 || number > 32767) {
      std::cerr << argv[1] << ":" << line_number << ": expected a number and a name\n";
      return 1;
    }
    std::string name;
    std::getline(fields >> std::ws, name);
    if (name.size() > 31) {
      std::cerr << argv[1] << ":" << line_number << ": name longer than 31 characters\n";
      return 1;
    }
    name.resize(31, ' ');
    const auto value = static_cast<unsigned short>(static_cast<short>(number));
    out.put(static_cast<char>(value & 0xFF));
    out.put(static_cast<char>(value >> 8));
    out << name;
  }
  return out ? 0 : 1;
}
