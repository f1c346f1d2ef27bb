// The compiled-in rate tables against data/depreciation-rates.csv, cell by cell.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "schedules/depreciation_rates.h"

namespace zel {
namespace {

// Splits each line on commas with no quoting, and drops a trailing CR so CRLF files compare the
// same. A file that cannot be opened yields no rows.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Rebuilds a CSV line from a compiled row: the life, then each cell text, joined by commas.
std::string TableLine(const TDepreciationRateText& t) {
  std::string s = std::to_string(t.life);
  for (const char* c : t.cells) s += std::string(",") + c;
  return s;
}

TEST(DepreciationRates, CompiledTableEqualsTheDataFile) {
  // ZEL_SOURCE_DIR locates the data file in the source tree, whatever folder the test runs from.
  const auto csv = ReadCsv(std::string(ZEL_SOURCE_DIR) + "/data/depreciation-rates.csv");
  // The file holds one header row plus one row for each table entry.
  ASSERT_EQ(csv.size(), 1u + kRateTableRows);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"life", "straight_line", "db250_rate", "db250_revised",
                                               "db250_guarantee", "db200_rate", "db200_revised",
                                               "db200_guarantee", "old_straight_line", "old_declining"}));
  const auto& table = DepreciationRateTexts();
  for (int i = 0; i < kRateTableRows; ++i) {
    std::string want;
    // The expected line is rebuilt from the split cells, so both sides are joined the same way.
    // The failure message prints the exact line to put back in the table.
    for (size_t c = 0; c < csv[i + 1].size(); ++c) want += (c ? "," : "") + csv[i + 1][c];
    EXPECT_EQ(TableLine(table[i]), want) << "regenerate row " << i << " as: " << want;
  }
}

// Rates are integers scaled by 100000: 100000 is 1.0 and 6552 is 0.06552, as ParseRateText shows.
struct RateCase {
  int life;
  TRateTable table;
  int32_t rate, revised, guarantee;
};

TEST(DepreciationRates, TellingRowsOfBothTables) {
  // Lives 0 and 1 have rows whose rates are all zero. At life 2 the rate is 1.0 and there is no
  // revised or guarantee rate.
  const RateCase cases[] = {
      {2, TRateTable::Db250, 100000, 0, 0},         {2, TRateTable::Db200, 100000, 0, 0},
      {3, TRateTable::Db250, 83300, 100000, 2789},  {3, TRateTable::Db200, 66700, 100000, 11089},
      {5, TRateTable::Db250, 50000, 100000, 6249},  {5, TRateTable::Db200, 40000, 50000, 10800},
      {10, TRateTable::Db250, 25000, 33400, 4448},  {10, TRateTable::Db200, 20000, 25000, 6552},
      {20, TRateTable::Db250, 12500, 14300, 2517},  {20, TRateTable::Db200, 10000, 11200, 3486},
      {50, TRateTable::Db250, 5000, 5300, 1072},    {50, TRateTable::Db200, 4000, 4200, 1440},
      {100, TRateTable::Db250, 2500, 2600, 546},    {100, TRateTable::Db200, 2000, 2000, 742},
      {0, TRateTable::Db250, 0, 0, 0},              {1, TRateTable::Db200, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const TRateRow* row = FindRateRow(c.table, c.life);
    ASSERT_NE(row, nullptr) << c.life;
    EXPECT_EQ(row->life, c.life);
    EXPECT_EQ(row->rate, c.rate) << c.life;
    EXPECT_EQ(row->revised, c.revised) << c.life;
    EXPECT_EQ(row->guarantee, c.guarantee) << c.life;
  }
  // Straight-line and old rates are shared by both tables.
  EXPECT_EQ(FindRateRow(TRateTable::Db250, 10)->straightLine, 10000);
  EXPECT_EQ(FindRateRow(TRateTable::Db200, 10)->oldDeclining, 20600);
}

TEST(DepreciationRates, LifeOutsideTheTablesHasNoRow) {
  // Only lives 0 to 100 have rows, so -1 and 101 give nullptr.
  EXPECT_EQ(FindRateRow(TRateTable::Db250, -1), nullptr);
  EXPECT_EQ(FindRateRow(TRateTable::Db200, 101), nullptr);
}

TEST(DepreciationRates, RateTextsParseExactly) {
  // The decimal is scaled to five places, so 0.5 becomes 50000. A missing leading digit, more than
  // five decimals, a sign, a comma or a second point all throw invalid_argument.
  EXPECT_EQ(ParseRateText("0.06552"), 6552);
  EXPECT_EQ(ParseRateText("1.000"), 100000);
  EXPECT_EQ(ParseRateText("0.5"), 50000);
  for (const char* bad : {"", ".5", "0.123456", "-0.1", "0,1", "1.2.3"})
    EXPECT_THROW(ParseRateText(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace zel
