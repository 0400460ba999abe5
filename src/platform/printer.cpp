// Laying out printed steps on the 80-column line and sending them.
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

// Appends `item` from `column` on; once column 80 is filled a line end
// follows at once. Runs are copied whole, not character by character.
void AppendItem(std::string& bytes, int& column, std::string_view item) {
  while (!item.empty()) {
    int room = kLineWidth - column;
    std::size_t run = 0;
    while (run < item.size() && room > 0) {
      if (TakesColumn(item[run])) --room;
      ++run;
    }
    bytes.append(item.substr(0, run));
    item.remove_prefix(run);
    column = kLineWidth - room;
    if (column == kLineWidth) {
      bytes += kLineEnd;
      column = 0;
    }
  }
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
    AppendItem(bytes, column, item);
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
