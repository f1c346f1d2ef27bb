/*
 * Checks a keyed substitution over a 62-character alphabet: each character is shifted by the
 * running sum of the key's character codes, output stops at max characters, and decoding ends at
 * the first character outside the alphabet. Settings replace the installed key and alphabet,
 * falling back to the defaults when either is invalid.
 */
#include "database/easy_crypt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace zel {
namespace {

// Sixty-two distinct alphanumeric characters, the shape the settings check accepts.
const std::string kAlpha = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

TEST(EasyCrypt, DecodeFollowsTheRunningKeySum) {
  // key "ab": S = 97 for the first character, 97+98 = 195 for the second, 292 for the third.
  // "000" decodes to indexes (-97 mod 62, -195 mod 62, -292 mod 62) = (27, 53, 18).
  EXPECT_EQ(EasyDecode("000", "ab", 8, kAlpha), std::string() + kAlpha[27] + kAlpha[53] + kAlpha[18]);
  // Encoding with the same key and alphabet inverts decoding.
  EXPECT_EQ(EasyEncode(EasyDecode("000", "ab", 8, kAlpha), "ab", 8, kAlpha), "000");
}

TEST(EasyCrypt, RoundTripsAndLimits) {
  struct Case { std::string plain; int max; std::string expect; };
  const Case cases[] = {
      {"Secret12", 8, "Secret12"},
      {"LongerThanEight", 8, "LongerTh"},  // at most max characters
      {"", 8, ""},
      {"abc", 0, ""},
  };
  for (const auto& c : cases) {
    const std::string enc = EasyEncode(c.plain, "corvina", c.max, kAlpha);
    // A max of 0 gives empty output for any input.
    EXPECT_EQ(EasyDecode(enc, "corvina", c.max, kAlpha), c.expect) << c.plain;
  }
}

TEST(EasyCrypt, CharacterOutsideTheAlphabetEndsTheOutput) {
  const std::string enc = EasyEncode("abcdef", "corvina", 8, kAlpha);
  // Replacing the fourth encoded character with '-' leaves only the first three decoded.
  const std::string broken = enc.substr(0, 3) + "-" + enc.substr(4);
  EXPECT_EQ(EasyDecode(broken, "corvina", 8, kAlpha), "abc");
  // A first character outside the alphabet leaves nothing to decode.
  EXPECT_EQ(EasyDecode("ｱbc", "corvina", 8, kAlpha), "");
}

TEST(EasyCrypt, SettingsComeFromTheInstallationWithSaneFallbacks) {
  const auto def = DefaultEasyCryptSettings();
  EXPECT_EQ(def.key.size(), 7u);
  EXPECT_EQ(def.alphabet.size(), 62u);
  SetEasyCryptSettings("zzzzzzz", std::string(kAlpha.rbegin(), kAlpha.rend()));
  EXPECT_EQ(EasyCryptSettings().key, "zzzzzzz");
  // The two-argument forms use the installed key and alphabet.
  EXPECT_EQ(EasyDecode(EasyEncode("Pw9", 8), 8), "Pw9");
  // A broken key or alphabet falls back to the default part.
  const std::string punctuated = "!" + kAlpha.substr(1);  // 62 distinct, but not all alphanumeric
  // Each pair breaks the key, the alphabet or both (empty, too short, repeated, punctuated, eight
  // characters), and afterwards both settings must equal the defaults.
  for (const auto& [key, alphabet] : {std::pair<std::string, std::string>{"", "AAB"},
                                      {"Corvin1", punctuated},
                                      {"corvinaa", kAlpha.substr(0, 61) + "0"}}) {
    SetEasyCryptSettings(key, alphabet);
    EXPECT_EQ(EasyCryptSettings().key, def.key) << key;
    EXPECT_EQ(EasyCryptSettings().alphabet, def.alphabet) << alphabet;
  }
}

}  // namespace
}  // namespace zel
