#include "database/sjis.h"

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

}  // namespace

std::string ToSjis(std::string_view utf8) {
  Converter& c = toSjis();
  std::lock_guard<std::mutex> lock(c.m);
  iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(utf8.size());
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char buf[1024];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    size_t r = iconv(c.cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, o - buf);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ (unmappable or malformed) or EINVAL (truncated): one "?" for the character.
      size_t skip = std::min(Utf8Len(static_cast<unsigned char>(*in)), inLeft);
      if (errno == EINVAL) skip = inLeft;
      out.push_back('?');
      in += skip;
      inLeft -= skip;
      iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::string FromSjis(std::string_view bytes) {
  Converter& c = fromSjis();
  std::lock_guard<std::mutex> lock(c.m);
  iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buf[1024];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    size_t r = iconv(c.cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, o - buf);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // Undecodable: a lead byte with a valid trail is one character, anything else one byte.
      unsigned char b = static_cast<unsigned char>(*in);
      size_t skip = 1;
      if (IsLeadByte(b) && inLeft >= 2 && IsTrailByte(static_cast<unsigned char>(in[1]))) skip = 2;
      out += "\xEF\xBF\xBD";
      in += skip;
      inLeft -= skip;
      iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace zel::sjis
