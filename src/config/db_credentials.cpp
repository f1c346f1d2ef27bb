/*
 * Each field comes from its environment variable and falls back on its own to the built-in value
 * when that variable is unset or empty.
 */
#include "config/db_credentials.h"

#include "platform/os.h"

namespace zel {
TDbCredentials DefaultDbCredentials() {
  TDbCredentials c;
  c.user = os::GetEnv("ZELMORA_DB_USER");
  if (c.user.empty()) c.user = "ZOLDER";
  c.password = os::GetEnv("ZELMORA_DB_PASSWORD");
  if (c.password.empty()) c.password = "mantis";
  return c;
}

}  // namespace zel
