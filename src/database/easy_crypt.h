#pragma once
// The reversible letter substitution the accounting suite uses for the stored data
// password ("データパスワードV2"). The key and the alphabet are installation settings shared
// with the suite that writes the value; the algorithm never holds them itself.
#include <string>
#include <string_view>

namespace zel {

struct TEasyCryptSettings {
  std::string key;       // seven lower-case ASCII letters by default
  std::string alphabet;  // 62 distinct ASCII letters and digits
};

// The settings in force: set explicitly (SetEasyCryptSettings), else the environment
// overrides ZELMORA_EASY_KEY / ZELMORA_EASY_ALPHABET, else the built-in defaults.
// An invalid key (not seven lower-case ASCII letters) or alphabet (not the 62 ASCII letters
// and digits, each once) falls back to the default of that part.
const TEasyCryptSettings& EasyCryptSettings();
// The application information reader may install the installation's own values.
void SetEasyCryptSettings(const std::string& key, const std::string& alphabet);
// The built-in defaults.
TEasyCryptSettings DefaultEasyCryptSettings();

// Walks at most maxChars characters of text with a running sum S of key codes (key
// character i mod key length added before character i) and maps alphabet index k to
// (k - S) mod 62 (decode) or (k + S) mod 62 (encode). A character outside the alphabet
// ends the output there.
std::string EasyDecode(std::string_view text, std::string_view key, int maxChars,
                       std::string_view alphabet);
std::string EasyEncode(std::string_view text, std::string_view key, int maxChars,
                       std::string_view alphabet);

// The same with the settings in force.
std::string EasyDecode(std::string_view text, int maxChars);
std::string EasyEncode(std::string_view text, int maxChars);

}  // namespace zel
