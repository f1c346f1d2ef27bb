/*
 * Checks the conversion between UTF-8 and code page 932 bytes: encoding by table, one "?" for each
 * unmappable character or malformed sequence, U+FFFD for undecodable bytes, and a round trip of a
 * long text.
 */
#include "database/sjis.h"

#include <gtest/gtest.h>

using zel::sjis::FromSjis;
using zel::sjis::ToSjis;

TEST(Sjis, EncodesCp932Mappings) {
  struct Case { const char* utf8; const char* bytes; };
  const Case cases[] = {
      {"abc", "abc"},
      {"\\", "\x5C"},
      {"～", "\x81\x60"},
      {"〜", "\x81\x60"},
      {"－", "\x81\x7C"},
      {"①", "\x87\x40"},
      {"髙", "\xFB\xFC"},
      {"ｱ", "\xB1"},
      {"現金", "\x8C\xBB\x8B\xE0"},
      {"é€", "??"},           // not in CP932: one "?" per character
      {"a\xFF" "b", "a?b"},    // malformed UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(ToSjis(c.utf8), c.bytes) << c.utf8;
}

TEST(Sjis, DecodesAndReplacesInvalidBytes) {
  EXPECT_EQ(FromSjis("\x8C\xBB\x8B\xE0"), "現金");
  EXPECT_EQ(FromSjis("\x5C\x7E"), "\\~");
  EXPECT_EQ(FromSjis("a\x80" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(FromSjis("a\x82"), "a\xEF\xBF\xBD");  // lead byte cut off at the end
}

TEST(Sjis, RoundTripsLongText) {
  std::string s;
  // Six double-byte characters per repeat make 12 bytes each, so 2000 repeats give 24000 bytes.
  for (int i = 0; i < 2000; ++i) s += "減価償却資産";
  EXPECT_EQ(FromSjis(ToSjis(s)), s);
  EXPECT_EQ(ToSjis(s).size(), 12u * 2000);
}
