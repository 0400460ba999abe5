#pragma once

#include <string_view>

namespace korvex {

// The maker's mailing address: four 16-character lines, blank-padded.
inline constexpr std::string_view mailing_address =
    "BORNAVE SOFTWARE"
    "P.O. Box 2207   "
    "Kamloops, BC    "
    "Canada  V2C 5N6 ";
static_assert(mailing_address.size() == 64);

}  // namespace korvex
