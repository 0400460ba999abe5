// The job bar and progress panel, and the key check between printed lines.
#pragma once

#include <string>

#include "app/print_job.h"
#include "platform/printer.h"

namespace korvex {

struct Program;

enum class PrintKeys { kContinue, kAbort };

// The job bar on row 1 (Abort/Pause for the manual, blank otherwise) and the
// progress panel with its shadow.
void ShowPrintingPanel(Program& program, PrintJob print_job);
// Starts showing a print job: blanks the rows the set-up screen's boxes
// used, records `print_job` and shows the job bar and panel.
void StartPrintJob(Program& program, PrintJob print_job);
// Takes at most one key between two manual lines: A aborts (the manual file
// is closed), P pauses until Esc, any other key gets the error tone.
PrintKeys CheckPrintKeys(Program& program);
// While a print spooler or network printer has the job whole and the
// program waits for it: the job's state on the panel's bottom row
// ("waiting: 2 jobs ahead", "printing page 12 of 24"); nothing otherwise.
void ShowHandedJobState(Program& program);
// The text of that row for `state`, at most the panel's width.
std::string HandedJobText(const HandedJob& state);

}  // namespace korvex
