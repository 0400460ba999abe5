#pragma once

namespace korvex {

struct Program;

// Prints the two-page order form after the print set-up screen.
void PrintOrderForm(Program& program);

}  // namespace korvex
