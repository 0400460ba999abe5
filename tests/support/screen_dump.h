// Screen dumps for golden comparisons.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/screen_buffer.h"
#include "support/colour_compare.h"

namespace korvex::testing {

// A row's characters as UTF-8 glyphs.
std::string RowText(const ScreenBuffer& screen, int row);
// A row's foregrounds, one character a cell: 0-9 and a-f for colours 0-15,
// G-V for 16-31 (blinking).
std::string RowForegrounds(const ScreenBuffer& screen, int row);
// A row's backgrounds, one digit 0-7 a cell.
std::string RowBackgrounds(const ScreenBuffer& screen, int row);
// Rows first..last as a golden text: for each row its number and glyphs,
// then its foregrounds and backgrounds.
std::string DumpRows(const ScreenBuffer& screen, int first_row, int last_row);
std::string DumpScreen(const ScreenBuffer& screen);

// Marks every cell with '.' in colours (yellow on magenta) that neither
// scheme uses, so a golden shows exactly which cells a routine wrote.
void FillWithMarks(Console& console);

// Expects every cell of rows first..last to be a blank on `background`.
void ExpectRowsBlank(const ScreenBuffer& screen, int first_row, int last_row, PcColour background);

// Compares `actual` with the golden file at `path` (relative to the source
// folder). With KORVEX_UPDATE_GOLDEN=1 set, writes the file instead; a
// written golden must be checked by eye against the screen it describes.
void ExpectMatchesGolden(const std::string& actual, const std::string& path);

}  // namespace korvex::testing
