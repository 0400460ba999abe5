#pragma once

#include <string_view>

namespace korvex {

struct Program;

enum class PrintKeys { kContinue, kAbort };

// The job bar on row 1 (Abort/Pause for the manual, blank otherwise) and the
// progress panel with its shadow.
void ShowPrintingPanel(Program& program, std::string_view print_job);
// Takes at most one key between two manual lines: A aborts (the manual file
// is closed), P pauses until Esc, any other key gets the error tone.
PrintKeys CheckPrintKeys(Program& program);

}  // namespace korvex
