/*
 * Implements the CP932 byte-width helpers: each width-sensitive function encodes its UTF-8 input
 * with sjis::ToSjis, pads, cuts or repairs the bytes, and decodes the result with FromSjis.
 * FitWidth and FixSjisTail share the repair walk of FixSjisTailBytes. RightB and ZeroPad share
 * RightPadded, which asks IsLeadByteAtBytes whether its cut splits a character. TrimZen,
 * RemoveSpaces, GetField, FormatThousands and RemoveTabsAndBreaks work on the UTF-8 text directly,
 * with no conversion.
 */
#include "database/sjis_text.h"

#include <algorithm>

#include "database/sjis.h"

namespace zel {
namespace {

constexpr std::string_view kZenSpace = "\xE3\x80\x80";  // "　" in UTF-8

// Every byte up to 0x20 counts: space, tab, CR, LF and the other control bytes. UTF-8 multi-byte
// sequences never contain such bytes, so trimming cannot split a character.
bool IsTrimByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimAscii(std::string_view s) {
  while (!s.empty() && IsTrimByte(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimByte(s.back())) s.remove_suffix(1);
  return s;
}

// The left-padding / keep-the-tail rule shared by RightB and ZeroPad.
std::string RightPadded(std::string_view text, int n, char fill) {
  if (n <= 0) return {};
  std::string bytes = sjis::ToSjis(text);
  const auto width = static_cast<std::size_t>(n);
  // A short text is filled on the left. For example, "12" with n=5 and fill '0' gives "00012". The
  // encoded bytes are decoded, so an unencodable character comes back as "?".
  if (bytes.size() < width) return std::string(width - bytes.size(), fill) + sjis::FromSjis(bytes);
  // IsLeadByteAtBytes counts from 1, so passing the 0-based start asks about bytes[start-1], the
  // last byte dropped. If that byte is a lead, the first kept byte is its trail. For example, "A"
  // then 82 A0 with n=1 gives start 2, and byte 2 (0x82) is a lead, so the result is " ".
  const std::size_t start = bytes.size() - width;
  // The kept part starting on a trail byte would decode to garbage: it becomes a space.
  const bool cutInHalf = start > 0 && sjis::IsLeadByteAtBytes(bytes, static_cast<int>(start));
  std::string tail = bytes.substr(start);
  if (cutInHalf) tail[0] = ' ';
  return sjis::FromSjis(tail);
}

}  // namespace

namespace sjis {

bool IsLeadByteAtBytes(std::string_view bytes, int index) {
  if (index < 1 || bytes.empty()) return false;
  // An index past the end is clamped to the last byte. The walk always begins at byte 0, because a
  // byte's role depends on every byte before it.
  const std::size_t target = std::min(static_cast<std::size_t>(index), bytes.size()) - 1;
  std::size_t i = 0;
  for (;;) {
    const bool lead = IsLeadByte(static_cast<unsigned char>(bytes[i]));
    if (i == target) return lead;
    // A lead byte skips its partner. For example, with 82 A0 41, index 2 moves i from 0 to 2, past
    // target 1, so the answer is false.
    i += lead ? 2 : 1;
    if (i > target) return false;  // the target is the trail byte of the character at i-2
  }
}

std::string FixSjisTailBytes(std::string bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (!IsLeadByte(static_cast<unsigned char>(bytes[i]))) {
      ++i;
      continue;
    }
    // A lead byte as the last byte has no trail, so it becomes a space, and the size stays the
    // same.
    if (i + 1 == bytes.size()) {
      bytes[i] = ' ';
      break;
    }
    // Any byte outside the trail range counts as a broken partner. For example, 82 31 becomes two
    // spaces, even though 0x31 is a digit on its own.
    if (!IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
      bytes[i] = ' ';
      bytes[i + 1] = ' ';
    }
    i += 2;
  }
  return bytes;
}

}  // namespace sjis

bool IsLeadByteAt(std::string_view text, int index) {
  return sjis::IsLeadByteAtBytes(sjis::ToSjis(text), index);
}

std::string FitWidth(std::string_view text, int n) {
  if (n <= 0) return {};
  std::string bytes = sjis::ToSjis(text);
  // resize either pads with spaces or truncates. Truncating can leave a lone lead byte at the end,
  // which FixSjisTailBytes turns into a space. For example, "あ" (82 A0) with n=1 gives " ".
  bytes.resize(static_cast<std::size_t>(n), ' ');
  return sjis::FromSjis(sjis::FixSjisTailBytes(std::move(bytes)));
}

std::string RightB(std::string_view text, int n) { return RightPadded(text, n, ' '); }

std::string SpaceStr(int n) {
  // Any n outside 1..510 gives an empty string, not a clamped one.
  if (n < 1 || n > 510) return {};
  return std::string(static_cast<std::size_t>(n), ' ');
}

std::string FixSjisTail(std::string_view text) {
  return sjis::FromSjis(sjis::FixSjisTailBytes(sjis::ToSjis(text)));
}

// Works on the UTF-8 form: in CP932 the last two bytes 81 40 can be the trail of one
// character and a following "@", which must not be taken for "　".
std::string TrimZen(std::string_view text) {
  std::string_view s = TrimAscii(text);
  while (s.starts_with(kZenSpace)) s = TrimAscii(s.substr(kZenSpace.size()));
  while (s.ends_with(kZenSpace)) s = TrimAscii(s.substr(0, s.size() - kZenSpace.size()));
  return std::string(s);
}

std::string RemoveSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Only U+0020 and U+3000 are removed; tabs and line breaks stay.
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i, kZenSpace.size()) == kZenSpace) {
      i += kZenSpace.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string GetField(std::string_view text, std::string_view separator, int n) {
  if (n < 1) return {};
  std::string joined;
  // With an empty separator, only the text's own line breaks split it.
  if (separator.empty()) {
    joined = text;
  } else {
    for (std::size_t i = 0; i < text.size();) {
      if (text.substr(i, separator.size()) == separator) {
        joined += '\n';
        i += separator.size();
      } else {
        joined += text[i++];
      }
    }
  }
  // Lines end at CR, LF or CR LF.
  int line = 1;
  std::size_t start = 0;
  // i runs up to size() inclusive, so the last line, which has no break after it, is still
  // returned.
  for (std::size_t i = 0; i <= joined.size(); ++i) {
    if (i < joined.size() && joined[i] != '\r' && joined[i] != '\n') continue;
    if (line == n) return joined.substr(start, i - start);
    if (i == joined.size()) break;
    if (joined[i] == '\r' && i + 1 < joined.size() && joined[i + 1] == '\n') ++i;
    start = i + 1;
    ++line;
  }
  return {};
}

std::string ZeroPad(std::string_view text, int n) { return RightPadded(text, n, '0'); }

std::string ZeroPad(int64_t value, int n) { return ZeroPad(std::to_string(value), n); }

std::string FormatThousands(int64_t value) {
  // Work on the magnitude as unsigned so INT64_MIN has a form too.
  const bool negative = value < 0;
  // The magnitude is taken in unsigned arithmetic, so INT64_MIN gives 9223372036854775808 without
  // overflow.
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(mag);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the number of digits left is a multiple of three. For
    // example, "1234567" gives "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string RemoveTabsAndBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\t' && c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace zel
