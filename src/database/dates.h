#pragma once
// Japanese eras, the accounting calendar of closing days and 16 period slots, and the
// date texts that switch between era and Gregorian form by the operator's preference
// (AppSettings().eraDisplay, read at every call).
#include <cstdint>
#include <string>
#include <vector>

#include "database/tdate.h"

namespace zel {

struct TGengoRec {
  std::string name;   // "令和"
  std::string sign;   // "R"
  TDate startDate;
  int startYear = 0;  // Gregorian year of startDate
};

// The application-wide era table, newest era first. Empty until loaded.
std::vector<TGengoRec>& GengoTable();
// Replaces the table with the five built-in eras (令和, 平成, 昭和, 大正, 明治).
void LoadBuiltInGengo();

struct TWarekiRec {
  std::string name;
  std::string sign;
  int16_t year = 0;   // era year, or the Gregorian year when no era applies
  int16_t month = 0;
  int16_t day = 0;
};

// The era form of a date. A date before every era keeps the oldest era with a year of 0
// or less; an empty table or the empty date gives the Gregorian year without a name.
TWarekiRec DateToWareki(TDate date);

// Adds months; the day is reduced to the new month's length. The empty date stays empty.
TDate AddMonthsClamped(int months, TDate date);
// The closing date `months` months after the period that holds `date`, for closing day
// 1..28 or 99 (month end); any other closing day returns the date unchanged.
TDate ClosingDate(int months, int closingDay, TDate date);
// Months between the closing periods of `earlier` and `later`.
int ClosingMonthDiff(int closingDay, TDate later, TDate earlier);
// Slot 1..16 of the period list for the period b..c of a year starting at `start`; -1
// when it lies outside the year. withClosing 1 asks for the quarter / year-end closing.
int PeriodSlot(int closingDay, int withClosing, TDate b, TDate c, TDate start);
// 0-based slot of month 1..12 of the year (12 -> 14); 0 for any other month.
int MonthToSlot(int month);

// Date texts of the slash and kanji families. kind chooses the era prefix: 0 none,
// 1 name, 2 sign, (slash only) 3 sign with every space removed, other kinds the name.
std::string FormatDateSlash(const std::string& format, int kind, TDate date);
std::string FormatDateKanji(const std::string& format, int kind, TDate date);
// "start ～ end", each date in era-sign or "yyyy/mm/dd" form.
std::string FormatPeriod(TDate start, TDate end);
// "" for 0; kind 2 "yy/mm/dd", kind 4 "yyyy/mm/dd", other kinds "yyyy/mm/dd hh:nn".
std::string DateTextOf(int kind, TDateTime date);
// "yyyy/mm/dd" (year of 1, 2 or 4 digits; a two-figure year falls within 50 years before
// now), optionally followed by "hh:mm" or "hh:mm:ss"; 0 on failure.
TDateTime ParseDateFixed(const std::string& text);

// Date formatting with the usual letters: yyyy (yyy), yy (y), mm, m, dd, d, hh, h, nn, n,
// ss, s (letters in either case); text in '…' or "…" and every other character is literal.
std::string FormatDateTime(const std::string& format, TDateTime value);
inline std::string FormatDateTime(const std::string& format, TDate date) {
  return FormatDateTime(format, TDateTime{static_cast<double>(date.days)});
}

}  // namespace zel
