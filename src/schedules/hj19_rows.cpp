/*
 * Builds the text rows of the six depreciation schedules and the IKKATU_TOUKI summary from one
 * TSisanRec and a TScheduleContext. Each block's field codes are built once into function-local
 * statics by Codes, and ScheduleFieldCodes hands out copies of them by schedule number. Every
 * Make*Row drives a TRowWriter over those codes: each Set names the code it expects, a slip in
 * order or an unfilled tail throws std::logic_error, so a maker's calls must follow the code order
 * exactly. Amounts go through Hash, Zero and Rate3. Makers that read the acquisition date raise
 * EScheduleDataError before writing any date field.
 */
#include "schedules/hj19_rows.h"

#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "database/dates.h"
#include "database/moji_bunkatu.h"
#include "database/sjis_text.h"
#include "schedules/depreciation_rates.h"
#include "schedules/hj19.h"

namespace zel {

namespace {

// ---- Field codes ----

std::vector<std::string> Codes(const std::string& block, std::initializer_list<const char*> suffixes) {
  // Prefixes every suffix with the block name and an underscore, so Codes("X", {"0100"}) gives
  // {"X_0100"}; the order of the suffixes becomes the field order of the block.
  std::vector<std::string> codes;
  codes.reserve(suffixes.size());
  for (const char* s : suffixes) codes.push_back(block + "_" + s);
  return codes;
}

// Built on the first call (C++ guarantees a local static is initialised once) and returned by
// reference, so later calls reuse the same vector.
const std::vector<std::string>& TeigakuCodes() {
  static const auto codes = Codes("TEIGAKU_MEISAI_19", {
      "ZOKUSEI", "0100", "0200", "0300", "0410", "0420", "0430", "0440", "0510", "0520", "0530",
      "0540", "0550", "0600", "0700", "0800", "0900", "1000", "1100", "1200", "1300", "1400",
      "1500", "1600", "1700", "1800", "1900", "2000", "2100", "2210", "2220", "2310", "2320",
      "2400", "2500", "2600", "2700", "2810", "2820", "2900", "3000", "3110", "3120", "3130",
      "3210", "3220", "3300", "3400", "3500", "3600", "3700", "3800", "3900", "4000", "4100",
      "4200", "4300", "4400", "4500", "4600", "4700"});
  return codes;
}

const std::vector<std::string>& TeirituCodes() {
  // _2510 before _2500 and _2610 before _2600: the form's order, not the numeric one.
  static const auto codes = Codes("TEIRITU_MEISAI_19", {
      "ZOKUSEI", "0100", "0200", "0300", "0410", "0420", "0430", "0440", "0450", "0510", "0520",
      "0530", "0540", "0550", "0600", "0700", "0800", "0900", "0910", "1000", "1100", "1200",
      "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000", "2100", "2210", "2220",
      "2310", "2320", "2400", "2510", "2500", "2610", "2600", "2700", "2800", "2900", "3000",
      "3100", "3210", "3220", "3300", "3400", "3510", "3520", "3530", "3610", "3620", "3700",
      "3800", "3900", "4000", "4100", "4200", "4300", "4400", "4500", "4600", "4700", "4800",
      "4900", "5000", "5100"});
  return codes;
}

const std::vector<std::string>& LeaseCodes() {
  static const auto codes = Codes("LEASE_MEISAI", {
      "ZOKUSEI", "0100", "0200", "0300", "0410", "0420", "0430", "0440", "0510", "0520", "0530",
      "0600", "0700", "0800", "0900", "1000", "1110", "1120", "1130", "1140", "1150", "1160",
      "1170", "1180", "1200", "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000",
      "2100", "2200", "2300", "2410", "2420", "2500", "2600", "2710", "2720", "2730", "2810",
      "2820", "2900", "3000", "3100", "3200", "3300", "3400", "3500", "3600", "3700", "3800",
      "3900", "4000", "4100", "4200", "4300"});
  return codes;
}

const std::vector<std::string>& KintouCodes() {
  static const auto codes = Codes("KINTOUSHOUKYAKU_MEISAI", {
      "ZOKUSEI", "0110", "0120", "0130", "0210", "0220", "0230", "0300", "0400", "0500", "0600",
      "0700", "0800", "0900", "1000", "1100", "1200"});
  return codes;
}

// Unlike the first four blocks there is no ZOKUSEI field here or in IkkatuCodes, so their makers
// start directly at _0110.
const std::vector<std::string>& ShougakuCodes() {
  static const auto codes = Codes("SHOUGAKU_MEISAI", {
      "0110", "0120", "0130", "0210", "0220", "0230", "0310", "0320", "0330", "0410", "0420",
      "0430", "0500", "0600", "0700"});
  return codes;
}

const std::vector<std::string>& IkkatuCodes() {
  static const auto codes = Codes("IKKATU_MEISAI", {
      "0110", "0120", "0130", "0140", "0150", "0160", "0200", "0300", "0400", "0500", "0600",
      "0700", "0800", "0900", "1000"});
  return codes;
}

// ---- Row writing ----

// Fills a row field after field; every call names the code it expects at that position,
// so the makers below read like the form tables and a slip in the order fails loudly.
class TRowWriter {
 public:
  // The row is resized, not cleared: texts left from a previous record stay until Set or
  // EmptyThrough overwrites them, and Finish passing means every position was written.
  TRowWriter(const std::vector<std::string>& codes, std::vector<std::string>& row) : codes_(codes), row_(row) {
    row_.resize(codes_.size());
  }
  // The suffix is checked against the code at pos_ before anything is stored, so a mismatch throws
  // without touching that position.
  void Set(std::string_view suffix, std::string value) {
    Expect(suffix);
    row_[pos_++] = std::move(value);
  }
  void Empty(std::string_view suffix) { Set(suffix, std::string()); }
  // Empties every field up to and including `lastSuffix`.
  void EmptyThrough(std::string_view lastSuffix) {
    while (pos_ < codes_.size() && !Matches(codes_[pos_], lastSuffix)) row_[pos_++].clear();
    // If lastSuffix never appears after the current position, the loop runs to the end and this
    // Empty throws with "end" in its message.
    Empty(lastSuffix);
  }
  // Each maker calls this last, so a row whose tail was not filled throws instead of going on with
  // stale or empty fields.
  void Finish() const {
    if (pos_ != codes_.size()) throw std::logic_error("schedule row incomplete at " + codes_[pos_]);
  }

