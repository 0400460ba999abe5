// Display detection: colour or monochrome.
#pragma once

namespace korvex {

struct Program;

// Decides between the colour and the monochrome scheme: sets colour_display.
void DetectDisplay(Program& program);
// The monochrome brightness check screen; returns after Enter.
void BrightnessCheck(Program& program);

}  // namespace korvex
