// Field-by-field content of the six schedule blocks, one register record at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "database/amount.h"
#include "database/dates.h"
#include "schedules/hj19.h"
#include "schedules/hj19_rows.h"

namespace zel {
namespace {

Amount Yen(int64_t yen) { return Amount::FromYen(yen); }
Amount Units(int64_t u) { return Amount::FromUnits(u); }
// D wraps TDate::FromYMD; TDate{} is the empty date that the acquisition-date test feeds to every
// block. The Units tests treat 10,000 units as one yen, so Units(12345000) is 1,234.5 and
// Units(1000) prints as the rate 0.100.
TDate D(int y, int m, int d) { return TDate::FromYMD(y, m, d); }

using Row = std::map<std::string, std::string>;  // field suffix -> text

// Fixture shared by the row tests. gtest builds a fresh instance for every TEST_F, so tests that
// overwrite ctx fields (fiscal-year bounds, rounding mode, month counts) do not leak into later
// tests.
class ScheduleRows : public ::testing::Test {
 protected:
  // Runs before each test; the expected date fields are an era name plus a year (平成 31 for April
  // 2019, 令和 1 for October 2019), so the era data must be loaded before any maker runs.
  void SetUp() override { LoadBuiltInGengo(); }

  // Fiscal year April 2019 to March 2020, twelve months, amounts truncated.
  TScheduleContext ctx{D(2019, 4, 1), D(2020, 3, 31), 12, 12, 0};

  // Runs a block's maker and keys the row by the code's suffix ("0700", "ZOKUSEI").
  Row Make(int number, const TSisanRec& r) {
    // The codes are fetched first so that the values the maker appends can be checked against the
    // code count and then paired with the codes by position.
    const auto codes = ScheduleFieldCodes(number);
    std::vector<std::string> values;
    // A number outside 1 to 6 calls no maker, so values stays empty; ScheduleFieldCodes(7) is also
    // empty, so the size check still holds and the row is empty.
    switch (number) {
      case 1: MakeTeigakuRow(r, ctx, codes, values); break;
      case 2: MakeTeirituRow(r, ctx, codes, values); break;
      case 3: MakeLeaseRow(r, ctx, codes, values); break;
      case 4: MakeKintouRow(r, ctx, codes, values); break;
      case 5: MakeShougakuRow(r, ctx, codes, values); break;
      case 6: MakeIkkatuRow(r, ctx, codes, values); break;
    }
    // Every maker must append exactly one value per field code, in table order; the loop below
    // pairs them by index.
    EXPECT_EQ(values.size(), codes.size());
    Row row;
    // Keys each value by the text after the last underscore, e.g. "TEIRITU_MEISAI_19_2500" becomes
    // "2500". A code with no underscore gives rfind == npos, and npos + 1 wraps to 0, so the whole
    // code becomes the key.
    for (size_t i = 0; i < codes.size(); ++i) row[codes[i].substr(codes[i].rfind('_') + 1)] = values[i];
    return row;
  }

