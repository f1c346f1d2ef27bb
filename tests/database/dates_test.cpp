/*
 * Checks the date helpers: Japanese era conversion from the built-in era table, month arithmetic
 * clamped to month ends, closing-day dates, fiscal period slots, era-aware text formatting and
 * fixed-format parsing. The era table and eraDisplay are global state, so SetUp loads the built-in
 * eras and turns era display off, and TearDown empties the table and resets the flag so no other
 * test inherits them.
 */
#include "database/app_settings.h"
#include "database/dates.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// Short helper for building calendar dates in the cases.
TDate D(int y, int m, int d) { return TDate::FromYMD(y, m, d); }

class Dates : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadBuiltInGengo();
    AppSettings().eraDisplay = 0;
  }
  void TearDown() override {
    GengoTable().clear();
    AppSettings().eraDisplay = 0;
  }
};

TEST_F(Dates, DateToWarekiAtEraBoundaries) {
  struct Case { TDate date; const char* name; const char* sign; int year; };
  // Dates sit on each side of an era start. A date before the earliest era still takes that era
  // with a counted-back year: 1860 gives 1860 - 1868 + 1 = -7.
  const Case cases[] = {
      {D(2019, 4, 30), "平成", "H", 31}, {D(2019, 5, 1), "令和", "R", 1},
      {D(1989, 1, 7), "昭和", "S", 64},  {D(1989, 1, 8), "平成", "H", 1},
      {D(1868, 9, 8), "明治", "M", 1},   {D(1868, 9, 7), "明治", "M", 1},  // same year, before the start
      {D(1860, 1, 1), "明治", "M", -7},
  };
  for (const auto& c : cases) {
    const TWarekiRec w = DateToWareki(c.date);
    EXPECT_EQ(w.name, c.name) << c.date.ToYYYYMMDD();
    EXPECT_EQ(w.sign, c.sign);
    EXPECT_EQ(w.year, c.year) << c.date.ToYYYYMMDD();
    EXPECT_EQ(w.month, c.date.Month());
    EXPECT_EQ(w.day, c.date.Day());
  }
}

TEST_F(Dates, DateToWarekiWithoutEras) {
  GengoTable().clear();
  // With an empty table the name is empty and the year stays Gregorian.
  const TWarekiRec w = DateToWareki(D(2024, 5, 1));
  EXPECT_EQ(w.name, "");
  EXPECT_EQ(w.year, 2024);
  LoadBuiltInGengo();
  EXPECT_EQ(DateToWareki(TDate{}).name, "");  // the empty date takes no era
}

