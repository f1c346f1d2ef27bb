/*
 * Converts between dates and display text: it keeps the era table and turns dates into era fields,
 * does month arithmetic with closing days and period slots, formats slash and kanji date families,
 * and parses a fixed date-time layout. FormatDateSlash and FormatDateKanji look the format up in a
 * row table. Depending on the era-display setting, they then print either the era pattern with the
 * fields from DateToWareki or the Gregorian pattern, and otherwise hand off to FormatDateTime.
 * GengoTable is state shared with DateToWareki, so era text depends on the table having been
 * filled first, for example by LoadBuiltInGengo. ClosingDate, ClosingMonthDiff and PeriodSlot all
 * build on AddMonthsClamped.
 */
#include "database/dates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "database/app_settings.h"
#include "database/sjis_text.h"
#include "platform/ascii_text.h"

namespace zel {
namespace {

// Only the setting value 1 selects era text in FormatFamily and FormatPeriod; every other value
// gives Gregorian text.
bool EraDisplay() { return AppSettings().eraDisplay == 1; }

// Fills a pattern of three int fields, with a leading %s for the prefix only when withPrefix is
// set; snprintf cuts any text beyond 127 characters.
std::string Printf(const char* pattern, const char* prefix, bool withPrefix, int a, int b, int c) {
  char buf[128];
  if (withPrefix)
    std::snprintf(buf, sizeof buf, pattern, prefix, a, b, c);
  else
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

// One row of a format table. era == nullptr: the format has no era form. greg ==
// nullptr: the Gregorian text is the general formatting of gregFormat (or the format).
struct FormatRow {
  // formats[1] is an alternative spelling that also matches; when it is empty there is none.
  std::string_view formats[2];
  const char* era;
  const char* greg;
  bool gregYY;             // the Gregorian pattern takes the two-figure year
  const char* gregFormat;  // general formatting of this format instead of the row's own
};

// Rows are matched in order and the first hit wins. With gregYY the year prints as year % 100, so
// "yy/m/d" on 2024-03-05 gives "24/ 3/ 5".
constexpr FormatRow kSlashRows[] = {
    {{"yyyy/mm/dd", "yy/mm/dd"}, "%s %.2d/%.2d/%.2d", nullptr, false, nullptr},
    {{"yyyy/mm", "yy/mm"}, "%s %.2d/%.2d", nullptr, false, nullptr},
    {{"yyyy", "yy"}, "%s %.2d", nullptr, false, nullptr},
    {{"yyyy/m/d", {}}, "%s %2d/%2d/%2d", "%4d/%2d/%2d", false, nullptr},
    {{"yy/m/d", "y/m/d"}, "%s %2d/%2d/%2d", "%2d/%2d/%2d", true, nullptr},
    {{"yyyy/m", {}}, "%s %2d/%2d", "%4d/%2d", false, nullptr},
    {{"yy/m", {}}, "%s %2d/%2d", "%2d/%2d", true, nullptr},
    {{"y/m", {}}, "%s %2d/%2d", nullptr, false, nullptr},
    {{"y/m/", {}}, nullptr, "%2d/%2d", true, nullptr},
    {{"y", {}}, "%s %2d", nullptr, false, nullptr},
    {{"yy2/mm/dd", {}}, "%s%.2d/%.2d/%.2d", nullptr, false, "yy/mm/dd"},
};

// Rows whose greg is nullptr leave the Gregorian text to FormatDateTime, which gets the format
// string itself.
constexpr FormatRow kKanjiRows[] = {
    {{"yyyy年mm月dd日", "yy年mm月dd日"}, "%s %.2d年%.2d月%.2d日", nullptr, false, nullptr},
    {{"yyyy年mm月", "yy年mm月"}, "%s %.2d年%.2d月", nullptr, false, nullptr},
    {{"yyyy年", "yy年"}, "%s %.2d年", nullptr, false, nullptr},
    {{"yyyy年m月d日", {}}, "%s %2d年%2d月%2d日", "%4d年%2d月%2d日", false, nullptr},
    {{"yy年m月d日", "y年m月d日"}, "%s %2d年%2d月%2d日", "%2d年%2d月%2d日", true, nullptr},
    {{"yyyy年m月", {}}, "%s %2d年%2d月", "%4d年%2d月", false, nullptr},
    {{"yy年m月", "y年m月"}, "%s %2d年%2d月", "%.2d年%2d月", true, nullptr},
    {{"y", {}}, "%s %2d年", nullptr, false, nullptr},
    {{"yyyy年 m月 d日", {}}, "%s %2d年 %d月 %d日", "%4d年 %d月 %d日", false, nullptr},
    {{"yy年 m月 d日", "y年 m月 d日"}, "%s %2d年 %d月 %d日", "%.2d年 %d月 %d日", true, nullptr},
    {{"yyyy年 m月", {}}, "%s %2d年 %d月", "%4d年 %d月", false, nullptr},
    {{"yy年 m月", "y年 m月"}, "%s %2d年 %d月", "%.2d年 %d月", true, nullptr},
    {{"yyyy年 mm月 dd日", "yy年 mm月 dd日"}, "%s %.2d年 %.2d月 %.2d日", nullptr, false, nullptr},
    {{"yyyy年 mm月", "yy年 mm月"}, "%s %.2d年 %.2d月", nullptr, false, nullptr},
};

// Linear search over both spellings of each row; nullptr when no row matches.
template <std::size_t N>
const FormatRow* FindRow(const FormatRow (&rows)[N], const std::string& format) {
  for (const auto& r : rows)
    if (r.formats[0] == format || (!r.formats[1].empty() && r.formats[1] == format)) return &r;
  return nullptr;
}

template <std::size_t N>
std::string FormatFamily(const FormatRow (&rows)[N], bool slash, const std::string& format, int kind,
                         TDate date) {
  const FormatRow* row = FindRow(rows, format);
  // With era display on, a format that has no era pattern yields "" rather than a Gregorian
  // fallback. kind picks the prefix: 0 none, 2 the sign, 3 the sign for slash formats and the name
  // for kanji formats, and 1 or any other value the name.
  if (EraDisplay()) {
    if (!row || !row->era) return {};
    const TWarekiRec w = DateToWareki(date);
    std::string prefix;
    switch (kind) {
      case 0: break;
      case 1: prefix = w.name; break;
      case 2: prefix = w.sign; break;
      case 3: prefix = slash ? w.sign : w.name; break;
      default: prefix = w.name; break;
    }
    // With the built-in eras, "yy/m/d" on 2024-03-05 with kind 2 prints "R  6/ 3/ 5": the
    // pattern's space plus the %2d padding. Kind 0 prints an empty prefix and passes the text
    // through TrimControls.
    std::string text = Printf(row->era, prefix.c_str(), true, w.year, w.month, w.day);
    if (kind == 0) text = TrimControls(text);
    if (slash && kind == 3) text = RemoveSpaces(text);
    return text;
  }
  // Uses the row's own pattern when it has one; otherwise FormatDateTime gets gregFormat (only
  // "yy2/mm/dd" has one) or, for an unknown format, the format string itself.
  if (!row || !row->greg) return FormatDateTime(row && row->gregFormat ? row->gregFormat : format, date);
  int y, m, d;
  date.Decode(y, m, d);
  return Printf(row->greg, "", false, row->gregYY ? y % 100 : y, m, d);
}

// Reads at most maxDigits digits starting at p and advances p past them. "12345" with maxDigits 4
// gives 1234 and leaves p on "5"; no digit at p gives -1, so a parsed 0 stays distinguishable.
int ParseNumber(std::string_view s, std::size_t& p, int maxDigits) {
  const std::size_t start = p;
  int v = 0;
  while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])) && p - start < static_cast<std::size_t>(maxDigits))
    v = v * 10 + (s[p++] - '0');
  return p == start ? -1 : v;
}

}  // namespace

