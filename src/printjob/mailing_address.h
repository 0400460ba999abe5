// The maker's mailing address, printed by the manual and the order form.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvex {

// The maker's mailing address: four 16-character lines, blank-padded.
inline constexpr std::string_view mailing_address =
    "BORNAVE SOFTWARE"
    "P.O. Box 2207   "
    "Kamloops, BC    "
    "Canada  V2C 5N6 ";
inline constexpr std::size_t kMailingAddressLines = 4;
inline constexpr std::size_t kMailingAddressLineLength = 16;
static_assert(mailing_address.size() == kMailingAddressLines * kMailingAddressLineLength);

// Line `index` (0 to 3) of the mailing address, with its padding.
constexpr std::string_view MailingAddressLine(std::size_t index) {
  return mailing_address.substr(index * kMailingAddressLineLength, kMailingAddressLineLength);
}

}  // namespace korvex
