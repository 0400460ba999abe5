#include "platform/printer.h"

#include <algorithm>

namespace korvex {
namespace {

constexpr int kLineWidth = 80;
constexpr std::string_view kLineEnd = "\r\n";

// Characters below 32 are controls for the printer and take no column.
bool TakesColumn(char ch) { return static_cast<unsigned char>(ch) >= 32; }

int ColumnsTaken(std::string_view item) {
  return static_cast<int>(std::count_if(item.begin(), item.end(), TakesColumn));
}

}  // namespace

std::string Printer::LayOut(int& column, std::initializer_list<std::string_view> items,
                            bool line_end) {
  std::string bytes;
  for (const std::string_view item : items) {
    if (column > 0 && ColumnsTaken(item) > kLineWidth - column) {
      bytes += kLineEnd;
      column = 0;
    }
    for (const char ch : item) {
      bytes += ch;
      if (TakesColumn(ch) && ++column == kLineWidth) {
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
  // A retry sends the same bytes again; the column moves on only once the
  // step has gone out.
  trap_.RunStep([&] { device_.Write(bytes); });
  column_ = column;
}

void Printer::Release() {
  trap_.RunStep([&] { device_.Release(); });
  column_ = 0;
}

void Printer::Close() noexcept {
  device_.Close();
  column_ = 0;
}

}  // namespace korvex
