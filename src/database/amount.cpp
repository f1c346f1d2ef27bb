/*
 * Converts yen values to and from Amount's 1/10000-yen units and rounds them to whole yen for
 * storage and text. The long double paths round with std::nearbyintl. The integer paths rely on
 * C++ division truncating toward zero.
 */
#include "database/amount.h"

#include <cmath>
#include <cstdio>

namespace zel {

Amount AmountFromLongDouble(long double yen) {
  // Example: 1.23456 yen gives 12345.6 units, which becomes 12346.
  long double u = yen * static_cast<long double>(Amount::kScale);
  return Amount{static_cast<int64_t>(std::nearbyintl(u))};  // default rounding mode: ties to even
}

Amount Amount::MulRate(long double rate) const {
  // Example: 10000 units (1 yen) times 0.08 gives 800 units.
  return Amount{static_cast<int64_t>(std::nearbyintl(static_cast<long double>(units) * rate))};
}

Amount Amount::MulDiv(long double num, long double den) const {
  return Amount{static_cast<int64_t>(std::nearbyintl(static_cast<long double>(units) * num / den))};
}

Amount RoundAmount(int kind, Amount a) {
  const int64_t s = Amount::kScale;
  int64_t u = a.units;
  switch (kind) {
    case 0:
      // Division truncates toward zero, so 19999 units gives 1 yen and -19999 gives -1 yen.
      return Amount{u / s * s};
    case 2:
      if (u % s == 0) return a;
      // Example: -12000 units becomes (-12000 - 10000) / 10000 = -2, that is -2 yen; exact whole
      // yen stays unchanged.
      return Amount{(u > 0 ? u + s : u - s) / s * s};
    default:
      // Example: 25000 units becomes 30000 / 10000 = 3 yen, and -25000 becomes -3 yen.
      return Amount{(u >= 0 ? u + s / 2 : u - s / 2) / s * s};
  }
}

namespace {
// Whole yen with the fraction rounded half to even on the magnitude.
int64_t WholeHalfEven(Amount a) {
  const int64_t s = Amount::kScale;
  int64_t mag = a.units < 0 ? -a.units : a.units;
  int64_t whole = mag / s, frac = mag % s;
  // Example: 2.5 yen stays 2 and 3.5 yen becomes 4; the sign is put back afterwards, so -2.5 gives
  // -2.
  if (frac > s / 2 || (frac == s / 2 && (whole % 2) == 1)) ++whole;
  return a.units < 0 ? -whole : whole;
}
}  // namespace

std::string FormatAmountHash(Amount a) {
  int64_t w = WholeHalfEven(a);
  return w == 0 ? std::string() : std::to_string(w);
}

std::string FormatAmountZero(Amount a) { return std::to_string(WholeHalfEven(a)); }

std::string FormatRate3(long double rate) {
  char buf[64];
  // Example: 0.08 gives "0.080".
  std::snprintf(buf, sizeof buf, "%1.3Lf", rate);
  return buf;
}

std::string FormatRate5(long double rate) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%1.5Lf", rate);
  return buf;
}

}  // namespace zel
