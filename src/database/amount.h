#pragma once
// Fixed-point money: 64-bit integers counting 1/10000 of a yen, as the databases store
// NUMERIC(18,4). Sums are exact; a product with a rate is rounded to 1/10000, ties to even.
#include <cstdint>
#include <string>

namespace zel {

struct Amount {
  int64_t units = 0;  // 1/10000 yen

  static constexpr int64_t kScale = 10000;
  static constexpr Amount FromUnits(int64_t u) { return Amount{u}; }
  static constexpr Amount FromYen(int64_t yen) { return Amount{yen * kScale}; }

  constexpr int64_t WholeYen() const { return units / kScale; }  // truncated toward zero
  constexpr bool IsZero() const { return units == 0; }

  constexpr Amount operator+(Amount o) const { return Amount{units + o.units}; }
  constexpr Amount operator-(Amount o) const { return Amount{units - o.units}; }
  constexpr Amount operator-() const { return Amount{-units}; }
  Amount& operator+=(Amount o) { units += o.units; return *this; }
  Amount& operator-=(Amount o) { units -= o.units; return *this; }
  constexpr auto operator<=>(const Amount&) const = default;

  // this × rate, computed in long double, rounded to 1/10000 with ties to even.
  Amount MulRate(long double rate) const;
  // this × num / den, computed in long double, rounded to 1/10000 with ties to even.
  Amount MulDiv(long double num, long double den) const;
  long double ToLongDouble() const { return static_cast<long double>(units) / kScale; }
};

// Rounds a long double number of yen to 1/10000, ties to even.
Amount AmountFromLongDouble(long double yen);

// Whole-yen rounding of the system: kind 0 truncates toward zero; kind 2 rounds away from
// zero when there is a fraction; kind 1 and any other kind round half away from zero.
Amount RoundAmount(int kind, Amount a);

// Text forms used by the schedules:
//  "#": zero gives "", otherwise the whole number, the fraction rounded half to even on the magnitude;
//  "0": the same rounding, zero gives "0".
std::string FormatAmountHash(Amount a);
std::string FormatAmountZero(Amount a);
// printf-style "%1.3f" / "%1.5f" of a rate.
std::string FormatRate3(long double rate);
std::string FormatRate5(long double rate);

}  // namespace zel
