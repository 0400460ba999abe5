// Printer: the line printer the print jobs send their steps to.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_trap.h"

namespace korvex {

inline constexpr std::string_view kFormFeed = "\x0c";

// How a job stands that a destination was handed whole and waits for (a
// print spooler's queue, a network printer), for the progress panel.
struct HandedJob {
  enum class Stage { kWaiting, kHeld, kPrinting };
  Stage stage = Stage::kWaiting;
  int jobs_ahead = -1;     // jobs before it in the queue; -1 when not told
  int pages_printed = -1;  // pages the printer says it has printed; -1 when not told
  int pages = -1;          // the job's pages; -1 when not known
  friend bool operator==(const HandedJob&, const HandedJob&) = default;
};

// What a pause asked while Release waits does to the job.
enum class JobPause {
  kNotHanded,  // no job was handed over whole: the program's own pause
  kHeld,       // the destination holds the job until it is resumed
  kPrinting,   // the printer has started the job: it cannot be paused
};

// Where printed bytes go: a printer device, a file, a spooler command, or a
// test double. Failures are raised as DeviceError; after a failure the
// device is closed and the next write opens it again.
//
// A destination whose writes never wait (a regular file, /dev/null) may
// write behind: it holds steps back and writes them together in large
// writes. It writes out all it holds when it is flushed, released or
// closed, and a step it had taken before a failed write is not taken again
// on the retry: the retry writes on from the first byte that did not go
// out. Every other destination writes each step whole before Write returns.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Writes the bytes of one step completely (or holds them back, see
  // above), opening the device first when it is closed.
  virtual void Write(std::string_view bytes) = 0;
  // Sends the step again after its Write (or an earlier Retry) raised. By
  // default the step is written again whole.
  virtual void Retry(std::string_view bytes) { Write(bytes); }
  // Writes out whatever is held back. Raises like Write; what did not go
  // out stays held for the next try.
  virtual void Flush() {}
  // Ends the current print job: what is held back is written, then the
  // device is closed, so a spooler receives the job; the next write opens
  // it again. Raises if writing or closing fails.
  virtual void Release() = 0;
  // Writes out what is held back as far as it goes and closes the device,
  // without reporting anything.
  virtual void Close() noexcept = 0;
  // Where the last released job went, for the summary at the end of the
  // run, when the device knows better than its setting (the name a PDF job
  // was given); "" otherwise.
  virtual std::string ReleasedTo() const { return {}; }
  // What the device could not do for its jobs as it closed or aborted
  // them, one line each for standard error after the run ("job
  // \"office-12\" could not be cancelled; it may still print").
  virtual std::vector<std::string> ClosingNotes() const { return {}; }

  // The user aborted the job. A printer keeps what it was sent, so the
  // job is released; a destination that holds the job until its release
  // (the print spooler) drops it, or cancels it once sent. Returns true
  // when the job was kept (released), false when it was dropped.
  virtual bool Abort() {
    Release();
    return true;
  }
  // Names the job that the next step starts ("KORVEX manual"), for a
  // destination that shows job names.
  virtual void NameJob(std::string_view title) { static_cast<void>(title); }
  // Gives the document that the next step starts its title ("DARVOS
  // WISPREN user manual"), for a destination whose documents carry one.
  virtual void TitleDocument(std::string_view title) { static_cast<void>(title); }
  // Called a few times a second while Release waits for a destination to
  // finish the job; it may call Abort. Empty: nothing is called.
  virtual void SetWaitHook(std::function<void()> hook) { static_cast<void>(hook); }
  // While Release waits for a job the destination was handed whole: how
  // the job stands, as last seen. Nothing otherwise.
  virtual std::optional<HandedJob> HandedJobState() const { return std::nullopt; }
  // The run ends (a signal, a lost terminal) while Release waits for a job
  // the destination has whole: the job is left to the destination to
  // finish, as the spooler's own lp leaves it, and Close no longer cancels
  // it. Returns where it went, as ReleasedTo says it; "" when there is no
  // such job (a job not yet handed over whole is cancelled by Close).
  virtual std::string LeaveJob() noexcept { return {}; }
  // A pause asked while Release waits for a job the destination has whole
  // (from the wait hook): the job is held while it waits for the printer.
  virtual JobPause HoldJob() { return JobPause::kNotHanded; }
  // Lets a job held by HoldJob go on.
  virtual void ResumeJob() {}
};

