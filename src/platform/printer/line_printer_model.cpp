// The line-printer model: printed bytes become pages of 66 lines by 80 columns.
#include "platform/printer/line_printer_model.h"

namespace korvex {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kBlank = 32;
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kUnderscore = '_';
constexpr int kTabWidth = 8;

}  // namespace

// A cell holding 0 has nothing struck yet. When a second character lands on a cell, the new one is
// shown unless it is an underscore over something else. The other is recorded in overstrikes_. For
// example, 'A' then '_' keeps 'A' and records '_' under it, while '_' then 'A' shows 'A' and
// records '_'.
void PrintedPage::Strike(int line, int column, std::uint8_t code) {
  std::uint8_t& cell = cells_[Index(line, column)];
  ++struck_;
  if (cell == 0) {
    cell = code;
    return;
  }
  const bool new_one_reads = code != kUnderscore || cell == kUnderscore;
  const std::uint8_t under = new_one_reads ? cell : code;
  if (new_one_reads) cell = code;
  overstrikes_.push_back({line, column, under});
}

void PrintedPage::Clear() {
  // struck_ counts every strike, so a page never struck skips refilling all its cells.
  if (struck_ == 0) return;
  cells_.fill(0);
  overstrikes_.clear();
  struck_ = 0;
}

void LinePrinterModel::Feed(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    switch (code) {
      case kReturn:
        column_ = 0;
        break;
      case kLineFeed:
        LineFeed();
        break;
      case kFormFeed:
        column_ = 0;
        EndPage();
        break;
      case kTab:
        // A tab moves to the next multiple of 8: column 5 goes to 8, and column 8 goes to 16. It
        // may pass kColumns, which Print then wraps.
        column_ = (column_ / kTabWidth + 1) * kTabWidth;
        break;
      case kBackspace:
        if (column_ > 0) --column_;
        break;
      default:
        if (code >= kBlank && code != kDelete) Print(code);
        break;
    }
  }
}

void LinePrinterModel::Print(std::uint8_t code) {
  // The wrap waits for the next printed character, so a line filled to column 80 and then ended by
  // CR LF gets no extra empty line.
  if (column_ >= PrintedPage::kColumns) {
    column_ = 0;
    LineFeed();
  }
  // A blank moves the column without striking, so a page of only blanks stays blank.
  if (code != kBlank) page_.Strike(line_, column_, code);
  ++column_;
}

void LinePrinterModel::LineFeed() {
  if (++line_ == PrintedPage::kLines) EndPage();
}

void LinePrinterModel::EndPage() {
  line_ = 0;
  // A blank page is only counted here, and it goes to the sink only when a later page has print on
  // it.
  if (page_.blank()) {
    ++blank_pages_held_;
    return;
  }
  // Blank pages count only once something is printed after them.
  for (; blank_pages_held_ > 0; --blank_pages_held_) {
    PrintedPage empty;
    sink_.TakePage(empty);
    ++pages_out_;
  }
  sink_.TakePage(page_);
  ++pages_out_;
  page_.Clear();
}

void LinePrinterModel::Finish() {
  if (!page_.blank()) EndPage();
  // Blank pages still held at the end are dropped, never sent.
  blank_pages_held_ = 0;
  line_ = 0;
  column_ = 0;
}

}  // namespace korvex
