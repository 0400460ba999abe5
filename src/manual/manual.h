#pragma once

#include <cstdint>
#include <string_view>

namespace korvex {

struct Program;

// Prints MANUAL.DAT, paginated, after the print set-up screen.
void PrintManual(Program& program);
// The nine-line page header with the centred title and the page number.
void PrintPageHeader(Program& program, std::string_view title, std::int16_t page_number);

}  // namespace korvex
