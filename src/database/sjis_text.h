#pragma once
// Shift_JIS byte-width text helpers. Every function takes and returns UTF-8; widths and
// cuts are measured on the CP932 form (a character CP932 cannot hold counts as one "?"),
// so a double-byte character is never cut in half.
#include <cstdint>
#include <string>
#include <string_view>

namespace zel {

// True when the CP932 byte at `index` of `text` is the first byte of a double-byte
// character. `index` counts bytes of the CP932 form FROM 1 (byte 1 is the first byte).
// The bytes are walked from the start of the whole text: a byte that follows a lead byte
// is a trail byte whatever its value. An index beyond the text answers for the last byte;
// an index below 1 or an empty text answers false.
bool IsLeadByteAt(std::string_view text, int index);

// Pads with spaces on the right to n bytes, or keeps the first n bytes; a double-byte
// character cut at the end becomes a space, so the result is always n bytes wide.
std::string FitWidth(std::string_view text, int n);
// Pads with spaces on the left to n bytes, or keeps the last n bytes. A double-byte
// character cut at the start becomes a space (the width stays n).
std::string RightB(std::string_view text, int n);
// n half-width spaces; empty when n is above 510 or below 1.
std::string SpaceStr(int n);
// A lead byte without its trail byte (at the end, or before a non-trail byte) becomes a
// space, its partner too; the byte width never changes.
std::string FixSjisTail(std::string_view text);
// Trims half-width spaces and control characters, then full-width spaces "　", at both ends.
std::string TrimZen(std::string_view text);
// Removes every half-width space and every "　".
std::string RemoveSpaces(std::string_view text);
// Replaces every `separator` by a line break and returns line n (from 1); line breaks
// already in the text split too. A missing line gives "".
std::string GetField(std::string_view text, std::string_view separator, int n);

// Left-pads with "0" to n bytes, or keeps the last n bytes (RightB over zeros).
std::string ZeroPad(std::string_view text, int n);
std::string ZeroPad(int64_t value, int n);
// "#,##0": thousands grouped with ",", zero gives "0", negatives keep their "-".
std::string FormatThousands(int64_t value);
// Removes tabs and line breaks (CR and LF).
std::string RemoveTabsAndBreaks(std::string_view text);

// The same rules on CP932 bytes, for code that already holds the encoded form.
namespace sjis {
bool IsLeadByteAtBytes(std::string_view bytes, int index);
std::string FixSjisTailBytes(std::string bytes);
}  // namespace sjis

}  // namespace zel
