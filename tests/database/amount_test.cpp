/*
 * Checks rounding and text formatting of Amount values made from doubles; the expected values are
 * converted the same way, so only the units fields are compared.
 */
#include "database/amount.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

Amount Yen(double y) { return AmountFromLongDouble(y); }

TEST(Amount, RoundAmountInEveryMode) {
  struct Case { int kind; double in, out; };
  // The cases expect kinds 1 and 7 to round halves away from zero, kind 2 to round any fraction
  // away from zero, and kind 0 to drop the fraction.
  const Case cases[] = {
      {1, -2.5, -3}, {1, 2.5, 3}, {1, 2.4999, 2}, {1, -2.4999, -2}, {7, -2.5, -3},
      {2, 2.0001, 3}, {2, -2.0001, -3}, {2, 2.0, 2}, {2, 0, 0},
      {0, -2.9, -2}, {0, 2.9, 2}, {0, 0.9999, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundAmount(c.kind, Yen(c.in)).units, Yen(c.out).units) << c.kind << " " << c.in;
}

TEST(Amount, HashFormatRoundsHalfToEven) {
  struct Case { double in; const char* out; };
  // Zero, and values that round to zero, format as an empty string.
  const Case cases[] = {{2.5, "2"}, {3.5, "4"}, {-2.5, "-2"}, {0, ""}, {0.4, ""}, {1234567.6, "1234568"}};
  for (const auto& c : cases) EXPECT_EQ(FormatAmountHash(Yen(c.in)), c.out) << c.in;
  EXPECT_EQ(FormatAmountZero(Amount{}), "0");
}

}  // namespace
}  // namespace zel
