#include "shell/info_options.h"

namespace korvex {

bool AnswerInfoOption(int, const char* const*, std::ostream&) { return false; }

}  // namespace korvex