// Era table shared with DateToWareki, newest era first; it stays empty until something fills it.
std::vector<TGengoRec>& GengoTable() {
  static std::vector<TGengoRec> table;
  return table;
}

void LoadBuiltInGengo() {
  struct Era { const char* name; const char* sign; int y, m, d; };
  // Listed newest first because DateToWareki takes the first era whose start is not after the
  // date.
  static const Era kEras[] = {
      {"令和", "R", 2019, 5, 1},  {"平成", "H", 1989, 1, 8},  {"昭和", "S", 1926, 12, 25},
      {"大正", "T", 1912, 7, 30}, {"明治", "M", 1868, 9, 8},
  };
  auto& table = GengoTable();
  // Clearing first makes a repeated load replace the table instead of appending to it.
  table.clear();
  for (const auto& e : kEras) {
    const TDate start = TDate::FromYMD(e.y, e.m, e.d);
    table.push_back({e.name, e.sign, start, start.Year()});
  }
}

TWarekiRec DateToWareki(TDate date) {
  TWarekiRec rec;
  int y, m, d;
  date.Decode(y, m, d);
  bool taken = false;
  // Days count from 1899-12-30, so Meiji dates are negative: only the empty date (0)
  // stands for "no date".
  if (!date.IsEmpty()) {
    // Walks from newest to oldest, overwriting the fields at each step and stopping at the first
    // era that has started by the date. 2019-04-30 passes Reiwa and stops at Heisei: 2019 - 1989 +
    // 1 = 31. A date before every era keeps the oldest era, so 1860 gives Meiji year -7.
    for (const auto& era : GengoTable()) {
      // An entry with an empty name ends the walk early.
      if (era.name.empty()) break;
      rec.name = era.name;
      rec.sign = era.sign;
      rec.year = static_cast<int16_t>(y - era.startYear + 1);
      taken = true;
      if (date >= era.startDate) break;
    }
  }
  // An empty date or an empty table gives the Gregorian year with no name or sign.
  if (!taken) {
    rec.name.clear();
    rec.sign.clear();
    rec.year = static_cast<int16_t>(y);
  }
  rec.month = static_cast<int16_t>(m);
  rec.day = static_cast<int16_t>(d);
  return rec;
}

