// The print jobs of the run and where each went, for the summary at its end.
#include "shell/job_log.h"

#include <algorithm>

#include "platform/pdf/line_printer_model.h"
#include "platform/text.h"
#include "shell/printer_destination.h"

namespace korvex {
namespace {

class LoggedPrinter : public PrinterDevice {
 public:
  LoggedPrinter(std::unique_ptr<PrinterDevice> device, std::string where, JobLog& log)
      : device_(std::move(device)), where_(std::move(where)), log_(log) {}

  // A step is counted once it was taken, by its write or by its retry.
  void Write(std::string_view bytes) override {
    Noting([&] { device_->Write(bytes); });
    pages_.Feed(bytes.data(), bytes.size());
  }

  void Retry(std::string_view bytes) override {
    Noting([&] { device_->Retry(bytes); });
    pages_.Feed(bytes.data(), bytes.size());
  }

  void Flush() override {
    Noting([&] { device_->Flush(); });
  }

  void Release() override {
    dropped_ = false;
    Noting([&] { device_->Release(); });
    // An abort while the device finished the job (a spooler's job
    // cancelled from the wait) leaves nothing to record.
    if (!dropped_) RecordJob();
  }

  // An aborted job counts when the device kept what it printed.
  bool Abort() override {
    bool kept = false;
    Noting([&] { kept = device_->Abort(); });
    if (kept) {
      RecordJob(JobLog::Ending::kStopped);
    } else {
      pages_.Finish();
      pages_before_ = pages_.pages_out();
      dropped_ = true;
    }
    return kept;
  }

  void NameJob(std::string_view title) override { device_->NameJob(title); }
  void TitleDocument(std::string_view title) override { device_->TitleDocument(title); }
  void SetWaitHook(std::function<void()> hook) override { device_->SetWaitHook(std::move(hook)); }
  std::optional<HandedJob> HandedJobState() const override { return device_->HandedJobState(); }

  JobPause HoldJob() override { return device_->HoldJob(); }
  void ResumeJob() override { device_->ResumeJob(); }

  std::string LeaveJob() noexcept override {
    const std::string where = device_->LeaveJob();
    if (where.empty()) return where;
    try {
      pages_.Finish();
      log_.Record(where, pages_.pages_out() - pages_before_, JobLog::Ending::kLeft);
      pages_before_ = pages_.pages_out();
    } catch (...) {
      // The summary goes without the line; the job is the spooler's all the same.
    }
    return where;
  }

  void Close() noexcept override {
    device_->Close();
    for (std::string& note : device_->ClosingNotes()) log_.Note(std::move(note));
    pages_.Finish();
    pages_before_ = pages_.pages_out();
  }

  std::string ReleasedTo() const override { return device_->ReleasedTo(); }

 private:
  // Runs a call of the device, keeping the note of an error it raises.
  template <typename Call>
  void Noting(Call call) {
    try {
      call();
    } catch (const DeviceError& error) {
      if (!error.note().empty()) log_.Note(error.note());
      throw;
    }
  }

  void RecordJob(JobLog::Ending ending = JobLog::Ending::kWhole) {
    pages_.Finish();
    const std::string own = device_->ReleasedTo();
    log_.Record(own.empty() ? where_ : own, pages_.pages_out() - pages_before_, ending);
    pages_before_ = pages_.pages_out();
  }

  std::unique_ptr<PrinterDevice> device_;
  std::string where_;
  JobLog& log_;
  LinePrinterModel pages_;  // counts pages only
  std::int64_t pages_before_ = 0;
  bool dropped_ = false;
};

}  // namespace

void JobLog::Record(std::string where, std::int64_t pages, Ending ending) {
  entries_.push_back(
      {namer_ ? namer_() : std::string("print job"), std::move(where), pages, ending});
}

std::vector<std::string> JobLog::SummaryLines() const {
  std::vector<std::string> lines;
  for (const Entry& entry : entries_) {
    const std::string count = std::to_string(entry.pages) + (entry.pages == 1 ? " page" : " pages");
    const std::string left = entry.ending == Ending::kLeft ? ", left to the spooler to print" : "";
    lines.push_back("korvex: " + entry.job + " " + entry.where + " (" +
                    (entry.ending == Ending::kStopped ? "stopped after " : "") + count + left +
                    ")");
  }
  return lines;
}

void JobLog::Note(std::string note) {
  if (std::find(notes_.begin(), notes_.end(), note) == notes_.end()) {
    notes_.push_back(std::move(note));
  }
}

std::vector<std::string> JobLog::NoteLines() const {
  std::vector<std::string> lines;
  for (const std::string& note : notes_) lines.push_back("korvex: " + note);
  return lines;
}

std::string DestinationSummary(std::string_view setting) {
  if (setting.starts_with('|')) return "sent to " + Quoted(setting.substr(1));
  return "printed to " + Quoted(setting.empty() ? kDefaultPrinter : setting);
}

std::unique_ptr<PrinterDevice> WithJobLog(std::unique_ptr<PrinterDevice> device, std::string where,
                                          JobLog& log) {
  return std::make_unique<LoggedPrinter>(std::move(device), std::move(where), log);
}

}  // namespace korvex
