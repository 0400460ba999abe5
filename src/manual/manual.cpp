#include "manual/manual.h"

#include "shell/program.h"

namespace korvex {

void PrintManual(Program&) {}
void PrintPageHeader(Program&, std::string_view, std::int16_t) {}

}  // namespace korvex
