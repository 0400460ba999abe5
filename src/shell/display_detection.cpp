#include "shell/display_detection.h"

#include "shell/program.h"

namespace korvex {

void DetectDisplay(Program& program) { program.colour_display = true; }
void BrightnessCheck(Program&) {}

}  // namespace korvex
