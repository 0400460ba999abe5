// The program's start-up and main menu.
#pragma once

namespace korvex {

struct Program;

// The top-level menu loop; returns when the user presses X.
void MainMenu(Program& program);
// Start-up, the main menu and the end of the run, in their fixed order.
// Ends by EndProgram (ProgramEnd is thrown with status 0).
[[noreturn]] void RunProgram(Program& program);

}  // namespace korvex
