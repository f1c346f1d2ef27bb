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


}  // namespace zel
