#pragma once
// The installation's database account: the one place its built-in default lives.
// $ZELMORA_DB_USER / $ZELMORA_DB_PASSWORD replace the built-in "ZOLDER" / "mantis".
// The password is never logged or shown.
#include <string>

namespace zel {

struct TDbCredentials {
  std::string user;
  std::string password;
};

TDbCredentials DefaultDbCredentials();

// The password as kept in the local settings file: not in clear but encoded ("{ENC}" + hex
// of the bytes mixed with a fixed pattern). This hides it from a glance at the file, nothing
// more; the file itself should be readable only by its owner.
std::string EncodeStoredPassword(const std::string& password);
// Accepts the encoded form and, from files written by older programs, clear text.
std::string DecodeStoredPassword(const std::string& stored);

}  // namespace zel