// 2024-01-31 plus 1 month: n = 2024*12 + 0 + 1, which gives 2024-02, and the day becomes min(31,
// 29) = 29. An empty date comes back unchanged.
TDate AddMonthsClamped(int months, TDate date) {
  if (date.IsEmpty()) return date;
  int y, m, d;
  date.Decode(y, m, d);
  // Floor division keeps the rule right for totals below zero as well.
  const long long n = static_cast<long long>(y) * 12 + (m - 1) + months;
  // For n = -1, (n - 11) / 12 = -1 and nm = -1 + 12 + 1 = 12, so the month stays within 1..12.
  const long long ny = n >= 0 ? n / 12 : (n - 11) / 12;
  const int nm = static_cast<int>(n - ny * 12) + 1;
  const int ny32 = static_cast<int>(ny);
  return TDate::FromYMD(ny32, nm, std::min(d, TDate::DaysInMonth(ny32, nm)));
}

// closingDay 1..28 is a day of the month and 99 means month end; any other value, or an empty
// date, returns the date unchanged.
TDate ClosingDate(int months, int closingDay, TDate date) {
  if (!((closingDay >= 1 && closingDay <= 28) || closingDay == 99)) return date;
  if (date.IsEmpty()) return date;
  // A date past the closing day belongs to the following month's closing. With day 20 and months
  // 0, 2024-03-25 gives 2024-04-20, while 2024-03-15 gives 2024-03-20.
  const bool nextPeriod = closingDay != 99 && closingDay < date.Day();
  const TDate moved = AddMonthsClamped(months + (nextPeriod ? 1 : 0), date);
  int y, m, d;
  moved.Decode(y, m, d);
  return TDate::FromYMD(y, m, closingDay == 99 ? TDate::DaysInMonth(y, m) : closingDay);
}

