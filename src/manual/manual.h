// The manual print job.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvex {

struct Program;

// Prints MANUAL.DAT, paginated, after the print set-up screen.
void PrintManual(Program& program);
// The nine-line page header with the centred title and the page number.
void PrintPageHeader(Program& program, std::string_view title, std::int64_t page_number);

// A line before which a new page starts (unless the page holds no text yet):
// "SECTION" with anything but "1" as its 9th character, or "SCALE CHART".
bool IsSectionMarker(std::string_view line);
bool IsScaleChartMarker(std::string_view line);

}  // namespace korvex