// The printer service: an 80-column line printer. One PrinterSend is one
// step: a run of text items, then a line end (CR LF) or not.
class Printer {
 public:
  static constexpr int kLineWidth = 80;

  // Before any error handler runs, what the device holds back is written
  // out as far as it goes.
  Printer(PrinterDevice& device, ErrorTrap& trap);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void PrinterSend(std::initializer_list<std::string_view> items, bool line_end);
  // One step of a text item too long to hold at once, which goes out in
  // pieces, a step each: `items` as in PrinterSend, then `piece`, then the
  // line end or not. The item's first piece comes with `item_columns`, the
  // columns the whole item takes (counting may stop once it passes
  // kLineWidth), on which the line end before the item is decided as for
  // any item; later pieces (nullopt) go on where the previous one ended.
  // The pieces together print exactly as the whole item in one step.
  void PrinterSendPiece(std::initializer_list<std::string_view> items, std::string_view piece,
                        std::optional<std::size_t> item_columns, bool line_end);
  // Writes out what the device holds back (a step of its own): before a
  // pause, so the printer has everything sent so far.
  void Flush();
  // Ends the print job (a step of its own): the device is released, so a
  // spooler receives the job, and the next step opens it again.
  void Release();
  // The same, with `while_waiting` called a few times a second while the
  // destination finishes the job (the manual's keys).
  void Release(std::function<void()> while_waiting);
  // The user aborted the job (a step of its own): what the printer holds
  // is printed, or a held job is dropped.
  void Abort();
  // How a job handed whole to the destination stands while Release waits
  // for it (for the wait's callback); nothing otherwise.
  std::optional<HandedJob> HandedJobState() const { return device_.HandedJobState(); }
  // Names the job that the next step starts.
  void NameJob(std::string_view title) { device_.NameJob(title); }
  // Gives the document that the next step starts its title.
  void TitleDocument(std::string_view title) { device_.TitleDocument(title); }
  // Closes the device without a report; the next job starts a new line.
  void Close() noexcept;
  // The run ends by a signal: a job the destination has whole is left to
  // it (see PrinterDevice::LeaveJob).
  std::string LeaveJob() noexcept { return device_.LeaveJob(); }
  // A pause while Release waits (from the wait's callback): see
  // PrinterDevice::HoldJob; and the resume that ends it.
  JobPause HoldJob() { return device_.HoldJob(); }
  void ResumeJob() { device_.ResumeJob(); }
  // Names the destination ("\"cups:office\"", quoted already) before what
  // a failure of the device says of itself.
  void set_destination_name(std::string name) { destination_name_ = std::move(name); }

  // The bytes one step sends, given the column reached on the printed line
  // (0 for an empty line); `column` is advanced to where the step ends.
  static std::string LayOut(int& column, std::initializer_list<std::string_view> items,
                            bool line_end);
  // The bytes of one PrinterSendPiece step, likewise.
  static std::string LayOutPiece(int& column, std::initializer_list<std::string_view> items,
                                 std::string_view piece, std::optional<std::size_t> item_columns,
                                 bool line_end);
  // The columns `text` takes: characters below 32 are controls for the
  // printer and take none.
  static std::size_t ColumnsTaken(std::string_view text);

 private:
  // LayOut into `bytes`, whose room is kept from step to step.
  static void LayOutInto(std::string& bytes, int& column,
                         std::initializer_list<std::string_view> items, bool line_end);
  void Send(const std::string& bytes, int column_after);
  // Runs `step` on the device as one step; a failure names the destination.
  template <typename Step>
  void RunDeviceStep(Step&& step);

  PrinterDevice& device_;
  ErrorTrap& trap_;
  int column_ = 0;
  std::string step_;  // the bytes of the step being sent
  std::string destination_name_;
};

}  // namespace korvex
