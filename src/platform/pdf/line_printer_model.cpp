// The line-printer model: printed bytes become pages of 66 lines by 80 columns.
#include "platform/pdf/line_printer_model.h"

#include <algorithm>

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

// Bytes 128 to 255 also count as printable, so code page 437 graphics print. Control codes that
// Feed does not handle are dropped.
bool IsPrintable(std::uint8_t code) { return code >= kBlank && code != kDelete; }

}  // namespace

void PrintedPage::Strike(int line, int column, std::uint8_t code) {
  std::uint8_t& cell = cells_[Index(line, column)];
  ++struck_;
  if (cell == 0) {
    cell = code;
    return;
  }
  // Only an underscore landing on another character leaves the old one readable. 'A' then '_'
  // keeps 'A' in the cell and records '_' as the overstrike; '_' then 'A' puts 'A' in the cell and
  // records '_'.
  const bool new_one_reads = code != kUnderscore || cell == kUnderscore;
  const std::uint8_t under = new_one_reads ? cell : code;
  if (new_one_reads) cell = code;
  overstrikes_.push_back({line, column, under});
}

void PrintedPage::Clear() {
  // When nothing was struck, no cell or overstrike was set, so the fill of all 5280 cells is
  // skipped.
  if (struck_ == 0) return;
  cells_.fill(0);
  overstrikes_.clear();
  struck_ = 0;
}

// Counting only, a run of printable characters needs no cell by cell work:
// it fills the rest of the line, wraps, and marks the page when any of it
// is not a blank. Returns where the run ended.
std::size_t LinePrinterModel::CountRun(const char* bytes, std::size_t size, std::size_t at) {
  std::size_t end = at;
  while (end < size && IsPrintable(static_cast<std::uint8_t>(bytes[end]))) ++end;
  while (at < end) {
    // Wrapping happens only when another character arrives. From column 75, a run of 10 takes 5 to
    // reach column 80, then wraps and takes 5 more, ending at column 5.
    if (column_ >= PrintedPage::kColumns) {
      column_ = 0;
      LineFeed();
    }
    const std::size_t take =
        std::min(end - at, static_cast<std::size_t>(PrintedPage::kColumns - column_));
    if (!marked_) {
      // Once the page is marked, later runs on it are not scanned at all.
      for (std::size_t k = at; k < at + take && !marked_; ++k) marked_ = bytes[k] != kBlank;
    }
    column_ += static_cast<int>(take);
    at += take;
  }
  return end;
}

void LinePrinterModel::Feed(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (sink_ == nullptr && IsPrintable(static_cast<std::uint8_t>(bytes[i]))) {
      // Minus one because the loop's increment then moves past the run's last byte.
      i = CountRun(bytes, size, i) - 1;
      continue;
    }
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
        // Column 5 goes to 8 and 8 goes to 16. From 78 it lands on 80, which the next Print wraps.
        column_ = (column_ / kTabWidth + 1) * kTabWidth;
        break;
      case kBackspace:
        if (column_ > 0) --column_;
        break;
      default:
        if (IsPrintable(code)) Print(code);
        break;
    }
  }
}

void LinePrinterModel::Print(std::uint8_t code) {
  if (column_ >= PrintedPage::kColumns) {
    column_ = 0;
    LineFeed();
  }
  if (code != kBlank) {
    if (sink_ != nullptr) {
      page_.Strike(line_, column_, code);
    } else {
      marked_ = true;
    }
  }
  ++column_;
}

void LinePrinterModel::LineFeed() {
  if (++line_ == PrintedPage::kLines) EndPage();
}

void LinePrinterModel::EndPage() {
  line_ = 0;
  if (PageBlank()) {
    ++blank_pages_held_;
    return;
  }
  // Blank pages count only once something is printed after them.
  for (; blank_pages_held_ > 0; --blank_pages_held_) {
    // A fresh PrintedPage has nothing struck, so it stands for a held blank page.
    if (sink_ != nullptr) sink_->TakePage(PrintedPage());
    ++pages_out_;
  }
  if (sink_ != nullptr) sink_->TakePage(page_);
  ++pages_out_;
  page_.Clear();
  marked_ = false;
}

void LinePrinterModel::Finish() {
  // A blank page in hand is neither counted nor sent, and the held blank pages before it are
  // dropped.
  if (!PageBlank()) EndPage();
  blank_pages_held_ = 0;
  line_ = 0;
  column_ = 0;
}

}  // namespace korvex
