#include "platform/printer.h"

namespace korvex {
namespace {

constexpr int kLineWidth = 80;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string Printer::LayOut(int& column, std::initializer_list<std::string_view> items,
                            bool line_end) {
  std::string bytes;
  for (const std::string_view item : items) {
    if (column > 0 && static_cast<int>(item.size()) > kLineWidth - column) {
      bytes += kLineEnd;
      column = 0;
    }
    for (const char ch : item) {
      bytes += ch;
      if (static_cast<unsigned char>(ch) < 32) continue;
      if (++column == kLineWidth) {
        bytes += kLineEnd;
        column = 0;
      }
    }
  }
  if (line_end) {
    bytes += kLineEnd;
    column = 0;
  }
  return bytes;
}

void Printer::PrinterSend(std::initializer_list<std::string_view> items, bool line_end) {
  int column = column_;
  const std::string bytes = LayOut(column, items, line_end);
  trap_.RunStep([&] { device_.Write(bytes); });
  column_ = column;
}

void Printer::Release() {
  trap_.RunStep([&] { device_.Release(); });
  column_ = 0;
}

}  // namespace korvex
