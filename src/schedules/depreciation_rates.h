#pragma once
// The statutory depreciation rate tables for useful lives 0 to 100 years: the 250% and the
// 200% declining-balance tables with the straight-line and old rates they share. The values
// are the ordinance's printed figures, compiled in from data/depreciation-rates.csv; rates
// are handed out as exact counts of 1/100000 so products with amounts round exactly.
#include <array>
#include <cstdint>
#include <string>

namespace zel {

constexpr int kRateTableRows = 101;   // lives 0 .. 100
constexpr int kRateScale = 100000;    // rates in 1/100000 (guarantee rates have five decimals)

// One line of data/depreciation-rates.csv, the texts exactly as the file has them, in the
// file's column order: straight_line, db250_rate, db250_revised, db250_guarantee,
// db200_rate, db200_revised, db200_guarantee, old_straight_line, old_declining.
struct TDepreciationRateText {
  int life;
  const char* cells[9];
};
const std::array<TDepreciationRateText, kRateTableRows>& DepreciationRateTexts();

// A row of one declining-balance table: the useful life and six rates, in 1/100000.
struct TRateRow {
  int life = 0;
  int32_t straightLine = 0;
  int32_t rate = 0;        // declining-balance rate
  int32_t revised = 0;     // revised rate (改定償却率)
  int32_t guarantee = 0;   // guarantee rate (保証率)
  int32_t oldStraightLine = 0;
  int32_t oldDeclining = 0;
};

enum class TRateTable { Db250, Db200 };

// The row of a useful life, or nullptr when the life is outside 0 .. 100.
const TRateRow* FindRateRow(TRateTable table, int life);

// An exact decimal text "d.ddd" / "d.ddddd" as 1/100000; throws std::invalid_argument for
// anything else (more than five decimals, signs, stray characters).
int32_t ParseRateText(const std::string& text);

// A rate in 1/100000 as a long double, for printf-style rate texts.
inline long double RateValue(int32_t units5) { return static_cast<long double>(units5) / kRateScale; }

}  // namespace zel
