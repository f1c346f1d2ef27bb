/*
 * Checks the parsing and comparison of dotted version strings.
 */
#include "database/versions.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(Versions, VersionNumberAndCheck) {
  struct Case { const char* text; int number; };
  const Case numbers[] = {
      {"12.0.0", 120000}, {"12.3.15", 120315}, {"12", 120000}, {"12.1", 120100},
      {"12.0.0.1", 0}, {"", 0}, {"12.x.3", 120003}, {"1.2.3", 10203},
      {" 12.0.1 ", 120001}, {"12.0.", 120000}, {"12.0.0.", 0},
  };
  // VersionNumber packs the parts as major*10000 + minor1*100 + minor2, so "12.3.15" gives 120315.
  // Missing or non-numeric parts count as 0, and a fourth part, even an empty one after a trailing
  // dot, gives 0 altogether.
  for (const auto& c : numbers) EXPECT_EQ(VersionNumber(c.text), c.number) << c.text;

  struct Check { const char* installed; const char* required; bool ok; };
  const Check checks[] = {
      {"12.0.0", "12.0.0", true}, {"11.9.99", "12.0.0", false}, {"12", "12.0.0", true},
      {"12.0.0.1", "12.0.0", false}, {"12.0.1", "12.0.0", true}, {"", "0.0.0", false},
      {"0.0.0", "0.0.0", false}, {"abc", "12.0.0", false},
      {"12.100.0", "13.0.0", false},  // a three-figure part must not outweigh the major
  };
  // An installed version that packs to 0 fails, even against "0.0.0".
  for (const auto& c : checks) EXPECT_EQ(VersionCheck(c.installed, c.required), c.ok) << c.installed;
}

TEST(Versions, ParseAndCompare) {
  const TVersionRec v = ParseVersion("12.3.4.5.6");
  EXPECT_EQ(v.major, 12);
  EXPECT_EQ(v.minor1, 3);
  EXPECT_EQ(v.minor2, 4);
  EXPECT_EQ(v.fourth, 5);
  EXPECT_EQ(v.text, "12.3.4.5.6");
  EXPECT_EQ(ParseVersion("a.2").major, 0);
  EXPECT_EQ(ParseVersion("a.2").minor1, 2);
  EXPECT_EQ(TVersionRec{}.text, "0.0.0.0");

  // A minor part above 99 still ranks below a higher major.
  struct Case { const char* a; const char* b; bool newer, atLeast; };
  const Case cases[] = {
      {"12.0.0", "12.0.0", false, true}, {"11.0.1", "11.0.0", true, true},
      {"11.0.0", "11.0.1", false, false}, {"12.0.0.9", "12.0.0.1", false, true},
      {"12", "11.9.9", true, true}, {"11.256.0", "12.0.0", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsVersionNewer(c.a, c.b), c.newer) << c.a << " " << c.b;
    EXPECT_EQ(IsVersionAtLeast(c.a, c.b), c.atLeast) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace zel
