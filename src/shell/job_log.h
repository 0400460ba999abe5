// The print jobs of the run and where each went, for the summary at its end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace korvex {

class JobLog {
 public:
  // Names the job in progress ("manual", "order form").
  using JobNamer = std::function<std::string()>;

  void set_job_namer(JobNamer namer) { namer_ = std::move(namer); }
  // How a recorded job ended.
  enum class Ending { kWhole, kStopped, kLeft };

  // A finished job: `where` says where it went ("printed to manual.pdf");
  // kStopped when the user aborted it and the destination kept what it had;
  // kLeft when the run ended while the spooler had the whole job, which it
  // goes on printing.
  void Record(std::string where, std::int64_t pages, Ending ending = Ending::kWhole);
  // One line per finished job, in order:
  // "korvex: manual printed to manual.pdf (24 pages)", or for a job the
  // user stopped "korvex: manual printed to x.pdf (stopped after 7 pages)",
  // or for a job left to the spooler "korvex: manual sent to "office" as
  // job "office-12" (24 pages, left to the spooler to print)".
  std::vector<std::string> SummaryLines() const;

  // Keeps what a printer error's screen could not say (the temporary
  // folder that filled up), once however often it came.
  void Note(std::string note);
  // One line per note, for standard error after the run:
  // "korvex: the temporary folder \"/tmp\" is full, ...".
  std::vector<std::string> NoteLines() const;

 private:
  struct Entry {
    std::string job;
    std::string where;
    std::int64_t pages;
    Ending ending;
  };
  JobNamer namer_;
  std::vector<Entry> entries_;
  std::vector<std::string> notes_;
};

// Where a KORVEX_PRINTER setting sends the jobs, as the summary says it,
// the name quoted so that it cannot drive the terminal:
// "printed to \"/dev/lp0\"", "sent to \"lp -d office\"".
std::string DestinationSummary(std::string_view setting);

// `device` with each released job reported to `log`: where it went (the
// device's own account, else `where`) and its pages, counted as the
// line-printer model lays them out; the notes its errors carry go to the
// log too.
std::unique_ptr<PrinterDevice> WithJobLog(std::unique_ptr<PrinterDevice> device, std::string where,
                                          JobLog& log);

}  // namespace korvex