// Counts whole months between the two closing dates. With day 20, later 2024-03-25 and earlier
// 2024-03-15 close on 04-20 and 03-20, so the result is 1.
int ClosingMonthDiff(int closingDay, TDate later, TDate earlier) {
  const TDate a = ClosingDate(0, closingDay, earlier);
  const TDate b = ClosingDate(0, closingDay, later);
  return (b.Year() - a.Year()) * 12 + b.Month() - a.Month();
}

// g is the smaller month distance of b and c from start. Months 0..2 map to slots 1..3, 3..5 to
// 5..7, 6..8 to 9..11 and 9..11 to 13..15, leaving a gap after each quarter. A negative g or one
// above 11 gives -1.
int PeriodSlot(int closingDay, int withClosing, TDate b, TDate c, TDate start) {
  const int g = std::min(ClosingMonthDiff(closingDay, c, start), ClosingMonthDiff(closingDay, b, start));
  int w = 0;
  // With withClosing 1, equal b and c give 16, and the last month of a quarter moves into the gap
  // slot after it: g = 5 gives 8 instead of 7.
  if (withClosing == 1) {
    if (b == c) return 16;
    if (g == 2 || g == 5 || g == 8 || g == 11) w = 1;
  }
  if (g >= 0 && g <= 2) return g + w + 1;
  if (g >= 3 && g <= 5) return g + w + 2;
  if (g >= 6 && g <= 8) return g + w + 3;
  if (g >= 9 && g <= 11) return g + w + 4;
  return -1;
}

// Zero-based form of the same gap layout: month 4 gives 3 + 1 = 4 and month 12 gives 14. An
// out-of-range month gives 0, the same as January.
int MonthToSlot(int month) {
  if (month < 1 || month > 12) return 0;
  return (month - 1) + (month - 1) / 3;
}

std::string FormatDateSlash(const std::string& format, int kind, TDate date) {
  // Any exception during formatting falls back to the fixed yyyy/mm/dd text.
  try {
    return FormatFamily(kSlashRows, true, format, kind, date);
  } catch (...) {
    return FormatDateTime("yyyy/mm/dd", date);
  }
}

std::string FormatDateKanji(const std::string& format, int kind, TDate date) {
  try {
    return FormatFamily(kKanjiRows, false, format, kind, date);
  } catch (...) {
    return FormatDateTime("yyyy年mm月dd日", date);
  }
}

std::string FormatPeriod(TDate start, TDate end) {
  // The era form prints the sign and two-figure fields, so with the built-in eras 2024-04-01
  // becomes "R 06/04/01".
  auto one = [](TDate d) {
    if (!EraDisplay()) return FormatDateTime("yyyy/mm/dd", d);
    const TWarekiRec w = DateToWareki(d);
    return Printf("%s %.2d/%.2d/%.2d", w.sign.c_str(), true, w.year, w.month, w.day);
  };
  return one(start) + " ～ " + one(end);
}

std::string DateTextOf(int kind, TDateTime date) {
  // A value of 0 counts as no date and gives empty text.
  if (date.value == 0) return {};
  switch (kind) {
    case 2: return FormatDateTime("yy/mm/dd", date);
    case 4: return FormatDateTime("yyyy/mm/dd", date);
    default: return FormatDateTime("yyyy/mm/dd hh:nn", date);
  }
}

