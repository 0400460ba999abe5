// The line-printer model: printed bytes become pages of 66 lines by 80 columns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

// One sheet as a line printer leaves it: 66 lines of 80 cells at 10
// characters per inch and 6 lines per inch. Each cell holds the character
// its text gives back (0 for a cell nothing printed in); the other
// characters struck over cells are kept in the order they were struck.
class PrintedPage {
 public:
  static constexpr int kLines = 66;
  static constexpr int kColumns = 80;

  // A character struck over a cell that already held one.
  struct Overstrike {
    int line;
    int column;
    std::uint8_t code;
  };

  // The code page 437 character the cell's text gives back, or 0.
  std::uint8_t At(int line, int column) const { return cells_[Index(line, column)]; }
  const std::vector<Overstrike>& overstrikes() const { return overstrikes_; }
  bool blank() const { return struck_ == 0; }

  // Strikes `code` (printable, not a blank) at the cell. A letter struck over
  // '_' or '_' struck under a letter gives the letter back; otherwise the
  // latest character does, and the other one prints as an overstrike.
  void Strike(int line, int column, std::uint8_t code);
  void Clear();

 private:
  static int Index(int line, int column) { return line * kColumns + column; }

  std::array<std::uint8_t, kLines * kColumns> cells_{};
  std::vector<Overstrike> overstrikes_;
  int struck_ = 0;
};

// Receives the pages of a job as they come off the printer.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void TakePage(const PrintedPage& page) = 0;
};

// Moves the print head over continuous paper: CR returns to column 1, LF
// moves down a line, FF ends the page, HT moves to the next multiple of 8,
// BS moves back one column so the next character overstrikes; other control
// codes and DEL are ignored. A character in column 81 goes to the next
// line, and line 67 starts a new page. Blank pages between form feeds are
// kept; blank pages at the end of the job are not.
class LinePrinterModel {
 public:
  explicit LinePrinterModel(PageSink& sink) : sink_(&sink) {}
  // Counts the pages without laying them out (no sink): what the summary
  // of the run needs, at a fraction of the cost.
  LinePrinterModel() = default;

  void Feed(const char* bytes, std::size_t size);
  // Ends the job: the page in hand goes out when anything is printed on it.
  void Finish();

  // Pages handed to the sink so far.
  std::int64_t pages_out() const { return pages_out_; }

 private:
  void Print(std::uint8_t code);
  void LineFeed();
  void EndPage();

  std::size_t CountRun(const char* bytes, std::size_t size, std::size_t at);
  bool PageBlank() const { return sink_ != nullptr ? page_.blank() : !marked_; }

  PageSink* sink_ = nullptr;
  PrintedPage page_;
  bool marked_ = false;  // counting only: something printed on the page
  int line_ = 0;
  int column_ = 0;
  std::int64_t blank_pages_held_ = 0;
  std::int64_t pages_out_ = 0;
};

}  // namespace korvex
