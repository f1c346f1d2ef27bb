/*
 * Holds the key and alphabet for a reversible letter substitution and applies it to text.
 * EasyCryptSettings fills the process-wide Installed slot on its first call from two environment
 * variables. Sanitised validates each part and substitutes its default when invalid.
 * SetEasyCryptSettings overwrites the slot at any time. Encode and decode share Transform and
 * differ only in the sign of the running shift, so decoding with the same key, alphabet and
 * maxChars reverses encoding.
 */
#include "database/easy_crypt.h"

#include <cstdlib>
#include <optional>

namespace zel {
namespace {

constexpr const char* kDefaultKey = "corvina";
constexpr const char* kDefaultAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The suite's key is seven lower-case ASCII letters; anything else is a typing error.
bool ValidKey(std::string_view key) {
  if (key.size() != 7) return false;
  for (char c : key)
    if (c < 'a' || c > 'z') return false;
  return true;
}

bool ValidAlphabet(std::string_view alphabet) {
  if (alphabet.size() != 62) return false;
  // seen is indexed by the unsigned byte, so a repeat is caught on its second appearance; 62
  // distinct alphanumerics means every ASCII letter and digit appears exactly once.
  bool seen[256] = {};
  // 62 distinct ASCII letters and digits: an order of all of them.
  for (unsigned char c : alphabet) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum || seen[c]) return false;
    seen[c] = true;
  }
  return true;
}

// A function-local static gives one slot shared by every caller; it stays empty until
// EasyCryptSettings or SetEasyCryptSettings fills it.
std::optional<TEasyCryptSettings>& Installed() {
  static std::optional<TEasyCryptSettings> s;
  return s;
}

// Each part is checked on its own, so a valid key with a bad alphabet keeps the key and takes the
// default alphabet.
TEasyCryptSettings Sanitised(std::string key, std::string alphabet) {
  TEasyCryptSettings s = DefaultEasyCryptSettings();
  if (ValidKey(key)) s.key = std::move(key);
  if (ValidAlphabet(alphabet)) s.alphabet = std::move(alphabet);
  return s;
}

std::string Transform(std::string_view text, std::string_view key, int maxChars,
                      std::string_view alphabet, int direction) {
  std::string out;
  if (key.empty() || alphabet.empty()) return out;
  const long n = static_cast<long>(alphabet.size());
  long sum = 0;
  // Stops at the shorter of text and maxChars; a maxChars of 0 or less yields "".
  for (size_t i = 0; i < text.size() && static_cast<long>(i) < maxChars; ++i) {
    // The sum grows before the character is mapped, so even the first character is shifted by the
    // code of key[0].
    sum += static_cast<unsigned char>(key[i % key.size()]);
    const size_t k = alphabet.find(text[i]);
    // The output is cut, not padded, at the first character missing from the alphabet.
    if (k == std::string_view::npos) break;
    // Example with 62 letters, k 5, sum 100: encode gives 105 % 62 = 43; decode gives -95 % 62 =
    // -33, and the correction below makes it 29, since C++ % keeps the dividend's sign.
    long j = (static_cast<long>(k) + direction * sum) % n;
    if (j < 0) j += n;
    out.push_back(alphabet[static_cast<size_t>(j)]);
  }
  return out;
}

}  // namespace

TEasyCryptSettings DefaultEasyCryptSettings() { return {kDefaultKey, kDefaultAlphabet}; }

const TEasyCryptSettings& EasyCryptSettings() {
  auto& installed = Installed();
  if (!installed) {
    const char* k = std::getenv("ZELMORA_EASY_KEY");
    const char* a = std::getenv("ZELMORA_EASY_ALPHABET");
    // An unset variable becomes "", which fails validation and so selects that part's default.
    installed = Sanitised(k ? k : "", a ? a : "");
  }
  return *installed;
}

void SetEasyCryptSettings(const std::string& key, const std::string& alphabet) {
  Installed() = Sanitised(key, alphabet);
}

std::string EasyDecode(std::string_view text, std::string_view key, int maxChars,
                       std::string_view alphabet) {
  return Transform(text, key, maxChars, alphabet, -1);
}

std::string EasyEncode(std::string_view text, std::string_view key, int maxChars,
                       std::string_view alphabet) {
  return Transform(text, key, maxChars, alphabet, +1);
}

std::string EasyDecode(std::string_view text, int maxChars) {
  const auto& s = EasyCryptSettings();
  return EasyDecode(text, s.key, maxChars, s.alphabet);
}

std::string EasyEncode(std::string_view text, int maxChars) {
  const auto& s = EasyCryptSettings();
  return EasyEncode(text, s.key, maxChars, s.alphabet);
}

}  // namespace zel
