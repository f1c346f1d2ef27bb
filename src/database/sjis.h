#pragma once
// The one Shift_JIS (code page 932) codec of the program. Inside, text is UTF-8; these
// two functions are the only crossing points to and from the bytes kept on disk and in
// the databases.
#include <string>
#include <string_view>

namespace zel::sjis {

// UTF-8 -> CP932 bytes. A character CP932 cannot hold becomes "?" (one byte); malformed
// UTF-8 input bytes become "?" as well.
std::string ToSjis(std::string_view utf8);

// CP932 bytes -> UTF-8. A byte sequence that cannot be decoded becomes U+FFFD.
std::string FromSjis(std::string_view bytes);

// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// True for a CP932 trail byte (0x40-0x7E, 0x80-0xFC).
constexpr bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Byte width of a UTF-8 text once encoded (unencodable characters count one byte).
inline std::size_t ByteWidth(std::string_view utf8) { return ToSjis(utf8).size(); }

}  // namespace zel::sjis
