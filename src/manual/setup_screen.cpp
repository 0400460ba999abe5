/*
 * Always returns kExit, so PrintManual and PrintOrderForm stop at once.
 */
#include "manual/setup_screen.h"

#include "shell/program.h"

namespace korvex {

SetUpChoice PrintSetUpScreen(Program&, std::string_view) { return SetUpChoice::kExit; }

}  // namespace korvex
