/*
 * Draws no panel and reads no key: CheckPrintKeys always returns kContinue.
 */
#include "manual/print_progress.h"

#include "shell/program.h"

namespace korvex {

void ShowPrintingPanel(Program&, std::string_view) {}
PrintKeys CheckPrintKeys(Program&) { return PrintKeys::kContinue; }

}  // namespace korvex
