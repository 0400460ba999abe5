// Paper sizes by name, as the print system's media table knows them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvex {

// A sheet of paper in PostScript points (1/72 inch), portrait; letter
// unless told otherwise.
struct PaperSize {
  std::string name = "letter";
  double width = 612;
  double height = 792;
};

// The paper of a name, in any case, looked up in libcups's media table: a
// common name (a4, letter, legal, tabloid, executive, statement, a0 to
// a10, b0 to b10, c0 to c10, jisb4, 11x17...), an IPP name (iso-a4,
// na-letter) or a PWG media name (iso_a4_210x297mm, na_ledger_11x17in,
// custom_card_100x150mm). `name` is the name asked for, in lower case.
// Nothing for a name that is not a paper size of some width and height.
std::optional<PaperSize> PaperNamed(std::string_view name);

// What PaperNamed takes, for a message that refuses a name; every name
// it lists is a paper size.
inline constexpr std::string_view kPaperNamesAccepted =
    "a4, letter, legal, executive, statement, tabloid, 11x17, a0 to a10, b0 to b10, c0 to c10, "
    "jisb0 to jisb10, or a PWG media name such as iso_a4_210x297mm or na_ledger_11x17in";

}  // namespace korvex
