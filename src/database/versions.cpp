#include "database/versions.h"

#include <climits>
#include <string_view>
#include <tuple>

#include "database/moji_bunkatu.h"
#include "database/sjis_text.h"

namespace zel {
namespace {

// An optional sign and decimal digits, blanks allowed before; anything else is no number.
bool ParseInt(std::string_view s, int& out) {
  std::size_t p = 0;
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
  if (p == s.size()) return false;
  long long v = 0;
  for (; p < s.size(); ++p) {
    if (s[p] < '0' || s[p] > '9') return false;
    v = v * 10 + (s[p] - '0');
    if (v > INT_MAX) return false;
  }
  out = static_cast<int>(negative ? -v : v);
  return true;
}

// Digits only, at most nine of them.
int DecimalPart(std::string_view s) {
  if (s.empty() || s.size() > 9) return 0;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

auto Key(const TVersionRec& v) { return std::tie(v.major, v.minor1, v.minor2); }

}  // namespace

TVersionRec ParseVersion(const std::string& text) {
  TVersionRec rec;
  int* fields[] = {&rec.major, &rec.minor1, &rec.minor2, &rec.fourth};
  for (int i = 0; i < 4; ++i) {
    const std::string part = GetField(text, ".", i + 1);
    if (!ParseInt(part, *fields[i])) *fields[i] = 0;
  }
  rec.text = text;
  return rec;
}

// Compared part by part rather than through a packed number, so a part above 255 cannot
// carry into the next one.
bool IsVersionNewer(const TVersionRec& a, const TVersionRec& b) { return Key(a) > Key(b); }
bool IsVersionAtLeast(const TVersionRec& a, const TVersionRec& b) { return Key(a) >= Key(b); }
bool IsVersionNewer(const std::string& a, const std::string& b) {
  return IsVersionNewer(ParseVersion(a), ParseVersion(b));
}
bool IsVersionAtLeast(const std::string& a, const std::string& b) {
  return IsVersionAtLeast(ParseVersion(a), ParseVersion(b));
}

bool VersionParts(const std::string& text, int& major, int& minor, int& release) {
  major = minor = release = 0;
  // The delimited split of the framework: blanks around the points are separators too.
  TMojiBunkatu parts;
  parts.Delimiter = '.';
  parts.SplitText(text);
  if (text.empty() || parts.Count > 3) return false;
  int* out[] = {&major, &minor, &release};
  for (int i = 0; i < parts.Count; ++i) *out[i] = DecimalPart(parts.GetItem(i));
  return true;
}

int VersionNumber(const std::string& text) {
  int a, b, c;
  VersionParts(text, a, b, c);
  // Each part as at least two figures, side by side.
  const std::string joined = ZeroPad(a, a > 99 ? static_cast<int>(std::to_string(a).size()) : 2) +
                             ZeroPad(b, b > 99 ? static_cast<int>(std::to_string(b).size()) : 2) +
                             ZeroPad(c, c > 99 ? static_cast<int>(std::to_string(c).size()) : 2);
  if (joined.size() > 10) return INT_MAX;
  const long long v = std::stoll(joined);
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// The numbers are compared part by part: side by side, a part of three figures would
// outweigh a higher major version.
bool VersionCheck(const std::string& installed, const std::string& required) {
  int ia, ib, ic, ra, rb, rc;
  VersionParts(installed, ia, ib, ic);
  VersionParts(required, ra, rb, rc);
  if (ia == 0 && ib == 0 && ic == 0) return false;
  return std::tie(ia, ib, ic) >= std::tie(ra, rb, rc);
}

}  // namespace zel
