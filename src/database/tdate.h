#pragma once
// Calendar dates as the stored date-time values count them: whole days from 1899-12-30.
// The value 0 means "empty"; a NULL database date reads as 0.
#include <cstdint>
#include <string>

namespace zel {

struct TDate {
  int32_t days = 0;  // 0 = empty

  static TDate FromYMD(int y, int m, int d);  // no validation beyond the proleptic calendar
  static bool IsValidYMD(int y, int m, int d);
  static bool IsLeapYear(int y);
  static int DaysInMonth(int y, int m);

  bool IsEmpty() const { return days == 0; }
  void Decode(int& y, int& m, int& d) const;
  int Year() const;
  int Month() const;
  int Day() const;
  // "yyyymmdd"; "" for the empty date.
  std::string ToYYYYMMDD() const;
  // Today, from the local clock.
  static TDate Today();

  auto operator<=>(const TDate&) const = default;
};

// Date and time as a fractional day count (the time is the fraction), 0 = empty.
struct TDateTime {
  double value = 0;
  TDate Date() const { return TDate{static_cast<int32_t>(value)}; }
  static TDateTime Now();
  static TDateTime FromParts(int y, int mo, int d, int h, int mi, int s);
  void DecodeTime(int& h, int& mi, int& s) const;
  auto operator<=>(const TDateTime&) const = default;
};

}  // namespace zel