 private:
  // Requires an underscore right before the suffix: "0100" matches "X_0100" but not "X_10100",
  // whose matching tail is preceded by '1'.
  static bool Matches(const std::string& code, std::string_view suffix) {
    return code.size() > suffix.size() && code.ends_with(suffix) && code[code.size() - suffix.size() - 1] == '_';
  }
  void Expect(std::string_view suffix) const {
    if (pos_ >= codes_.size() || !Matches(codes_[pos_], suffix))
      throw std::logic_error("schedule field order: expected _" + std::string(suffix) + " at " +
                             (pos_ < codes_.size() ? codes_[pos_] : std::string("end")));
  }
  // References to the caller's vectors: the writer must not outlive codes or row.
  const std::vector<std::string>& codes_;
  std::vector<std::string>& row_;
  size_t pos_ = 0;
};

// ---- Values ----

const TDate kNewMethodStart = TDate::FromYMD(2007, 4, 1);   // assets from here are "new"
const TDate k200PercentStart = TDate::FromYMD(2012, 4, 1);  // 200% declining-balance rates

std::string Hash(Amount a) { return FormatAmountHash(a); }
std::string Zero(Amount a) { return FormatAmountZero(a); }
std::string Whole(int64_t v) { return std::to_string(v); }
// Fits a name to 16 display columns via FitWidth; MakeShougakuRow instead splits long names over
// three lines.
std::string Fit16(const std::string& name) { return FitWidth(name, 16); }
// A four-decimal rate column as "%1.3f". Rounded on the exact decimal value, a half away
// from zero: through a binary float 0.0025 printed 0.002 but 0.0035 printed 0.004.
std::string Rate3(Amount rate) {
  const int64_t mag = rate.units < 0 ? -rate.units : rate.units;
  // units holds the rate in ten-thousandths; adding 5 before dividing by 10 rounds a half up on
  // the magnitude: 0.0025 (25) gives 30/10 = 3, "0.003"; 0.0034 (34) gives 39/10 = 3, "0.003".
  const int64_t thousandths = (mag + 5) / 10;
  char buf[32];
  // The minus sign is written only when the rounded value is nonzero, so -0.0004 (magnitude 4,
  // 9/10 = 0 thousandths) prints "0.000", not "-0.000".
  std::snprintf(buf, sizeof buf, "%s%lld.%03lld", rate.units < 0 && thousandths != 0 ? "-" : "",
                static_cast<long long>(thousandths / 1000), static_cast<long long>(thousandths % 1000));
  return buf;
}

// a × num / den as a four-decimal amount (ties to even); integer operands keep the
// product exact, so a half at the fifth decimal is a true half.
Amount Times(Amount a, int64_t num, int64_t den) { return a.MulDiv(static_cast<long double>(num), static_cast<long double>(den)); }
// a × a table rate (1/100000).
Amount TimesRate(Amount a, int32_t rate5) { return Times(a, rate5, kRateScale); }
// a × a four-decimal rate column.
Amount TimesRate(Amount a, Amount rate) { return Times(a, rate.units, Amount::kScale); }

// Each maker that reads SYUTODATE calls this before EraOf, so an empty date stops the read with
// code 4 and the asset name in the detail, and no era text is produced for an empty date.
void CheckAcquisitionDate(const TSisanRec& r) {
  if (r.SYUTODATE.IsEmpty())
    throw EScheduleDataError("取得年月が設定されていません。", "資産名:" + r.MEISYOU, 4);
}

struct TEraTexts {
  std::string name, year, month, day;
};
// Converts through DateToWareki and renders year, month and day as plain integers; the makers
// reuse the same texts for the _041x and _051x groups.
TEraTexts EraOf(TDate date) {
  const TWarekiRec w = DateToWareki(date);
  return {w.name, Whole(w.year), Whole(w.month), Whole(w.day)};
}

// Inclusive count: SYOUKIKANSTR 4 and SYOUKIKANEND 12 give "9".
std::string AssetMonths(const TSisanRec& r) { return Whole(r.SYOUKIKANEND - r.SYOUKIKANSTR + 1); }

// This one comparison chooses between the old-asset and the new-asset columns of both the
// straight-line and the declining-balance rows.
bool IsOldAsset(const TSisanRec& r) { return r.SYUTODATE < kNewMethodStart; }

// Old assets only: the fiscal year lies in the new regime and the book value before this
// year's depreciation is at most 5% of the cost.
bool IsFinalStage(const TSisanRec& r, const TScheduleContext& c) {
  // Example: SYUTOKIN 1,000,000 gives a 5% of 50,000; with SYOUKINKEI 10,000 and MATUMISYOUKIN
  // 40,000 the sum 50,000 is not above it, so the asset is in its final stage, provided KISHU and
  // KIMATU are both on or after kNewMethodStart.
  return c.KISHU >= kNewMethodStart && c.KIMATU >= kNewMethodStart &&
         RoundAmount(0, Times(r.SYUTOKIN, 5, 100)) >= r.SYOUKINKEI + r.MATUMISYOUKIN;
}

}  // namespace

std::vector<std::string> ScheduleFieldCodes(int number) {
  switch (number) {
    case 1: return TeigakuCodes();
    case 2: return TeirituCodes();
    case 3: return LeaseCodes();
    case 4: return KintouCodes();
    case 5: return ShougakuCodes();
    case 6: return IkkatuCodes();
    default: return {};
  }
}

// Built fresh on every call, unlike the cached block tables above.
std::vector<std::string> IkkatuToukiFieldCodes() {
  return Codes("IKKATU_TOUKI", {"0200", "0300", "0400", "0500", "0600", "0700", "0800", "0900", "1000"});
}

void MakeTeigakuRow(const TSisanRec& r, const TScheduleContext& c, const std::vector<std::string>& codes,
                    std::vector<std::string>& row) {
  TRowWriter w(codes, row);
  const Amount A = r.SYUTOKIN, B = r.MATUMISYOUKIN, D = r.SYOUKINKEI;
  w.Set("ZOKUSEI", "2");
  w.Set("0100", Fit16(r.KNAME));
  w.Empty("0200");
  w.Set("0300", Fit16(r.MEISYOU));
  // The check comes after four fields were already set: on a throw the row is partly filled and
  // has to be discarded by the caller.
  CheckAcquisitionDate(r);
  const TEraTexts era = EraOf(r.SYUTODATE);
  w.Set("0410", era.name);
  w.Set("0420", era.year);
  w.Set("0430", era.month);
  w.Set("0440", era.day);
  w.Set("0510", era.name);
  w.Set("0520", era.year);
  w.Set("0530", era.month);
  w.Set("0540", AssetMonths(r));
  // _0540 is the asset's own month span from AssetMonths, _0550 the context's MonthCount.
  w.Set("0550", Whole(c.MonthCount));
  w.Set("0600", Whole(r.TAIYOUYY));
  w.Set("0700", Hash(A));
  w.Empty("0800");
  w.Set("0900", Hash(A));
  w.Set("1000", Hash(B));
  w.Empty("1100");
  w.Empty("1200");
  w.Set("1300", Hash(B));
  w.Set("1400", Hash(D));
  w.Empty("1500");
  // _1600 is MATUMISYOUKIN plus SYOUKINKEI, e.g. 300,000 + 50,000 gives 350,000.
  w.Set("1600", Hash(B + D));

  const bool old = IsOldAsset(r);
  // Exactly one of regular, final and !old holds: IsFinalStage splits old assets in two, and new
  // assets get only the _2500.._2900 group while the other groups are written as empty texts to
  // keep positions aligned.
  const bool regular = old && !IsFinalStage(r, c);
  const bool final = old && !regular;
  // tenth is SYUTOKIN / 10 rounded with kind 0; SYUTOKIN 1,000,000 gives 100,000 in _1700 and, for
  // a regular old asset, 900,000 in _1900.
  const Amount tenth = RoundAmount(0, Times(A, 1, 10));
  w.Set("1700", old ? Hash(tenth) : "");
  w.Set("1800", old ? Hash(RoundAmount(0, Times(A, 5, 100))) : "");
  w.Set("1900", regular ? Hash(A - tenth) : "");
  w.Set("2000", regular ? Rate3(r.SYOURITU) : "");
  w.Set("2100", regular ? Hash(r.FUTUSYOUKIN) : "");
  w.Empty("2210");
  w.Set("2220", regular ? Hash(r.WARISYOUKIN) : "");
  w.Set("2310", regular ? "(21)+(22)" : "");
  w.Set("2320", regular ? Zero(D) : "");
  w.Set("2400", final ? Zero(D) : "");
  w.Set("2500", !old ? Hash(r.KISOKIN) : "");
  w.Set("2600", !old ? Rate3(r.SYOURITU) : "");
  w.Set("2700", !old ? Hash(r.FUTUSYOUKIN) : "");
  w.Empty("2810");
  w.Set("2820", !old ? Hash(r.WARISYOUKIN) : "");
  w.Set("2900", !old ? Zero(D) : "");
  w.Set("3000", Zero(D));
  // Clears every field after _3000 up to and including _3300; the named code must lie ahead of the
  // current position or the call runs to the end and throws.
  w.EmptyThrough("3300");
  w.Set("3400", Zero(D));
  w.Set("3500", Zero(D));
  w.EmptyThrough("4700");
  w.Finish();
}

void MakeTeirituRow(const TSisanRec& r, const TScheduleContext& c, const std::vector<std::string>& codes,
                    std::vector<std::string>& row) {
  TRowWriter w(codes, row);
  const Amount A = r.SYUTOKIN, B = r.MATUMISYOUKIN, D = r.SYOUKINKEI, K = r.KISOKIN;
  w.Set("ZOKUSEI", "2");
  w.Set("0100", Fit16(r.KNAME));
  w.Empty("0200");
  w.Set("0300", Fit16(r.MEISYOU));
  CheckAcquisitionDate(r);

  const bool old = IsOldAsset(r);
  const bool regular = old && !IsFinalStage(r, c);
  const bool final = old && !regular;
  // t200 also decides whether G is based on SYUTOKUKAGAKUCHOSEI and whether _0910 is filled.
  const bool t200 = r.TEIRITU200 == 1;

  // New assets: rate table, revised rate Q, guarantee rate H, guarantee amount G and the
  // depreciation before adjustment P.
  const TRateRow* rates = nullptr;
  Amount G, P;
  bool revised = false;
  if (!old) {
    // The 200% table applies only when KIMATU is on or after kNewMethodStart and either the asset
    // dates from k200PercentStart on, unless TEIRITU250 is 1 while TEIRITU200 is not, or it dates
    // between the two starts with TEIRITU200 1; an asset of 2010 with TEIRITU200 0 therefore uses
    // Db250.
    const bool use200 =
        c.KIMATU >= kNewMethodStart &&
        ((r.SYUTODATE >= k200PercentStart && !(r.TEIRITU250 == 1 && r.TEIRITU200 != 1)) ||
         (r.SYUTODATE >= kNewMethodStart && r.SYUTODATE < k200PercentStart && t200));
    // A life without a table row would silently give rate 0; stop and name the asset.
    const bool inTable = r.TAIYOUYY >= 0 && r.TAIYOUYY < kRateTableRows;
    // The range test keeps FindRateRow from being asked for a life outside 0..kRateTableRows-1; a
    // null result from either cause throws just below.
    rates = inTable ? FindRateRow(use200 ? TRateTable::Db200 : TRateTable::Db250, static_cast<int>(r.TAIYOUYY))
                    : nullptr;
    if (rates == nullptr)
      throw EScheduleDataError("耐用年数 " + std::to_string(r.TAIYOUYY) +
                                   " 年は償却率表(0～100年)にありません。資産名:" + r.MEISYOU,
                               "資産名:" + r.MEISYOU, 4);
    // With t200, G is SYUTOKUKAGAKUCHOSEI times the guarantee rate rounded with kind 0; otherwise
    // SYUTOKIN times it, left unrounded until _2800 rounds it.
    G = t200 ? RoundAmount(0, TimesRate(r.SYUTOKUKAGAKUCHOSEI, rates->guarantee))
             : TimesRate(A, rates->guarantee);
    P = TimesRate(K, r.SYOURITU);
    // Example: KISOKIN 600,000 and SYOURITU 0.2000 give P 120,000; a G of 125,000 exceeds it, so
    // revised is true and _2900.._3100 are filled.
    revised = G > P;
  }

  const TEraTexts era = EraOf(r.SYUTODATE);
  w.Set("0410", era.name);
  w.Set("0420", era.year);
  w.Set("0430", era.month);
  w.Set("0440", era.day);
  // _0450 is "0" whenever HasTEIRITU250 is false, whatever TEIRITU250 holds.
  w.Set("0450", r.HasTEIRITU250 ? Whole(r.TEIRITU250) : "0");
  w.Set("0510", era.name);
  w.Set("0520", era.year);
  w.Set("0530", era.month);
  w.Set("0540", AssetMonths(r));
  w.Set("0550", Whole(c.MonthCount));
  w.Set("0600", Whole(r.TAIYOUYY));
  w.Set("0700", Hash(A));
  w.Empty("0800");
  w.Set("0900", Hash(A));
  // _0910 is filled only for a new asset with t200: SYUTOKIN less SYUTOKUKAGAKUCHOSEI.
  w.Set("0910", !old && t200 ? Hash(A - r.SYUTOKUKAGAKUCHOSEI) : "");
  w.Set("1000", Hash(B));
  w.Empty("1100");
  w.Empty("1200");
  w.Set("1300", Hash(B));
  w.Set("1400", Hash(D));
  w.Empty("1500");
  w.Set("1600", Hash(B + D));
  w.Empty("1700");
  w.Set("1800", Hash(K));
  w.Set("1900", old ? Hash(RoundAmount(0, Times(A, 5, 100))) : "");
  w.Set("2000", regular ? Rate3(r.SYOURITU) : "");
  w.Set("2100", regular ? Hash(r.FUTUSYOUKIN) : "");
  w.Empty("2210");
  w.Set("2220", regular ? Hash(r.WARISYOUKIN) : "");
  w.Set("2310", regular ? "(21)+(22)" : "");
  w.Set("2320", regular ? Zero(D) : "");
  w.Set("2400", final ? Zero(D) : "");
  w.Empty("2510");
  w.Set("2500", !old ? Rate3(r.SYOURITU) : "");
  w.Empty("2610");
  w.Set("2600", !old ? Hash(RoundAmount(0, P)) : "");
  // Only the chosen branch of ?: is evaluated, so rates is read only for new assets, whose null
  // row already threw above; revised in _3000 likewise implies !old.
  w.Set("2700", !old ? FormatRate5(RateValue(rates->guarantee)) : "");
  w.Set("2800", !old ? Hash(RoundAmount(0, G)) : "");
  // A typed-in value (ISINPKAITEISYUTOKUKAGAKU 1) is used in place of KAITEISYUTOKUKAGAKU.
  w.Set("2900", revised ? Hash(r.ISINPKAITEISYUTOKUKAGAKU == 1 ? r.KAITEISYUTOKUKAGAKU_INPUT
                                                               : r.KAITEISYUTOKUKAGAKU)
                        : "");
  w.Set("3000", revised ? FormatRate3(RateValue(rates->revised)) : "");
  w.Set("3100", revised ? Hash(r.FUTUSYOUKIN) : "");
  w.Empty("3210");
  w.Set("3220", !old ? Hash(r.WARISYOUKIN) : "");
  w.Set("3300", !old ? Zero(D) : "");
  w.Set("3400", Zero(D));
  w.EmptyThrough("3700");
  w.Set("3800", Zero(D));
  w.Set("3900", Zero(D));
  w.EmptyThrough("5100");
  w.Finish();
}

void MakeLeaseRow(const TSisanRec& r, const TScheduleContext&, const std::vector<std::string>& codes,
                  std::vector<std::string>& row) {
  TRowWriter w(codes, row);
  w.Set("ZOKUSEI", "1");
  w.Set("0100", Fit16(r.KNAME));
  w.Empty("0200");
  w.Set("0300", Fit16(r.MEISYOU));
  CheckAcquisitionDate(r);
  const TEraTexts era = EraOf(r.SYUTODATE);
  w.Set("0410", era.name);
  w.Set("0420", era.year);
  w.Set("0430", era.month);
  w.Set("0440", era.day);
  w.Set("0510", era.name);
  w.Set("0520", era.year);
  w.Set("0530", era.month);
  // Clears every field from _0600 through _1600.
  w.EmptyThrough("1600");
  w.Set("1700", Hash(r.SYUTOKIN));
  w.Set("1800", Hash(r.ZANKAHOSYOUGAKU));
  // _1900 is SYUTOKIN less ZANKAHOSYOUGAKU, e.g. 500,000 − 50,000 gives 450,000.
  w.Set("1900", Hash(r.SYUTOKIN - r.ZANKAHOSYOUGAKU));
  w.EmptyThrough("2410");
  w.Set("2420", Whole(r.TAIYOUYY));
  w.Set("2500", AssetMonths(r));
  w.Set("2600", Hash(r.FUTUSYOUKIN));
  w.EmptyThrough("4300");
  w.Finish();
}

void MakeKintouRow(const TSisanRec& r, const TScheduleContext&, const std::vector<std::string>& codes,
                   std::vector<std::string>& row) {
  TRowWriter w(codes, row);
  w.Set("ZOKUSEI", "1");
  w.Set("0110", Fit16(r.KNAME));
  w.Empty("0120");
  w.Set("0130", Fit16(r.MEISYOU));
  CheckAcquisitionDate(r);
  const TEraTexts era = EraOf(r.SYUTODATE);
  w.Set("0210", era.name);
  w.Set("0220", era.year);
  w.Set("0230", era.month);
  w.Set("0300", Hash(r.KISOKIN));
  // The life in months: TAIYOUYY 3 gives "36".
  w.Set("0400", Whole(r.TAIYOUYY * 12));
  w.Set("0500", AssetMonths(r));
  w.Set("0600", Hash(r.SYOUKINKEI));
  w.Set("0700", Hash(r.SYOUKINKEI));
  w.EmptyThrough("1200");
  w.Finish();
}

void MakeShougakuRow(const TSisanRec& r, const TScheduleContext&, const std::vector<std::string>& codes,
                     std::vector<std::string>& row) {
  TRowWriter w(codes, row);
  // Names are split into 16-byte lines, not fitted. The form gives each name three lines,
  // so a third piece goes to the third line; a fourth and later (names over 48 bytes, which
  // the register's 20-character columns cannot hold) are left out.
  TMojiBunkatu split;
  split.SplitWidth(r.KNAME, 16);
  w.Set("0110", split.GetItem(0));
  w.Set("0120", split.GetItem(1));
  w.Set("0130", split.GetItem(2));
  w.Empty("0210");
  w.Empty("0220");
  w.Empty("0230");
  split.SplitWidth(r.MEISYOU, 16);
  w.Set("0310", split.GetItem(0));
  w.Set("0320", split.GetItem(1));
  w.Set("0330", split.GetItem(2));
  CheckAcquisitionDate(r);
  const TEraTexts era = EraOf(r.SYUTODATE);
  w.Set("0410", era.name);
  w.Set("0420", era.year);
  w.Set("0430", era.month);
  w.Set("0500", Hash(r.SYUTOKIN));
  w.Empty("0600");
  w.Set("0700", Hash(r.SYUTOKIN));
  w.Finish();
}

void MakeIkkatuRow(const TSisanRec& r, const TScheduleContext&, const std::vector<std::string>& codes,
                   std::vector<std::string>& row) {
  TRowWriter w(codes, row);
  // The name and date fields stay empty and SYUTODATE is never read, so this maker cannot raise
  // for an empty acquisition date.
  w.EmptyThrough("0160");
  w.Set("0200", Hash(r.KISOKIN));
  w.Set("0300", AssetMonths(r));
  w.Set("0400", Hash(r.SYOUKINKEI));
  w.Set("0500", Hash(r.SYOUKINKEI));
  w.EmptyThrough("1000");
  w.Finish();
}

std::vector<std::string> MakeIkkatuTouki(Amount total, const TScheduleContext& c) {
  const auto codes = IkkatuToukiFieldCodes();
  std::vector<std::string> values;
  // values starts empty; the writer resizes it to the nine codes.
  TRowWriter w(codes, values);
  // The deductible part is total x months / 36 with the months of the business year: one
  // third in a twelve-month year, less in a short one (a fixed third would overstate it).
  const std::string limit = Hash(RoundAmount(c.SDAI_HASUU1, Times(total, c.FiscalMonths, 36)));
  w.Set("0200", Hash(total));
  w.Set("0300", Whole(c.FiscalMonths));
  // _0400 and _0500 carry the same limit: a total of 360,000 in a 9-month year gives 360,000 × 9 /
  // 36 = 90,000, rounded with kind SDAI_HASUU1.
  w.Set("0400", limit);
  w.Set("0500", limit);
  w.EmptyThrough("1000");
  w.Finish();
  return values;
}

}  // namespace zel
