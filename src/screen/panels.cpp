#include "screen/panels.h"

#include "shell/program.h"

namespace korvex {

void DrawMenuBar(Program&) {}
void DrawTitlePanel(Program&) {}
void DrawHelpPanel(Program&, int, int, int) {}
void ClearSetupMargins(Program&) {}

}  // namespace korvex
