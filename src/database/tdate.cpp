/*
 * Converts TDate day numbers, counted from 1899-12-30, to and from calendar year, month and day.
 * It uses the days-from-1970 algorithms shifted by kEpochOffset. TDateTime adds the time of day as
 * a fraction of a day, and Today and Now read the local clock through localtime_r.
 */
#include "database/tdate.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace zel {
namespace {
// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February are counted in the previous year, so each computed year starts in March
  // and any leap day falls at its end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
// For example, FromYMD(1970,1,1) gives 0 + 25569. FromYMD(1899,12,30) gives 0, which every caller
// reads as the empty date.
constexpr int64_t kEpochOffset = 25569;  // 1970-01-01 counted from 1899-12-30
}  // namespace

bool TDate::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int TDate::DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool TDate::IsValidYMD(int y, int m, int d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

TDate TDate::FromYMD(int y, int m, int d) {
  // Days are not range-checked. For example, FromYMD(2023,2,30) gives day 366 of the year that
  // began 2022-03-01, which is 2023-03-02.
  return TDate{static_cast<int32_t>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + kEpochOffset)};
}

// An empty date (days 0) decodes to 1899-12-30 rather than failing. ToYYYYMMDD checks IsEmpty
// first for that reason.
void TDate::Decode(int& y, int& m, int& d) const { CivilFromDays(days - kEpochOffset, y, m, d); }
int TDate::Year() const { int y, m, d; Decode(y, m, d); return y; }
int TDate::Month() const { int y, m, d; Decode(y, m, d); return m; }
int TDate::Day() const { int y, m, d; Decode(y, m, d); return d; }

std::string TDate::ToYYYYMMDD() const {
  if (IsEmpty()) return {};
  int y, m, d;
  Decode(y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

TDate TDate::Today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromYMD(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

TDateTime TDateTime::FromParts(int y, int mo, int d, int h, int mi, int s) {
  // The seconds become a fraction of a day. For example, 12:00:00 adds 43200/86400 = 0.5.
  return TDateTime{TDate::FromYMD(y, mo, d).days + (h * 3600 + mi * 60 + s) / 86400.0};
}

TDateTime TDateTime::Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void TDateTime::DecodeTime(int& h, int& mi, int& s) const {
  // fabs keeps the fraction positive for values below zero, that is, before 1899-12-30.
  double frac = std::fabs(value - std::trunc(value));
  int secs = static_cast<int>(std::lround(frac * 86400.0));
  // Rounding 23:59:59.6 gives 86400 seconds, which would read as 24:00:00. It is held at 23:59:59
  // instead.
  if (secs >= 86400) secs = 86399;
  h = secs / 3600;
  mi = secs / 60 % 60;
  s = secs % 60;
}

}  // namespace zel
