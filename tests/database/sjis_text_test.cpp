/*
 * Covers the Shift_JIS-aware text helpers and the TMojiBunkatu splitter. Every width here is
 * counted in code page 932 bytes, not characters. The cases check that a double-byte character is
 * not split in half: a cut stops before a lead byte and pads with spaces instead.
 */
#include "database/moji_bunkatu.h"
#include "database/sjis.h"
#include "database/sjis_text.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

const std::string kTen = "あいうえおかきくけこ";  // ten double-byte characters, 20 bytes

TEST(SjisText, IsLeadByteAtWalksFromTheFirstByte) {
  // "a" then "ア" (83 41): byte 3 is 0x41, a trail; "＝" (81 81): byte 2 is a trail though in lead range.
  struct Case { std::string text; int index; bool lead; };
  // Index counts from 1. An index past the end judges the last byte, and index 0 or empty text
  // gives false.
  const Case cases[] = {
      {"aア", 1, false}, {"aア", 2, true}, {"aア", 3, false},
      {"＝＝", 1, true}, {"＝＝", 2, false}, {"＝＝", 3, true},
      {"aア", 9, false},  // beyond the end: the last byte
      {"aア", 0, false}, {"", 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLeadByteAt(c.text, c.index), c.lead) << c.text << " " << c.index;
}

TEST(SjisText, FitWidthPadsCutsAndNeverHalvesACharacter) {
  struct Case { std::string text; int n; std::string out; };
  const Case cases[] = {
      {"a" + kTen, 16, "aあいうえおかき "},  // 16th byte is a lead byte: 15 bytes and a space
      {kTen, 16, "あいうえおかきく"},
      {"ab", 5, "ab   "},
      {"é", 3, "?  "},  // not in CP932: one "?" byte
      {"abc", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitWidth(c.text, c.n), c.out) << c.text;
    // In each case the converted result is exactly n bytes wide.
    EXPECT_EQ(sjis::ByteWidth(FitWidth(c.text, c.n)), static_cast<std::size_t>(c.n));
  }
}

// RightB keeps the last n bytes and left-pads short text with spaces. ZeroPad keeps the last
// digits, and SpaceStr gives an empty string above 510.
TEST(SjisText, RightBZeroPadAndSpaceStr) {
  EXPECT_EQ(RightB("ab", 4), "  ab");
  EXPECT_EQ(RightB("abcdef", 3), "def");
  EXPECT_EQ(RightB("あいう", 3), " う");  // the cut half of "い" becomes a space
  EXPECT_EQ(ZeroPad(42, 5), "00042");
  EXPECT_EQ(ZeroPad("123456", 4), "3456");
  EXPECT_EQ(SpaceStr(3), "   ");
  EXPECT_EQ(SpaceStr(510).size(), 510u);
  EXPECT_EQ(SpaceStr(511), "");
}

// A lead byte at the end, or one followed by a byte that is not a trail, becomes a space. A whole
// pair stays untouched even when its trail lies in the lead range.
TEST(SjisText, FixSjisTailRepairsLoneLeadBytes) {
  EXPECT_EQ(sjis::FixSjisTailBytes("ab\x82"), "ab ");
  EXPECT_EQ(sjis::FixSjisTailBytes("\x82" "\x20" "x"), "  x");
  EXPECT_EQ(sjis::FixSjisTailBytes("\x81\x81\x40"), "\x81\x81\x40");  // trail in lead range, then '@'
  EXPECT_EQ(FixSjisTail("漢字"), "漢字");
}

TEST(SjisText, TrimZenAndRemoveSpaces) {
  EXPECT_EQ(TrimZen("　abc　 "), "abc");
  // ASCII whitespace and full-width spaces are stripped at both ends in any mix, while inner
  // spaces of either kind stay.
  EXPECT_EQ(TrimZen(" \t　　a b　c　\r\n"), "a b　c");
  EXPECT_EQ(TrimZen("　"), "");
  EXPECT_EQ(RemoveSpaces(" a　b c "), "abc");
  EXPECT_EQ(RemoveTabsAndBreaks("a\tb\r\nc"), "abc");
}

// Fields count from 1, and a CR LF ends a field just as the separator does, so "b" is field 2 of
// "a\r\nb,c". An empty, missing or zero-numbered field gives an empty string.
TEST(SjisText, GetFieldCountsLinesFromOne) {
  struct Case { std::string text, sep; int n; std::string out; };
  const Case cases[] = {
      {"a,,b", ",", 2, ""}, {"a,b", ",", 3, ""}, {"a,,b", ",", 3, "b"},
      {"a\r\nb,c", ",", 2, "b"}, {"H,M,F,path", ",", 4, "path"}, {"a,b", ",", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetField(c.text, c.sep, c.n), c.out) << c.text << " " << c.n;
}

TEST(SjisText, FormatThousands) {
  EXPECT_EQ(FormatThousands(0), "0");
  EXPECT_EQ(FormatThousands(999), "999");
  EXPECT_EQ(FormatThousands(1234567), "1,234,567");
  EXPECT_EQ(FormatThousands(-1000), "-1,000");
}

TEST(MojiBunkatu, SplitWidthKeepsCharactersWhole) {
  TMojiBunkatu m;
  m.SplitWidth(kTen, 16);
  ASSERT_EQ(m.Count, 2);
  EXPECT_EQ(m.GetItem(0), "あいうえおかきく");
  EXPECT_EQ(m.GetItem(1), "けこ");

  // Byte 16 is the lead byte of "く", so the first piece stops at 15 bytes and "く" starts the
  // second.
  m.SplitWidth("a" + kTen, 16);  // 21 bytes, the 16th a lead byte
  ASSERT_EQ(m.Count, 2);
  EXPECT_EQ(m.GetItem(0), "aあいうえおかき");
  EXPECT_EQ(m.GetItem(1), "くけこ");

  m.SplitWidth("", 16);
  EXPECT_EQ(m.Count, 1);
  EXPECT_EQ(m.GetItem(0), "");

  m.SplitWidth("あい", 1);  // taken as 2: no endless loop, no half characters
  EXPECT_EQ(m.Count, 2);
}

// Surrounding spaces are dropped, and a space also separates items outside quotes. Inside quotes
// the delimiter is kept and a doubled quote becomes one. A trailing delimiter adds an empty item,
// and blank text gives one empty item.
TEST(MojiBunkatu, SplitTextQuotesSpacesAndDelimiters) {
  struct Case { std::string text; char delim; std::vector<std::string> items; };
  const Case cases[] = {
      {"12.0.0", '.', {"12", "0", "0"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"a,", ',', {"a", ""}},
      {"", ',', {""}},
      {"  ", ',', {""}},
      {"a b,c", ',', {"a", "b", "c"}},
      {" \"x, \"\"y\"\" z\" , w", ',', {"x, \"y\" z", "w"}},
      {"名前,値", ',', {"名前", "値"}},
  };
  for (const auto& c : cases) {
    TMojiBunkatu m;
    m.Delimiter = c.delim;
    m.SplitText(c.text);
    EXPECT_EQ(m.Items, c.items) << c.text;
    EXPECT_EQ(m.Count, static_cast<int>(c.items.size()));
  }
}

TEST(MojiBunkatu, GetItemOutOfRangeAndClear) {
  TMojiBunkatu m;
  m.SplitText("a,b");
  // Indexes outside 0..Count-1 give an empty string rather than failing.
  EXPECT_EQ(m.GetItem(-1), "");
  EXPECT_EQ(m.GetItem(m.Count), "");
  m.Clear();
  EXPECT_EQ(m.Count, 0);
  EXPECT_EQ(m.GetItem(0), "");
}

}  // namespace
}  // namespace zel
