/*
 * Checks the ASCII-only text helpers: FormatText fills each %s in order, quietly dropping or
 * emptying values that do not match; case folding and trimming touch only ASCII bytes and leave
 * Japanese text as it is.
 */
#include "platform/ascii_text.h"

#include <gtest/gtest.h>

using namespace zel;

TEST(AsciiText, FormatTextFillsPlacesInOrder) {
  EXPECT_EQ(FormatText("[%s->%s]の複写", {"a", "b"}), "[a->b]の複写");
  EXPECT_EQ(FormatText("%sを終了します。", {}), "を終了します。");             // missing value: empty
  EXPECT_EQ(FormatText("<%s>", {"%s", "x"}), "<%s>");                        // a value is never a place
  EXPECT_EQ(FormatText("no place", {"x"}), "no place");
}

TEST(AsciiText, CaseAndTrimLeaveMultibyteTextAlone) {
  EXPECT_EQ(UpperAscii("zolder財務ｱ"), "ZOLDER財務ｱ");
  EXPECT_EQ(LowerAscii("MANTIS財務"), "mantis財務");
  EXPECT_TRUE(SameTextAscii("Zaimu", "ZAIMU"));
  EXPECT_FALSE(SameTextAscii("財務a", "財務b"));
  EXPECT_EQ(TrimBlanks(" \t 12.0.0\r\n"), "12.0.0");
  EXPECT_EQ(TrimControls("\x01 令和 \x1f"), "令和");
  // A control byte is not a blank, so TrimBlanks keeps it where TrimControls would drop it.
  EXPECT_EQ(TrimBlanks("\x01x"), "\x01x");  // blanks only
}
