/*
 * Turns the compiled-in rate texts into two fixed-point tables, one per declining-balance method,
 * each built once on the first FindRateRow call. ParseRateText converts every cell to a count of
 * 1/100000.
 */
#include "schedules/depreciation_rates.h"

#include <stdexcept>

namespace zel {

int32_t ParseRateText(const std::string& text) {
  int64_t whole = 0, frac = 0;
  int fracDigits = 0;
  size_t i = 0;
  bool anyWhole = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    anyWhole = true;
    // The range is checked after each digit, so a long run of digits cannot overflow before it is
    // caught. The value 1000 itself is accepted.
    if (whole > 1000) throw std::invalid_argument("rate out of range: " + text);
  }
  if (i < text.size()) {
    if (text[i] != '.') throw std::invalid_argument("not a rate: " + text);
    for (++i; i < text.size(); ++i) {
      // A sixth decimal fails here. A bare trailing dot, as in "1.", passes with no decimals and
      // reads as 100000.
      if (text[i] < '0' || text[i] > '9' || ++fracDigits > 5) throw std::invalid_argument("not a rate: " + text);
      frac = frac * 10 + (text[i] - '0');
    }
  }
  if (!anyWhole) throw std::invalid_argument("not a rate: " + text);
  // Pads to five places. "0.125" gives frac 125, which becomes 12500, so the result is 12500.
  for (int d = fracDigits; d < 5; ++d) frac *= 10;
  return static_cast<int32_t>(whole * kRateScale + frac);
}

namespace {

std::array<TRateRow, kRateTableRows> BuildTable(TRateTable table) {
  // Columns of the 250% and the 200% method within a file line.
  const int first = table == TRateTable::Db250 ? 1 : 4;
  std::array<TRateRow, kRateTableRows> rows{};
  const auto& texts = DepreciationRateTexts();
  for (int i = 0; i < kRateTableRows; ++i) {
    const auto& t = texts[i];
    // Row index must equal life, because FindRateRow indexes by life directly.
    if (t.life != i) throw std::logic_error("depreciation rate table out of order");
    rows[i] = TRateRow{t.life,
                       ParseRateText(t.cells[0]),
                       ParseRateText(t.cells[first]),
                       ParseRateText(t.cells[first + 1]),
                       ParseRateText(t.cells[first + 2]),
                       ParseRateText(t.cells[7]),
                       ParseRateText(t.cells[8])};
  }
  return rows;
}

}  // namespace

const TRateRow* FindRateRow(TRateTable table, int life) {
  // Each function-local static is built once on first use, and C++11 makes that initialization
  // thread-safe. A parse or order error surfaces as an exception from this call.
  static const auto db250 = BuildTable(TRateTable::Db250);
  static const auto db200 = BuildTable(TRateTable::Db200);
  if (life < 0 || life >= kRateTableRows) return nullptr;
  return table == TRateTable::Db250 ? &db250[life] : &db200[life];
}

}  // namespace zel
