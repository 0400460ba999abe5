// Centring texts on the 80-column screen and page, with one rounding.
#pragma once

#include <cmath>

namespace korvex {

// Rounds to the nearest integer; a value exactly halfway goes to the even
// neighbour (2.5 gives 2, 3.5 gives 4), whatever rounding mode is in force.
inline int RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  double rounded = lower;
  if (fraction > 0.5) {
    rounded = lower + 1.0;
  } else if (fraction == 0.5) {
    rounded = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
  }
  return static_cast<int>(rounded);
}

// The column at which a text of `length` characters stands centred on the
// 80-column screen: 41 minus half the length, a half column rounded to the
// even column.
inline int CentredColumn(int length) { return RoundHalfEven(41.0 - length / 2.0); }

}  // namespace korvex
