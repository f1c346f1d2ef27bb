#include "config/db_credentials.h"

#include "platform/os.h"

namespace zel {
namespace {
const char kMarker[] = "{ENC}";
const unsigned char kPattern[] = {0x5A, 0xC3, 0x17, 0x8E, 0x61, 0xF0, 0x2B, 0x9D};
}  // namespace

TDbCredentials DefaultDbCredentials() {
  TDbCredentials c;
  c.user = os::GetEnv("ZELMORA_DB_USER");
  if (c.user.empty()) c.user = "ZOLDER";
  c.password = os::GetEnv("ZELMORA_DB_PASSWORD");
  if (c.password.empty()) c.password = "mantis";
  return c;
}

std::string EncodeStoredPassword(const std::string& password) {
  if (password.empty()) return {};
  static const char hex[] = "0123456789ABCDEF";
  std::string out = kMarker;
  for (size_t i = 0; i < password.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(password[i]) ^ kPattern[i % sizeof kPattern];
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

std::string DecodeStoredPassword(const std::string& stored) {
  const std::string marker = kMarker;
  if (stored.compare(0, marker.size(), marker) != 0) return stored;
  std::string body = stored.substr(marker.size());
  if (body.size() % 2 != 0) return stored;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < body.size(); i += 2) {
    int hi = nibble(body[i]), lo = nibble(body[i + 1]);
    if (hi < 0 || lo < 0) return stored;
    out += static_cast<char>((hi << 4 | lo) ^ kPattern[(i / 2) % sizeof kPattern]);
  }
  return out;
}

}  // namespace zel
