// Laying out printed steps on the 80-column line and sending them.
#include "platform/printer.h"

#include <algorithm>
#include <utility>

namespace korvex {
namespace {

constexpr int kLineWidth = Printer::kLineWidth;
constexpr std::string_view kLineEnd = "\r\n";

bool TakesColumn(char ch) { return static_cast<unsigned char>(ch) >= 32; }

// An item that takes more columns than are left on a line already begun
// starts on the next line.
void BreakBefore(std::string& bytes, int& column, std::size_t item_columns) {
  if (column > 0 && item_columns > static_cast<std::size_t>(kLineWidth - column)) {
    bytes += kLineEnd;
    column = 0;
  }
}

void EndLine(std::string& bytes, int& column, bool line_end) {
  if (line_end) {
    bytes += kLineEnd;
    column = 0;
  }
}

// Appends `item` from `column` on; once column 80 is filled a line end
// follows at once. Runs are copied whole, not character by character. An
// item appended in pieces gives the same bytes as appended whole.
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

std::size_t Printer::ColumnsTaken(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), TakesColumn));
}

std::string Printer::LayOut(int& column, std::initializer_list<std::string_view> items,
                            bool line_end) {
  std::string bytes;
  LayOutInto(bytes, column, items, line_end);
  return bytes;
}

void Printer::LayOutInto(std::string& bytes, int& column,
                         std::initializer_list<std::string_view> items, bool line_end) {
  bytes.clear();
  for (const std::string_view item : items) {
    BreakBefore(bytes, column, ColumnsTaken(item));
    AppendItem(bytes, column, item);
  }
  EndLine(bytes, column, line_end);
}

std::string Printer::LayOutPiece(int& column, std::initializer_list<std::string_view> items,
                                 std::string_view piece, std::optional<std::size_t> item_columns,
                                 bool line_end) {
  std::string bytes = LayOut(column, items, false);
  if (item_columns) BreakBefore(bytes, column, *item_columns);
  AppendItem(bytes, column, piece);
  EndLine(bytes, column, line_end);
  return bytes;
}

Printer::Printer(PrinterDevice& device, ErrorTrap& trap) : device_(device), trap_(trap) {
  trap_.set_before_handler([this] {
    try {
      device_.Flush();
    } catch (const DeviceError&) {
      // The bytes stay held; the handler's retry or the end of the run
      // writes them.
    }
  });
}

Printer::~Printer() { trap_.set_before_handler({}); }

template <typename Step>
void Printer::RunDeviceStep(Step&& step) {
  trap_.RunStep([&] {
    try {
      step();
    } catch (const DeviceError& error) {
      if (destination_name_.empty()) throw;
      throw DeviceError(error.number(), error.note(),
                        destination_name_ + (error.detail().empty() ? "" : ": ") + error.detail());
    }
  });
}

// A retry sends the step again (or, from a device that writes behind, what
// of it did not go out); the column moves on only once the step has gone
// out.
void Printer::Send(const std::string& bytes, int column_after) {
  bool first_try = true;
  RunDeviceStep([&] {
    if (std::exchange(first_try, false)) {
      device_.Write(bytes);
    } else {
      device_.Retry(bytes);
    }
  });
  column_ = column_after;
}

void Printer::Flush() {
  RunDeviceStep([&] { device_.Flush(); });
}

void Printer::PrinterSend(std::initializer_list<std::string_view> items, bool line_end) {
  int column = column_;
  LayOutInto(step_, column, items, line_end);
  Send(step_, column);
}

void Printer::PrinterSendPiece(std::initializer_list<std::string_view> items,
                               std::string_view piece, std::optional<std::size_t> item_columns,
                               bool line_end) {
  int column = column_;
  const std::string bytes = LayOutPiece(column, items, piece, item_columns, line_end);
  Send(bytes, column);
}

void Printer::Release() {
  RunDeviceStep([&] { device_.Release(); });
  column_ = 0;
}

void Printer::Release(std::function<void()> while_waiting) {
  device_.SetWaitHook(std::move(while_waiting));
  try {
    Release();
  } catch (...) {
    device_.SetWaitHook({});
    throw;
  }
  device_.SetWaitHook({});
}

void Printer::Abort() {
  RunDeviceStep([&] { device_.Abort(); });
  column_ = 0;
}

void Printer::Close() noexcept {
  device_.Close();
  column_ = 0;
}

}  // namespace korvex
