// The print set-up screen shared by both print jobs.
#pragma once

#include <string_view>

namespace korvex {

struct Program;

enum class SetUpChoice { kPrint, kExit };

// The print set-up screen: asks for the printer kind (sets printer_kind),
// then for Print or Exit.
SetUpChoice PrintSetUpScreen(Program& program, std::string_view title);

}  // namespace korvex