TEST_F(Dates, MonthArithmeticAndClosingDates) {
  struct Case { TDate got, want; };
  // The day is clamped to the target month's end: 2024-03-31 minus 13 months is 2023-02-31,
  // clamped to 2023-02-28. Closing day 99 means month end, and 31 is rejected. With closing day
  // 20, a date after the 20th moves to the next month's 20th. The first argument then adds months:
  // 2024-12-25 closes on 2025-01-20, plus one month is 2025-02-20.
  const Case cases[] = {
      {AddMonthsClamped(1, D(2023, 1, 31)), D(2023, 2, 28)},
      {AddMonthsClamped(1, D(2024, 1, 31)), D(2024, 2, 29)},
      {AddMonthsClamped(11, D(2023, 1, 15)), D(2023, 12, 15)},
      {AddMonthsClamped(-1, D(2024, 1, 15)), D(2023, 12, 15)},
      {AddMonthsClamped(-13, D(2024, 3, 31)), D(2023, 2, 28)},
      {ClosingDate(0, 99, D(2024, 2, 10)), D(2024, 2, 29)},
      {ClosingDate(0, 99, D(2023, 2, 10)), D(2023, 2, 28)},
      {ClosingDate(0, 31, D(2024, 2, 10)), D(2024, 2, 10)},  // invalid closing day: unchanged
      {ClosingDate(0, 20, D(2024, 1, 25)), D(2024, 2, 20)},
      {ClosingDate(0, 20, D(2024, 1, 15)), D(2024, 1, 20)},
      {ClosingDate(0, 20, D(2024, 1, 20)), D(2024, 1, 20)},
      {ClosingDate(1, 20, D(2024, 12, 25)), D(2025, 2, 20)},
      {ClosingDate(2, 99, D(2023, 12, 31)), D(2024, 2, 29)},
      {AddMonthsClamped(3, TDate{}), TDate{}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got.ToYYYYMMDD(), c.want.ToYYYYMMDD());
  // Both dates are moved to their closing dates before counting: 2024-04-20 minus 2024-01-20 is 3
  // months, and 2025-03-31 minus 2024-04-30 is 11.
  EXPECT_EQ(ClosingMonthDiff(20, D(2024, 3, 25), D(2024, 1, 15)), 3);
  EXPECT_EQ(ClosingMonthDiff(99, D(2025, 3, 31), D(2024, 4, 1)), 11);
}

TEST_F(Dates, PeriodSlotsOfATwelveMonthYear) {
  const TDate start = D(2024, 4, 1);
  // Twelve months fill sixteen slots, leaving 4, 8, 12 and 16 for quarter closings: month index i
  // takes i + i/3 + 1, so i = 11 gives 15.
  const int expect[12] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
  for (int i = 0; i < 12; ++i) {
    const TDate first = AddMonthsClamped(i, start);
    const TDate last = ClosingDate(0, 99, first);
    EXPECT_EQ(PeriodSlot(99, 0, first, last, start), expect[i]) << i;
  }
  // Closings: the last month of each quarter with withClosing 1.
  EXPECT_EQ(PeriodSlot(99, 1, D(2024, 6, 1), D(2024, 6, 30), start), 4);
  EXPECT_EQ(PeriodSlot(99, 1, D(2025, 3, 1), D(2025, 3, 31), start), 16);
  EXPECT_EQ(PeriodSlot(99, 1, D(2024, 5, 1), D(2024, 5, 31), start), 2);  // not a quarter end
  EXPECT_EQ(PeriodSlot(99, 1, D(2025, 3, 31), D(2025, 3, 31), start), 16);
  // Periods before or after the twelve months give -1.
  EXPECT_EQ(PeriodSlot(99, 0, D(2025, 4, 1), D(2025, 4, 30), start), -1);
  EXPECT_EQ(PeriodSlot(99, 0, D(2024, 3, 1), D(2024, 3, 31), start), -1);
  // Closing day 20: 25 April already belongs to the May period.
  EXPECT_EQ(PeriodSlot(20, 0, D(2024, 4, 25), D(2024, 5, 20), D(2024, 3, 21)), 2);

  // MonthToSlot gives the zero-based slot m - 1 + (m - 1) / 3 for months 1 to 12, so 7 gives 8; 0
  // and 13 also give 0.
  const int slots[14] = {0, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0};
  for (int m = 0; m <= 13; ++m) EXPECT_EQ(MonthToSlot(m), slots[m]) << m;
}

TEST_F(Dates, KanjiAndSlashTextsWithAndWithoutEra) {
  const TDate may1 = D(2024, 5, 1);
  struct Case { int era; bool kanji; const char* format; int kind; TDate date; const char* out; };
  // The kind argument picks the era form (full name, sign with or without a space, or bare era
  // year). Single-letter fields are padded with spaces and double ones with zeros. Formats with no
  // era form, such as yyyy-mm-dd and y/m/, give empty text when eras are on.
  const Case cases[] = {
      {1, true, "yyyy年m月d日", 1, may1, "令和  6年 5月 1日"},
      {0, true, "yyyy年m月d日", 1, may1, "2024年 5月 1日"},
      {1, true, "yyyy年m月", 1, may1, "令和  6年 5月"},
      {0, true, "yyyy年m月", 1, may1, "2024年 5月"},
      {1, true, "yy年m月", 2, may1, "R  6年 5月"},
      {0, true, "yy年m月", 1, D(2005, 3, 1), "05年 3月"},
      {1, true, "yyyy年mm月dd日", 0, may1, "06年05月01日"},
      {0, true, "yyyy年mm月dd日", 0, may1, "2024年05月01日"},
      {1, true, "yyyy年 m月 d日", 3, may1, "令和  6年 5月 1日"},
      {1, true, "yy年 mm月", 9, D(2019, 4, 30), "平成 31年 04月"},
      {0, true, "yy年 m月", 1, D(2009, 11, 2), "09年 11月"},
      {1, true, "yyyy-mm-dd", 1, may1, ""},  // no era form
      {0, true, "yyyy-mm-dd", 1, may1, "2024-05-01"},
      {1, false, "yyyy/mm/dd", 2, may1, "R 06/05/01"},
      {1, false, "yyyy/mm/dd", 3, may1, "R06/05/01"},
      {1, false, "yyyy/mm/dd", 0, may1, "06/05/01"},
      {0, false, "yyyy/mm/dd", 1, may1, "2024/05/01"},
      {0, false, "yy/mm/dd", 1, may1, "24/05/01"},
      {1, false, "yyyy/m/d", 1, may1, "令和  6/ 5/ 1"},
      {0, false, "yyyy/m/d", 1, may1, "2024/ 5/ 1"},
      {0, false, "y/m/d", 1, D(2009, 5, 1), " 9/ 5/ 1"},
      {0, false, "y/m", 1, may1, "24/5"},
      {1, false, "y/m/", 1, may1, ""},
      {0, false, "y/m/", 1, may1, "24/ 5"},
      {1, false, "yy2/mm/dd", 2, may1, "R06/05/01"},
      {0, false, "yy2/mm/dd", 2, may1, "24/05/01"},
      {1, false, "y", 3, D(1989, 1, 8), "H1"},
  };
  for (const auto& c : cases) {
    AppSettings().eraDisplay = c.era;
    const std::string got = c.kanji ? FormatDateKanji(c.format, c.kind, c.date) : FormatDateSlash(c.format, c.kind, c.date);
    EXPECT_EQ(got, c.out) << c.format << " era " << c.era << " kind " << c.kind;
  }
}

TEST_F(Dates, PeriodAndDateTexts) {
  EXPECT_EQ(FormatPeriod(D(2024, 4, 1), D(2025, 3, 31)), "2024/04/01 ～ 2025/03/31");
  AppSettings().eraDisplay = 1;
  // Each end of the period takes its own era, so one text can span two eras.
  EXPECT_EQ(FormatPeriod(D(2019, 4, 1), D(2020, 3, 31)), "H 31/04/01 ～ R 02/03/31");
  const TDateTime t = TDateTime::FromParts(2024, 5, 1, 9, 7, 3);
  EXPECT_EQ(DateTextOf(2, t), "24/05/01");
  EXPECT_EQ(DateTextOf(4, t), "2024/05/01");
  EXPECT_EQ(DateTextOf(0, t), "2024/05/01 09:07");
  // An empty date-time gives empty text; a quoted yyyy is printed literally.
  EXPECT_EQ(DateTextOf(0, TDateTime{}), "");
  EXPECT_EQ(FormatDateTime("yyyy/m/d h:n:s \"yyyy\" hh:nn:ss", t), "2024/5/1 9:7:3 yyyy 09:07:03");
}

TEST_F(Dates, ParseDateFixed) {
  // Surrounding spaces and single-digit fields are accepted; seconds default to 0 when left out.
  EXPECT_EQ(ParseDateFixed("2024/05/01").value, D(2024, 5, 1).days);
  EXPECT_EQ(ParseDateFixed(" 2024/5/1 ").value, D(2024, 5, 1).days);
  EXPECT_EQ(ParseDateFixed("2024/05/01 09:07:03"), TDateTime::FromParts(2024, 5, 1, 9, 7, 3));
  EXPECT_EQ(ParseDateFixed("2024/05/01 09:07"), TDateTime::FromParts(2024, 5, 1, 9, 7, 0));
  // Each unparseable or invalid input gives a value of 0.
  for (const char* bad : {"", "2024/02/30", "2024-05-01", "abc", "2024/05/01 25:00", "2024/05/01x", "2024/5"})
    EXPECT_EQ(ParseDateFixed(bad).value, 0) << bad;
}

}  // namespace
}  // namespace zel
