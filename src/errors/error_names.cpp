#include "errors/error_names.h"

#include "shell/program.h"

namespace korvex {

void LoadErrorNames(Program&) {}

}  // namespace korvex
