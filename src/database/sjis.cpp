#include "database/sjis.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <stdexcept>

namespace zel::sjis {
namespace {

// iconv descriptors are not thread-safe; the program is single-threaded but tests may not be.
struct Converter {
  iconv_t cd;
  std::mutex m;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv_open ") + from + "->" + to);
  }
};

Converter& toSjis() { static Converter c("CP932", "UTF-8"); return c; }
Converter& fromSjis() { static Converter c("UTF-8", "CP932"); return c; }

// Length of the UTF-8 sequence starting with b (1 for an invalid lead byte).
std::size_t Utf8Len(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

// Runs the converter over the whole input; at a sequence it cannot convert, `onBad` gets the
// remaining input and says how many bytes to skip and what to write in their place.
template <class OnBad>
std::string Convert(Converter& c, std::string_view input, OnBad onBad) {
  std::lock_guard<std::mutex> lock(c.m);
  iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(input.size() * 3 / 2);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char buf[1024];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    size_t r = iconv(c.cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, o - buf);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      const int err = errno;
      const char* replacement = "";
      size_t skip = std::min(onBad(std::string_view(in, inLeft), err, replacement), inLeft);
      out += replacement;
      in += skip;
      inLeft -= skip;
      iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace

std::string ToSjis(std::string_view utf8) {
  // Unmappable, malformed or truncated UTF-8: one "?" for the character.
  return Convert(toSjis(), utf8, [](std::string_view rest, int err, const char*& repl) -> size_t {
    repl = "?";
    return err == EINVAL ? rest.size() : Utf8Len(static_cast<unsigned char>(rest[0]));
  });
}

std::string FromSjis(std::string_view bytes) {
  // Undecodable: a lead byte with a valid trail is one character, anything else one byte.
  return Convert(fromSjis(), bytes, [](std::string_view rest, int, const char*& repl) -> size_t {
    repl = "\xEF\xBF\xBD";
    unsigned char b = static_cast<unsigned char>(rest[0]);
    return IsLeadByte(b) && rest.size() >= 2 && IsTrailByte(static_cast<unsigned char>(rest[1])) ? 2 : 1;
  });
}

}  // namespace zel::sjis
