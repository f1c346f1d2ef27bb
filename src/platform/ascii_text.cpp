/*
 * ASCII-only text helpers: case-insensitive comparison, case conversion, trimming and "%s"
 * substitution. Bytes at or above 0x80 are never altered, so multibyte text passes through
 * unchanged.
 */
#include "platform/ascii_text.h"

namespace zel {

// Folds a–z to upper case on both sides before comparing, so "sjis" matches "SJIS"; strings of
// different length never match.
bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Trims every byte up to and including space (0x00–0x20), which is wider than the four blanks of
// TrimBlanks.
std::string TrimControls(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Each "%s" takes the next value in order; a "%s" past the last value becomes empty, and extra
// values are dropped. For example, "%s-%s" with {"a"} gives "a-".
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  size_t from = 0;
  for (size_t at = pattern.find("%s"); at != std::string_view::npos; at = pattern.find("%s", from)) {
    out.append(pattern, from, at - from);
    if (next != values.end()) out.append(*next++);
    from = at + 2;
  }
  out.append(pattern, from, std::string_view::npos);
  return out;
}

}  // namespace zel