// Accepts y/m/d, or m/d in the current year, optionally followed by spaces and hh:mm[:ss]. Any
// other shape, an invalid date or an out-of-range time gives the empty TDateTime.
TDateTime ParseDateFixed(const std::string& text) {
  const std::string s = TrimControls(text);
  std::size_t p = 0;
  int parts[3];
  std::size_t yearDigits = 0;
  int count = 0;
  while (count < 3) {
    const std::size_t before = p;
    // The year takes up to four digits, the month and day up to two. "20241" reads 2024, finds no
    // slash and stops with one part, which is rejected.
    const int v = ParseNumber(s, p, count == 0 ? 4 : 2);
    if (v < 0) return {};
    if (count == 0) yearDigits = p - before;
    parts[count++] = v;
    if (p < s.size() && s[p] == '/') {
      ++p;
      continue;
    }
    break;
  }
  int y, m, d;
  if (count == 3) {
    y = parts[0];
    m = parts[1];
    d = parts[2];
    // With a current year of 2024 the threshold is 1974: "80/1/2" becomes 1980, while "50/1/2"
    // becomes 1950, which is below 1974 and so turns into 2050. Years therefore land in
    // 1974..2073.
    if (yearDigits <= 2) {
      // Two-figure years fall within the 50 years before the current year.
      const int threshold = TDate::Today().Year() - 50;
      y += threshold / 100 * 100;
      if (y < threshold) y += 100;
    } else if (yearDigits == 3) {
      return {};
    }
  } else if (count == 2) {
    y = TDate::Today().Year();
    m = parts[0];
    d = parts[1];
  } else {
    return {};
  }
  if (!TDate::IsValidYMD(y, m, d)) return {};
  int hh = 0, mi = 0, ss = 0;
  if (p < s.size()) {
    // The time needs at least one space before it and must use up the rest of the text: "2024/1/2
    // 9:05" is accepted, "2024/1/2x" is not.
    if (s[p] != ' ') return {};
    while (p < s.size() && s[p] == ' ') ++p;
    hh = ParseNumber(s, p, 2);
    if (hh < 0 || p >= s.size() || s[p] != ':') return {};
    ++p;
    mi = ParseNumber(s, p, 2);
    if (mi < 0) return {};
    if (p < s.size() && s[p] == ':') {
      ++p;
      ss = ParseNumber(s, p, 2);
      if (ss < 0) return {};
    }
    if (p != s.size() || hh > 23 || mi > 59 || ss > 59) return {};
  }
  return TDateTime::FromParts(y, m, d, hh, mi, ss);
}

std::string FormatDateTime(const std::string& format, TDateTime value) {
  int y, mo, d, h, mi, s;
  // The date comes from the floor of the day count; the time of day comes from DecodeTime.
  TDate{static_cast<int32_t>(std::floor(value.value))}.Decode(y, mo, d);
  value.DecodeTime(h, mi, s);
  std::string out;
  char buf[16];
  auto num = [&](int v, bool twoDigits) {
    std::snprintf(buf, sizeof buf, twoDigits ? "%02d" : "%d", v);
    out += buf;
  };
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    // Text in double or single quotes is copied as it stands; an unclosed quote copies the rest of
    // the format.
    if (c == '"' || c == '\'') {
      const std::size_t close = format.find(c, i + 1);
      const std::size_t stop = close == std::string::npos ? format.size() : close;
      out.append(format, i + 1, stop - i - 1);
      i = close == std::string::npos ? stop : close + 1;
      continue;
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only y, m, d, h, n and s, in either case, are fields; m is always the month and n the
    // minute.
    if (lower != 'y' && lower != 'm' && lower != 'd' && lower != 'h' && lower != 'n' && lower != 's') {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < format.size() && std::tolower(static_cast<unsigned char>(format[i + run])) == lower) ++run;
    if (lower == 'y') {
      // One or two y give the two-figure year, kept within 0..99 even for negative years; three or
      // more give four figures.
      if (run <= 2) num(((y % 100) + 100) % 100, true);
      else std::snprintf(buf, sizeof buf, "%04d", y), out += buf;
      i += run;
      continue;
    }
    // Other letters: one gives the bare number, two the two-figure form; longer runs
    // are read two letters at a time.
    const std::size_t used = std::min<std::size_t>(run, 2);
    // "ddd" on day 5 prints "05" and then "5", and "hh:nn" at 9:05 prints "09:05".
    const int v = lower == 'm' ? mo : lower == 'd' ? d : lower == 'h' ? h : lower == 'n' ? mi : s;
    num(v, used == 2);
    i += used;
  }
  return out;
}

}  // namespace zel