  // Every field not named in `filled` must be empty.
  static void ExpectOnly(const Row& row, const Row& filled) {
    // A field absent from `filled` is expected to be the empty string, so one short list states
    // the whole row; the streamed code names the failing field.
    for (const auto& [code, value] : row) {
      auto it = filled.find(code);
      EXPECT_EQ(value, it == filled.end() ? "" : it->second) << "_" << code;
    }
    // The first loop only visits fields the block produced; this one catches an expected field
    // that the block's code table does not contain at all.
    for (const auto& [code, value] : filled) EXPECT_TRUE(row.count(code)) << "no field _" << code;
  }
};

// The old straight-line asset of 1 March 2007: cost 1,000,000.
TSisanRec OldStraightLine(int64_t book, int64_t depreciation) {
  // Acquired 1 March 2007, so the tests treat it as an old-method asset. The depreciation argument
  // goes to both SYOUKINKEI and FUTUSYOUKIN, and the book value plus depreciation decides the
  // stage: the final stage applies once 5% of cost (50,000) is at least book + depreciation.
  TSisanRec r;
  r.KNAME = "建物";
  r.MEISYOU = "本社屋";
  r.SYUTODATE = D(2007, 3, 1);
  r.SYOUKIKANSTR = 1;
  r.SYOUKIKANEND = 12;
  r.TAIYOUYY = 10;
  r.SYUTOKIN = Yen(1000000);
  r.MATUMISYOUKIN = Yen(book);
  r.SYOUKINKEI = Yen(depreciation);
  r.FUTUSYOUKIN = Yen(depreciation);
  r.SYOURITU = Units(1000);  // 0.100
  return r;
}

TEST_F(ScheduleRows, FieldCodeTablesHaveTheFormsCountsAndOrder) {
  const std::pair<int, size_t> counts[] = {{1, 61}, {2, 69}, {3, 60}, {4, 17}, {5, 15}, {6, 15}};
  // Block 7 has no table. The lump-sum block's second part has its own nine-code table, which
  // matches the nine values MakeIkkatuTouki returns.
  for (auto [n, count] : counts) EXPECT_EQ(ScheduleFieldCodes(n).size(), count) << n;
  EXPECT_EQ(IkkatuToukiFieldCodes().size(), 9u);
  EXPECT_TRUE(ScheduleFieldCodes(7).empty());

  const auto t = ScheduleFieldCodes(2);
  // Gives a code's position in the declining-balance table. A missing code yields the table size,
  // so the adjacency checks below would fail rather than pass by accident.
  auto at = [&](const std::string& c) { return std::find(t.begin(), t.end(), "TEIRITU_MEISAI_19_" + c) - t.begin(); };
  EXPECT_EQ(t.front(), "TEIRITU_MEISAI_19_ZOKUSEI");
  EXPECT_EQ(t.back(), "TEIRITU_MEISAI_19_5100");
  // Each x10 code sits directly before its x00 partner (2510, 2500, 2610, 2600), so the table is
  // not in plain numeric order, and the makers must follow the table order exactly.
  EXPECT_EQ(at("2510") + 1, at("2500"));
  EXPECT_EQ(at("2500") + 1, at("2610"));
  EXPECT_EQ(at("2610") + 1, at("2600"));
  EXPECT_EQ(ScheduleFieldCodes(1).back(), "TEIGAKU_MEISAI_19_4700");
  // The lease and small-amount codes carry no "_19" part, unlike the straight-line and
  // declining-balance codes.
  EXPECT_EQ(ScheduleFieldCodes(3).back(), "LEASE_MEISAI_4300");
  EXPECT_EQ(ScheduleFieldCodes(5).front(), "SHOUGAKU_MEISAI_0110");
}

TEST(ScheduleIdentifiers, FormCodesAndBlockNames) {
  struct Case {
    int number;
    const char *form, *rows, *second;
  } cases[] = {
      {1, "HJK160119", "TEIGAKU_MEISAI_19", "TEIGAKU_OTHER_19"},
      {2, "HJK160219", "TEIRITU_MEISAI_19", "TEIRITU_OTHER_19"},
      {3, "HJK160419", "LEASE_MEISAI", "LEASE_OTHER"},
      {4, "HJK160619", "KINTOUSHOUKYAKU_MEISAI", "ICHIJISHOUKYAKU_MEISAI"},
      {5, "HJK160719", "SHOUGAKU_MEISAI", ""},
      {6, "HJK160819", "IKKATU_MEISAI", "IKKATU_TOUKI"},
      {0, "", "", ""},
      {7, "", "", ""},
  };
  // Index 0 names the row block and 1 the second block; index 2, block 0, block 7 and block 5's
  // second block all give the empty string.
  const THojinZeiGenka19DataMake builder;
  for (const auto& c : cases) {
    EXPECT_EQ(builder.GetFormCode(c.number), c.form) << c.number;
    EXPECT_EQ(builder.GetBlockName(c.number, 0), c.rows) << c.number;
    EXPECT_EQ(builder.GetBlockName(c.number, 1), c.second) << c.number;
    EXPECT_EQ(builder.GetBlockName(c.number, 2), "") << c.number;
    if (*c.rows) {
      // rfind(prefix, 0) == 0 is a starts-with test: the last code of each table must belong to
      // the row block, not to the second block.
      EXPECT_EQ(ScheduleFieldCodes(c.number).back().rfind(c.rows, 0), 0u) << c.number;
    }
  }
}

TEST_F(ScheduleRows, OldStraightLineRegularStage) {
  // Regular stage, since 60,000 + 40,000 = 100,000 > 50,000. In the expected fields below, 1600 is
  // that 100,000, 1700 is 10% of cost (100,000), 1800 is 5% of cost (50,000), 1900 is 1,000,000 −
  // 100,000, and the depreciation appears under the "(21)+(22)" label in 2320.
  const Row row = Make(1, OldStraightLine(60000, 40000));
  ExpectOnly(row, {{"ZOKUSEI", "2"}, {"0100", "建物            "}, {"0300", "本社屋          "},
                   {"0410", "平成"}, {"0420", "19"}, {"0430", "3"}, {"0440", "1"},
                   {"0510", "平成"}, {"0520", "19"}, {"0530", "3"}, {"0540", "12"}, {"0550", "12"},
                   {"0600", "10"}, {"0700", "1000000"}, {"0900", "1000000"}, {"1000", "60000"},
                   {"1300", "60000"}, {"1400", "40000"}, {"1600", "100000"}, {"1700", "100000"},
                   {"1800", "50000"}, {"1900", "900000"}, {"2000", "0.100"}, {"2100", "40000"},
                   {"2310", "(21)+(22)"}, {"2320", "40000"}, {"3000", "40000"}, {"3400", "40000"},
                   {"3500", "40000"}});
}

TEST_F(ScheduleRows, OldStraightLineFinalStage) {
  // 10,000 + 30,000 = 40,000 is not above 5% of cost (50,000), so this is the final stage. The
  // depreciation moves to 2400, and the regular-stage columns go empty, while 1700 and 1800 still
  // print.
  const Row row = Make(1, OldStraightLine(10000, 30000));
  for (const char* c : {"1900", "2000", "2100", "2220", "2310", "2320", "2500", "2600", "2900"})
    EXPECT_EQ(row.at(c), "") << c;
  EXPECT_EQ(row.at("1700"), "100000");
  EXPECT_EQ(row.at("1800"), "50000");
  EXPECT_EQ(row.at("2400"), "30000");
  EXPECT_EQ(row.at("3000"), "30000");
  EXPECT_EQ(row.at("3500"), "30000");
}

// Both conditions are needed for the final stage. Case one meets the threshold but its fiscal year
// began on 1 October 2006, so it stays regular. The last case's 10,001 + 40,000 = 50,001 exceeds
// 50,000, so it is regular too.
TEST_F(ScheduleRows, FinalStageNeedsAFiscalYearFromApril2007) {
  struct Case {
    TDate kishu, kimatu;
    int64_t book, depreciation;
    bool final;
  } cases[] = {
      {D(2006, 10, 1), D(2007, 9, 30), 10000, 30000, false},  // began before 1 April 2007
      {D(2007, 4, 1), D(2008, 3, 31), 10000, 30000, true},
      {D(2019, 4, 1), D(2020, 3, 31), 10000, 40000, true},    // 50,000 >= 50,000: final
      {D(2019, 4, 1), D(2020, 3, 31), 10001, 40000, false},
  };
  for (const auto& c : cases) {
    // Only the fiscal-year bounds are changed; the other context fields keep the fixture's values.
    ctx.KISHU = c.kishu;
    ctx.KIMATU = c.kimatu;
    const Row row = Make(1, OldStraightLine(c.book, c.depreciation));
    const std::string d = std::to_string(c.depreciation);
    EXPECT_EQ(row.at("2400"), c.final ? d : "") << c.kishu.ToYYYYMMDD();
    EXPECT_EQ(row.at("2320"), c.final ? "" : d) << c.kishu.ToYYYYMMDD();
    EXPECT_EQ(row.at("2310"), c.final ? "" : "(21)+(22)");
  }
}

TEST_F(ScheduleRows, ZeroDepreciationOnAnOldAsset) {
  // A zero depreciation still prints "0" in 2320 and 3000, but 1400 stays empty, so the columns
  // use different zero forms. With book 0 as well, 0 + 0 is within 50,000, so the row goes to the
  // final stage and 2400 prints "0".
  Row row = Make(1, OldStraightLine(60000, 0));
  EXPECT_EQ(row.at("2320"), "0");
  EXPECT_EQ(row.at("3000"), "0");
  EXPECT_EQ(row.at("1400"), "");
  row = Make(1, OldStraightLine(0, 0));  // final stage
  EXPECT_EQ(row.at("2400"), "0");
  EXPECT_EQ(row.at("3000"), "0");
}

TEST_F(ScheduleRows, NewStraightLineFromTheFirstDayOfTheNewMethod) {
  // Acquired on 1 April 2007, the asset is on the new method. The old-method columns go empty,
  // 2500 takes KISOKIN, and 2700 is 1,000,000 × 0.100 = 100,000. 2900 and 3000 equal the booked
  // SYOUKINKEI of 100,000, not 2700 plus the 5,000 in 2820.
  TSisanRec r = OldStraightLine(700000, 100000);
  r.SYUTODATE = D(2007, 4, 1);
  r.KISOKIN = Yen(1000000);
  r.WARISYOUKIN = Yen(5000);
  const Row row = Make(1, r);
  EXPECT_EQ(row.at("1700"), "");
  EXPECT_EQ(row.at("1800"), "");
  EXPECT_EQ(row.at("2320"), "");
  EXPECT_EQ(row.at("2500"), "1000000");
  EXPECT_EQ(row.at("2600"), "0.100");
  EXPECT_EQ(row.at("2700"), "100000");
  EXPECT_EQ(row.at("2820"), "5000");
  EXPECT_EQ(row.at("2900"), "100000");
  EXPECT_EQ(row.at("3000"), "100000");
}

// Rates print with three decimals, rounding half up at the fourth: 25 units is 0.0025, which
// prints 0.003, and 1664 is 0.1664, which prints 0.166. Each value is checked in the old column
// (2000) and the new column (2600 in block 1, 2500 in block 2).
TEST_F(ScheduleRows, RateColumnWithThreeDecimals) {
  struct Case {
    int64_t units;
    const char* text;
  } cases[] = {
      {1670, "0.167"}, {10000, "1.000"}, {0, "0.000"}, {1664, "0.166"},
      // A half at the fourth decimal goes up, whatever its binary neighbour.
      {25, "0.003"}, {35, "0.004"}, {1665, "0.167"}, {625, "0.063"},
  };
  for (const auto& c : cases) {
    TSisanRec r = OldStraightLine(60000, 40000);
    r.SYOURITU = Units(c.units);
    EXPECT_EQ(Make(1, r).at("2000"), c.text) << c.units;  // old, regular stage
    EXPECT_EQ(Make(2, r).at("2000"), c.text) << c.units;
    // Moving the acquisition into 2019 switches both blocks to the new method, where the rate
    // moves to a different column.
    r.SYUTODATE = D(2019, 6, 1);
    EXPECT_EQ(Make(1, r).at("2600"), c.text) << c.units;  // new
    EXPECT_EQ(Make(2, r).at("2500"), c.text) << c.units;
  }
}

// The byte counts in the comments count these Japanese characters as two bytes and the Latin
// letters as one. "A" plus seven kana is 15 bytes; the next character would need bytes 16 and 17,
// so it is dropped and one space pads the name to 16. A name of 16 or more bytes that ends on a
// character boundary is cut with no padding.
TEST_F(ScheduleRows, FittedNamesAreSixteenBytesAndNeverHalfACharacter) {
  TSisanRec r = OldStraightLine(60000, 40000);
  r.MEISYOU = "Aあいうえおかきくけこ";  // 21 bytes; byte 16 starts a character
  r.KNAME = "機械装置及び運搬具";       // 18 bytes
  Row row = Make(1, r);
  EXPECT_EQ(row.at("0300"), "Aあいうえおかき ");
  EXPECT_EQ(row.at("0100"), "機械装置及び運搬");
  r.MEISYOU = "Aあいうえおかきくxyz";  // 20 bytes; byte 16 starts く
  row = Make(1, r);
  EXPECT_EQ(row.at("0300"), "Aあいうえおかき ");
}

// A new declining-balance asset: cost 1,000,000, base 80,000, rate 0.200, life 10.
TSisanRec NewDeclining(TDate acquired) {
  // Shared declining-balance record: cost 1,000,000, base KISOKIN 80,000 and rate 0.200, so P =
  // 16,000. The revised cost has a computed value (300,000) and a hand-entered one (310,000), and
  // HasTEIRITU250 marks the register as carrying the 250%/200% flag columns.
  TSisanRec r;
  r.KNAME = "器具備品";
  r.MEISYOU = "サーバー";
  r.SYUTODATE = acquired;
  r.SYOUKIKANSTR = 1;
  r.SYOUKIKANEND = 12;
  r.TAIYOUYY = 10;
  r.SYUTOKIN = Yen(1000000);
  r.KISOKIN = Yen(80000);
  r.SYOURITU = Units(2000);
  r.SYOUKINKEI = Yen(20000);
  r.FUTUSYOUKIN = Yen(20000);
  r.MATUMISYOUKIN = Yen(60000);
  r.KAITEISYUTOKUKAGAKU = Yen(300000);
  r.KAITEISYUTOKUKAGAKU_INPUT = Yen(310000);
  r.HasTEIRITU250 = true;
  return r;
}

// The acquisition date and flags pick H in 2700 and the revised rate Q. With 250% (acquired on or
// before 31 March 2012, or TEIRITU250 set) H is 0.04448 and Q is 0.334; otherwise H is 0.06552 and
// Q is 0.250. G = cost × H, e.g. 1,000,000 × 0.06552 = 65,520, which is above P = 16,000, so the
// revised columns fill.
TEST_F(ScheduleRows, DecliningBalanceRateTableAndGuaranteeTest) {
  struct Case {
    const char* what;
    TDate acquired;
    int64_t t250, t200, chosei;
    const char* h;         // _2700
    const char* g;         // _2800
    const char* q;         // _3000 (empty when G <= P)
    const char* adjusted;  // _0910
  } cases[] = {
      {"2015, 200%", D(2015, 6, 1), 0, 0, 0, "0.06552", "65520", "0.250", ""},
      {"2010, 250%", D(2010, 6, 1), 0, 0, 0, "0.04448", "44480", "0.334", ""},
      {"2010 switched to 200%", D(2010, 6, 1), 0, 1, 600000, "0.06552", "39312", "0.250", "400000"},
      {"2015 kept on 250%", D(2015, 6, 1), 1, 0, 0, "0.04448", "44480", "0.334", ""},
      {"2015 both flags", D(2015, 6, 1), 1, 1, 0, "0.06552", "", "", "1000000"},
      {"first day of 200%", D(2012, 4, 1), 0, 0, 0, "0.06552", "65520", "0.250", ""},
      {"last day of 250%", D(2012, 3, 31), 0, 0, 0, "0.04448", "44480", "0.334", ""},
      {"first day of the new method", D(2007, 4, 1), 0, 0, 0, "0.04448", "44480", "0.334", ""},
  };
  // For the switched 2010 case, 0910 prints 1,000,000 − 600,000 = 400,000, and G is 600,000 ×
  // 0.06552 = 39,312. With both flags and no adjustment amount, G and Q stay empty and 0910 shows
  // the full 1,000,000.
  for (const auto& c : cases) {
    TSisanRec r = NewDeclining(c.acquired);
    r.TEIRITU250 = c.t250;
    r.TEIRITU200 = c.t200;
    r.SYUTOKUKAGAKUCHOSEI = Yen(c.chosei);
    const Row row = Make(2, r);
    // The revised columns (2900, 3100) are expected exactly when the case lists a Q value.
    const bool revised = *c.q != 0;
    EXPECT_EQ(row.at("2700"), c.h) << c.what;
    EXPECT_EQ(row.at("2800"), c.g) << c.what;
    EXPECT_EQ(row.at("2500"), "0.200") << c.what;
    EXPECT_EQ(row.at("2600"), "16000") << c.what;
    EXPECT_EQ(row.at("3000"), c.q) << c.what;
    EXPECT_EQ(row.at("2900"), revised ? "300000" : "") << c.what;
    EXPECT_EQ(row.at("3100"), revised ? "20000" : "") << c.what;
    EXPECT_EQ(row.at("0910"), c.adjusted) << c.what;
    EXPECT_EQ(row.at("0450"), std::to_string(c.t250)) << c.what;
    EXPECT_EQ(row.at("3220"), "") << c.what;
    EXPECT_EQ(row.at("3300"), "20000") << c.what;
    EXPECT_EQ(row.at("3400"), "20000") << c.what;
    EXPECT_EQ(row.at("3900"), "20000") << c.what;
    EXPECT_EQ(row.at("1900"), "") << c.what;
    EXPECT_EQ(row.at("2320"), "") << c.what;
  }
}

// Q appears only when G is strictly above P. With G = 65,520, K = 327,600 gives P = 65,520, which
// is not above, while K = 327,599 gives P = 65,519.8, which is below. When the hand-entered flag
// is set, 2900 takes KAITEISYUTOKUKAGAKU_INPUT (310,000) instead of the computed 300,000.
TEST_F(ScheduleRows, GuaranteeAgainstDepreciationBeforeAdjustment) {
  struct Case {
    int64_t base;        // K; P = K x 0.200
    bool handEntered;
    const char* q;
    const char* revisedCost;
  } cases[] = {
      {80000, false, "0.250", "300000"},
      {80000, true, "0.250", "310000"},
      {327600, false, "", ""},   // P = 65,520 = G: not above
      {327599, false, "0.250", "300000"},
      {400000, false, "", ""},
  };
  for (const auto& c : cases) {
    TSisanRec r = NewDeclining(D(2015, 6, 1));
    r.KISOKIN = Yen(c.base);
    r.ISINPKAITEISYUTOKUKAGAKU = c.handEntered ? 1 : 0;
    const Row row = Make(2, r);
    EXPECT_EQ(row.at("3000"), c.q) << c.base;
    EXPECT_EQ(row.at("2900"), c.revisedCost) << c.base;
  }
}

TEST_F(ScheduleRows, GuaranteeAmountKeepsItsFractionUntilPrinted) {
  // G = 1,234,567 x 0.06552 = 80,888.82984 -> 80,888.8298; printed truncated.
  TSisanRec r = NewDeclining(D(2015, 6, 1));
  r.SYUTOKIN = Yen(1234567);
  // Units(4044441490) is a base of 404,444.1490 yen, and × 0.200 gives P = 80,888.8298. The
  // comparison uses the unrounded amounts, so a difference of 0.0002 decides whether Q prints.
  r.KISOKIN = Units(4044441490);  // P = 80,888.8298 = G: not above
  EXPECT_EQ(Make(2, r).at("2800"), "80888");
  EXPECT_EQ(Make(2, r).at("3000"), "");
  r.KISOKIN = Units(4044441480);  // P = 80,888.8296 < G
  EXPECT_EQ(Make(2, r).at("3000"), "0.250");
  EXPECT_EQ(Make(2, r).at("2600"), "80888");
}

TEST_F(ScheduleRows, RegisterWithoutTheOptionalColumns) {
  // Without the flag columns, 0450 prints "0", and the acquisition date alone selects the 200% row
  // for a 2015 asset.
  TSisanRec r = NewDeclining(D(2015, 6, 1));
  r.HasTEIRITU250 = false;
  const Row row = Make(2, r);
  EXPECT_EQ(row.at("0450"), "0");
  EXPECT_EQ(row.at("2700"), "0.06552");
}

TEST_F(ScheduleRows, OldDecliningBalanceAsset) {
  // An old declining-balance asset (2006). 1800 is book + depreciation (80,000), 1900 is 5% of
  // 1,000,001 printed as 50,000, the rate 2060 units prints 0.206, and WARISYOUKIN lands in 2220.
  TSisanRec r = NewDeclining(D(2006, 5, 10));
  r.SYUTOKIN = Yen(1000001);
  r.SYOURITU = Units(2060);
  r.WARISYOUKIN = Yen(700);
  Row row = Make(2, r);
  ExpectOnly(row, {{"ZOKUSEI", "2"}, {"0100", "器具備品        "}, {"0300", "サーバー        "},
                   {"0410", "平成"}, {"0420", "18"}, {"0430", "5"}, {"0440", "10"}, {"0450", "0"},
                   {"0510", "平成"}, {"0520", "18"}, {"0530", "5"}, {"0540", "12"}, {"0550", "12"},
                   {"0600", "10"}, {"0700", "1000001"}, {"0900", "1000001"}, {"1000", "60000"},
                   {"1300", "60000"}, {"1400", "20000"}, {"1600", "80000"}, {"1800", "80000"},
                   {"1900", "50000"}, {"2000", "0.206"}, {"2100", "20000"}, {"2220", "700"},
                   {"2310", "(21)+(22)"}, {"2320", "20000"}, {"3400", "20000"}, {"3800", "20000"},
                   {"3900", "20000"}});
  // With 30,000 + 20,000 = 50,000, the final-stage threshold is met. Depreciation moves to 2400
  // and the rate column empties, while 1900 still prints.
  r.MATUMISYOUKIN = Yen(30000);  // 50,000 >= 50,000: final stage
  row = Make(2, r);
  EXPECT_EQ(row.at("2400"), "20000");
  EXPECT_EQ(row.at("2000"), "");
  EXPECT_EQ(row.at("1900"), "50000");
}

TEST_F(ScheduleRows, UsefulLifeWithoutARateRowNamesTheAsset) {
  // A new declining-balance asset whose life has no rate-table row must raise EScheduleDataError,
  // whose message names the asset and the life. Out-of-range lives include a negative value, 101
  // and one wider than 32 bits.
  for (int64_t life : {int64_t{-1}, int64_t{101}, int64_t{4294967306}}) {
    TSisanRec r = NewDeclining(D(2015, 6, 1));
    r.TAIYOUYY = life;
    try {
      Make(2, r);
      ADD_FAILURE() << life;
    } catch (const EScheduleDataError& e) {
      EXPECT_NE(e.Message().find("サーバー"), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(std::to_string(life)), std::string::npos) << e.Message();
    }
  }
  // Old assets and lives 0 and 100 need no such row or have one.
  TSisanRec r = NewDeclining(D(2006, 5, 10));
  r.TAIYOUYY = 150;
  EXPECT_NO_THROW(Make(2, r));
  r = NewDeclining(D(2015, 6, 1));
  r.TAIYOUYY = 100;
  EXPECT_EQ(Make(2, r).at("2700"), "0.00742");
  r.TAIYOUYY = 0;
  EXPECT_EQ(Make(2, r).at("2700"), "0.00000");
}

TEST_F(ScheduleRows, EmptyAcquisitionDateStopsEveryDatedSchedule) {
  // Every dated block (1 to 5) rejects an empty acquisition date with code 4, a fixed message and
  // "資産名:" followed by the asset name as the detail.
  for (int n : {1, 2, 3, 4, 5}) {
    TSisanRec r = NewDeclining(TDate{});
    try {
      Make(n, r);
      ADD_FAILURE() << n;
    } catch (const EScheduleDataError& e) {
      EXPECT_EQ(e.Message(), "取得年月が設定されていません。");
      EXPECT_EQ(e.Detail, "資産名:サーバー");
      EXPECT_EQ(e.Code, 4);
    }
  }
  // The lump-sum block reads no acquisition date, so an empty date does not raise.
  EXPECT_NO_THROW(Make(6, NewDeclining(TDate{})));  // lump-sum rows read no date
}

TEST_F(ScheduleRows, AmountTextForms) {
  struct Case {
    int64_t units;
    const char* hash;
    const char* zero;
  } cases[] = {
      {0, "", "0"},
      {12345000, "1234", "1234"},    // 1234.5: half to even
      {12355000, "1236", "1236"},    // 1235.5
      {-12345000, "-1234", "-1234"},
      {4000, "", "0"},               // 0.4
      {12345001, "1235", "1235"},
  };
  for (const auto& c : cases) {
    TSisanRec r = OldStraightLine(0, 0);
    r.SYUTODATE = D(2019, 6, 1);
    r.SYUTOKIN = Units(c.units);
    r.SYOUKINKEI = Units(c.units);
    const Row row = Make(1, r);
    EXPECT_EQ(row.at("0700"), c.hash) << c.units;  // "#"
    EXPECT_EQ(row.at("3000"), c.zero) << c.units;  // "0"
  }
}

// Mode 0 truncates toward zero (100.5 gives 100, −2.5 gives −2). Mode 2 rounds any fraction away
// from zero (100.0001 gives 101). Mode 1 rounds a half away from zero (100.5 gives 101, −2.5 gives
// −3) but drops 100.0001 to 100.
TEST_F(ScheduleRows, RoundAmountModes) {
  struct Case {
    int64_t units;
    int64_t mode0, mode2, mode1;
  } cases[] = {{1000001, 100, 101, 100}, {1005000, 100, 101, 101}, {-25000, -2, -3, -3}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundAmount(0, Units(c.units)), Yen(c.mode0)) << c.units;
    EXPECT_EQ(RoundAmount(2, Units(c.units)), Yen(c.mode2)) << c.units;
    EXPECT_EQ(RoundAmount(1, Units(c.units)), Yen(c.mode1)) << c.units;
  }
}

TEST_F(ScheduleRows, DeferredAssetPeriodInMonths) {
  // Block 4 shows 0300 as KISOKIN (80,000), not the cost, 0400 as life × 12 = 60 months, and 0500
  // as the months 4 through 12 = 9. The acquisition date prints only its era, year and month.
  TSisanRec r = NewDeclining(D(2019, 7, 15));
  r.TAIYOUYY = 5;
  r.SYOUKIKANSTR = 4;
  r.SYOUKIKANEND = 12;
  const Row row = Make(4, r);
  ExpectOnly(row, {{"ZOKUSEI", "1"}, {"0110", "器具備品        "}, {"0130", "サーバー        "},
                   {"0210", "令和"}, {"0220", "1"}, {"0230", "7"}, {"0300", "80000"}, {"0400", "60"},
                   {"0500", "9"}, {"0600", "20000"}, {"0700", "20000"}});
}

TEST_F(ScheduleRows, LeaseWithoutGuarantee) {
  // 30 April 2019 still prints as 平成 31. With no residual guarantee, 1800 is empty and 1900 equals
  // the full cost. 2500 is the 12 months from 1 to 12, and 2600 is FUTUSYOUKIN.
  TSisanRec r = NewDeclining(D(2019, 4, 30));
  r.SYUTOKIN = Yen(3000000);
  r.TAIYOUYY = 5;
  r.FUTUSYOUKIN = Yen(600000);
  Row row = Make(3, r);
  ExpectOnly(row, {{"ZOKUSEI", "1"}, {"0100", "器具備品        "}, {"0300", "サーバー        "},
                   {"0410", "平成"}, {"0420", "31"}, {"0430", "4"}, {"0440", "30"}, {"0510", "平成"},
                   {"0520", "31"}, {"0530", "4"}, {"1700", "3000000"}, {"1900", "3000000"},
                   {"2420", "5"}, {"2500", "12"}, {"2600", "600000"}});
  // A guarantee of 500,000 fills 1800, and 1900 becomes 3,000,000 − 500,000 = 2,500,000.
  r.ZANKAHOSYOUGAKU = Yen(500000);
  row = Make(3, r);
  EXPECT_EQ(row.at("1800"), "500000");
  EXPECT_EQ(row.at("1900"), "2500000");
}

// Block 5 splits the name into up to three 16-byte lines without padding and never splits a
// character: 21 bytes become 15 + 6, because the character at byte 16 would cross the limit. The
// same split applies to KNAME (0110 to 0130) and MEISYOU (0310 to 0330).
TEST_F(ScheduleRows, SmallAmountNamesSplitIntoSixteenByteLines) {
  struct Case {
    const char* name;
    const char* line1;
    const char* line2;
    const char* line3;
  } cases[] = {
      {"ABCDEFGHIJ", "ABCDEFGHIJ", "", ""},                          // 10 bytes, no filling
      {"あいうえおかきくけこ", "あいうえおかきく", "けこ", ""},      // 20 bytes: 16 + 4
      {"Aあいうえおかきくけこ", "Aあいうえおかき", "くけこ", ""},    // 21 bytes: 15 + 6
      {"", "", "", ""},
      // 40 bytes: the third piece takes the third line.
      {"あいうえおかきくけこさしすせそたちつてと", "あいうえおかきく", "けこさしすせそた", "ちつてと"},
  };
  for (const auto& c : cases) {
    TSisanRec r = NewDeclining(D(2019, 5, 1));
    r.KNAME = c.name;
    r.MEISYOU = c.name;
    r.SYUTOKIN = Yen(290000);
    const Row row = Make(5, r);
    ExpectOnly(row, {{"0110", c.line1}, {"0120", c.line2}, {"0130", c.line3}, {"0310", c.line1},
                     {"0320", c.line2}, {"0330", c.line3}, {"0410", "令和"}, {"0420", "1"},
                     {"0430", "5"}, {"0500", "290000"}, {"0700", "290000"}});
  }
}

// Complete rows worked out by hand from the forms' rules (fiscal year April 2019 to March
// 2020); every field not listed must be empty.
TEST_F(ScheduleRows, HandComputedRowsOfEveryBlock) {
  // Each case's description carries its arithmetic. For example, the lease's 5 is the months 8
  // through 12 over a 60-month life, and the key money's 8 is the months 5 through 12.
  struct Case {
    const char* what;
    int number;
    TSisanRec r;
    Row want;
  } cases[] = {
      {"new straight-line car, six months: 2,850,000 x 0.167 x 6/12 = 237,975 + special 30,000",
       1,
       {.KNAME = "車両運搬具", .MEISYOU = "営業車プリウス", .SYUTODATE = D(2019, 10, 15), .SYOUKIKANSTR = 7,
        .SYOUKIKANEND = 12, .TAIYOUYY = 6, .SYUTOKIN = Yen(2850000), .MATUMISYOUKIN = Yen(2582025),
        .SYOUKINKEI = Yen(267975), .FUTUSYOUKIN = Yen(237975), .WARISYOUKIN = Yen(30000),
        .KISOKIN = Yen(2850000), .SYOURITU = Units(1670)},
       {{"ZOKUSEI", "2"}, {"0100", "車両運搬具      "}, {"0300", "営業車プリウス  "}, {"0410", "令和"},
        {"0420", "1"}, {"0430", "10"}, {"0440", "15"}, {"0510", "令和"}, {"0520", "1"}, {"0530", "10"},
        {"0540", "6"}, {"0550", "12"}, {"0600", "6"}, {"0700", "2850000"}, {"0900", "2850000"},
        {"1000", "2582025"}, {"1300", "2582025"}, {"1400", "267975"}, {"1600", "2850000"},
        {"2500", "2850000"}, {"2600", "0.167"}, {"2700", "237975"}, {"2820", "30000"}, {"2900", "267975"},
        {"3000", "267975"}, {"3400", "267975"}, {"3500", "267975"}}},
      {"old building in its final stage: 5% = 2,500,000 >= 499,999 + 1,500,002",
       1,
       {.KNAME = "建物", .MEISYOU = "本社ビル", .SYUTODATE = D(1990, 4, 1), .SYOUKIKANSTR = 1,
        .SYOUKIKANEND = 12, .TAIYOUYY = 50, .SYUTOKIN = Yen(50000000), .MATUMISYOUKIN = Yen(1500002),
        .SYOUKINKEI = Yen(499999), .FUTUSYOUKIN = Yen(499999), .KISOKIN = Yen(50000000),
        .SYOURITU = Units(200)},
       {{"ZOKUSEI", "2"}, {"0100", "建物            "}, {"0300", "本社ビル        "}, {"0410", "平成"},
        {"0420", "2"}, {"0430", "4"}, {"0440", "1"}, {"0510", "平成"}, {"0520", "2"}, {"0530", "4"},
        {"0540", "12"}, {"0550", "12"}, {"0600", "50"}, {"0700", "50000000"}, {"0900", "50000000"},
        {"1000", "1500002"}, {"1300", "1500002"}, {"1400", "499999"}, {"1600", "2000001"},
        {"1700", "5000000"}, {"1800", "2500000"}, {"2400", "499999"}, {"3000", "499999"},
        {"3400", "499999"}, {"3500", "499999"}}},
      {"200% copier in its revised year: G = 1,000,000 x 0.10800 = 108,000 > P = 216,000 x 0.400",
       2,
       {.KNAME = "工具器具備品", .MEISYOU = "複合機", .SYUTODATE = D(2016, 4, 1), .SYOUKIKANSTR = 1,
        .SYOUKIKANEND = 12, .TAIYOUYY = 5, .SYUTOKIN = Yen(1000000), .MATUMISYOUKIN = Yen(108000),
        .SYOUKINKEI = Yen(108000), .FUTUSYOUKIN = Yen(108000), .KISOKIN = Yen(216000), .SYOURITU = Units(4000),
        .HasTEIRITU250 = true, .KAITEISYUTOKUKAGAKU = Yen(216000)},
       {{"ZOKUSEI", "2"}, {"0100", "工具器具備品    "}, {"0300", "複合機          "}, {"0410", "平成"},
        {"0420", "28"}, {"0430", "4"}, {"0440", "1"}, {"0450", "0"}, {"0510", "平成"}, {"0520", "28"},
        {"0530", "4"}, {"0540", "12"}, {"0550", "12"}, {"0600", "5"}, {"0700", "1000000"},
        {"0900", "1000000"}, {"1000", "108000"}, {"1300", "108000"}, {"1400", "108000"}, {"1600", "216000"},
        {"1800", "216000"}, {"2500", "0.400"}, {"2600", "86400"}, {"2700", "0.10800"}, {"2800", "108000"},
        {"2900", "216000"}, {"3000", "0.500"}, {"3100", "108000"}, {"3300", "108000"}, {"3400", "108000"},
        {"3800", "108000"}, {"3900", "108000"}}},
      {"2010 lathe switched to 200%: G = 1,000,000 x 0.07909 = 79,090 <= P = 316,406 x 0.250 = 79,101.5",
       2,
       {.KNAME = "機械装置", .MEISYOU = "旋盤ＮＣ－２", .SYUTODATE = D(2010, 6, 1), .SYOUKIKANSTR = 1,
        .SYOUKIKANEND = 12, .TAIYOUYY = 8, .SYUTOKIN = Yen(2000000), .MATUMISYOUKIN = Yen(237305),
        .SYOUKINKEI = Yen(79101), .FUTUSYOUKIN = Yen(79101), .KISOKIN = Yen(316406), .SYOURITU = Units(2500),
        .HasTEIRITU250 = true, .TEIRITU250 = 1, .TEIRITU200 = 1, .SYUTOKUKAGAKUCHOSEI = Yen(1000000)},
       {{"ZOKUSEI", "2"}, {"0100", "機械装置        "}, {"0300", "旋盤ＮＣ－２    "}, {"0410", "平成"},
        {"0420", "22"}, {"0430", "6"}, {"0440", "1"}, {"0450", "1"}, {"0510", "平成"}, {"0520", "22"},
        {"0530", "6"}, {"0540", "12"}, {"0550", "12"}, {"0600", "8"}, {"0700", "2000000"},
        {"0900", "2000000"}, {"0910", "1000000"}, {"1000", "237305"}, {"1300", "237305"}, {"1400", "79101"},
        {"1600", "316406"}, {"1800", "316406"}, {"2500", "0.250"}, {"2600", "79101"}, {"2700", "0.07909"},
        {"2800", "79090"}, {"3300", "79101"}, {"3400", "79101"}, {"3800", "79101"}, {"3900", "79101"}}},
      {"copier lease from November: (3,600,000 - 300,000) x 5/60 = 275,000",
       3,
       {.KNAME = "リース資産", .MEISYOU = "複合機リース", .SYUTODATE = D(2019, 11, 20), .SYOUKIKANSTR = 8,
        .SYOUKIKANEND = 12, .TAIYOUYY = 5, .SYUTOKIN = Yen(3600000), .MATUMISYOUKIN = Yen(3325000),
        .SYOUKINKEI = Yen(275000), .FUTUSYOUKIN = Yen(275000), .KISOKIN = Yen(3300000),
        .SYOURITU = Units(2000), .ZANKAHOSYOUGAKU = Yen(300000)},
       {{"ZOKUSEI", "1"}, {"0100", "リース資産      "}, {"0300", "複合機リース    "}, {"0410", "令和"},
        {"0420", "1"}, {"0430", "11"}, {"0440", "20"}, {"0510", "令和"}, {"0520", "1"}, {"0530", "11"},
        {"1700", "3600000"}, {"1800", "300000"}, {"1900", "3300000"}, {"2420", "5"}, {"2500", "5"},
        {"2600", "275000"}}},
      {"key money over five years from August: 1,200,000 x 8/60 = 160,000",
       4,
       {.KNAME = "長期前払費用", .MEISYOU = "建物賃借権利金", .SYUTODATE = D(2019, 8, 1), .SYOUKIKANSTR = 5,
        .SYOUKIKANEND = 12, .TAIYOUYY = 5, .SYUTOKIN = Yen(1200000), .MATUMISYOUKIN = Yen(1040000),
        .SYOUKINKEI = Yen(160000), .FUTUSYOUKIN = Yen(160000), .KISOKIN = Yen(1200000)},
       {{"ZOKUSEI", "1"}, {"0110", "長期前払費用    "}, {"0130", "建物賃借権利金  "}, {"0210", "令和"},
        {"0220", "1"}, {"0230", "8"}, {"0300", "1200000"}, {"0400", "60"}, {"0500", "8"}, {"0600", "160000"},
        {"0700", "160000"}}},
      {"small-amount laptop of the last Heisei month, its 20-byte name on two lines",
       5,
       {.KNAME = "工具器具備品", .MEISYOU = "ノートパソコン１５型", .SYUTODATE = D(2019, 4, 20),
        .SYOUKIKANSTR = 1, .SYOUKIKANEND = 12, .TAIYOUYY = 4, .SYUTOKIN = Yen(280000),
        .SYOUKINKEI = Yen(280000), .FUTUSYOUKIN = Yen(280000), .KISOKIN = Yen(280000)},
       {{"0110", "工具器具備品"}, {"0310", "ノートパソコン１"}, {"0320", "５型"}, {"0410", "平成"},
        {"0420", "31"}, {"0430", "4"}, {"0500", "280000"}, {"0700", "280000"}}},
      {"lump-sum PCs: 240,000 x 12/36 = 80,000",
       6,
       {.KNAME = "器具備品", .MEISYOU = "パソコン一式", .SYUTODATE = D(2019, 6, 1), .SYOUKIKANSTR = 1,
        .SYOUKIKANEND = 12, .TAIYOUYY = 3, .SYUTOKIN = Yen(240000), .MATUMISYOUKIN = Yen(160000),
        .SYOUKINKEI = Yen(80000), .FUTUSYOUKIN = Yen(80000), .KISOKIN = Yen(240000)},
       {{"0200", "240000"}, {"0300", "12"}, {"0400", "80000"}, {"0500", "80000"}}},
  };
  for (const auto& c : cases) {
    // Tags any failure with the case description, because all eight rows run in one test body.
    SCOPED_TRACE(c.what);
    ExpectOnly(Make(c.number, c.r), c.want);
  }
}

TEST_F(ScheduleRows, LumpSumRowAndTotals) {
  // Only the fields the lump-sum row reads are set. 333336667 units is 33,333.6667, which prints
  // as 33334 in 0400 and 0500.
  TSisanRec r;
  r.KISOKIN = Yen(100001);
  r.SYOUKIKANSTR = 1;
  r.SYOUKIKANEND = 12;
  r.SYOUKINKEI = Units(333336667);
  ExpectOnly(Make(6, r), {{"0200", "100001"}, {"0300", "12"}, {"0400", "33334"}, {"0500", "33334"}});

  struct Case {
    int64_t total;
    int months;
    int mode;
    const char* limit;
  } cases[] = {
      {400001, 12, 0, "133333"}, {400001, 12, 2, "133334"}, {400001, 12, 1, "133334"},  // 133,333.6667
      {400000, 12, 0, "133333"}, {400000, 12, 2, "133334"}, {400000, 12, 1, "133333"},  // 133,333.3333
      {300000, 12, 2, "100000"}, {2, 12, 1, "1"},                                         // 0.6667 -> 1
      // A short fiscal year deducts months / 36, not a third: 66,666.8333.
      {400001, 6, 0, "66666"}, {400001, 6, 1, "66667"}, {400001, 6, 2, "66667"},
  };
  // The limit is total × FiscalMonths / 36, rounded by SDAI_HASUU1 in the same three modes as
  // RoundAmount. For example, 400,001 × 12 / 36 = 133,333.6667, which gives 133333 in mode 0 and
  // 133334 in modes 1 and 2.
  for (const auto& c : cases) {
    ctx.SDAI_HASUU1 = c.mode;
    ctx.FiscalMonths = c.months;
    // MonthCount differs from FiscalMonths here, yet the expected limits use FiscalMonths alone.
    ctx.MonthCount = 3;  // a data set whose records begin late in the year keeps the year's length
    // The nine values are the total, the months, the limit twice, then five empty fields.
    const auto values = MakeIkkatuTouki(Yen(c.total), ctx);
    EXPECT_EQ(values, (std::vector<std::string>{std::to_string(c.total), std::to_string(c.months), c.limit,
                                                c.limit, "", "", "", "", ""}))
        << c.total << " mode " << c.mode << " months " << c.months;
  }
}

}  // namespace
}  // namespace zel
