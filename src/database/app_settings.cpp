#include "database/app_settings.h"

namespace zel {
// A function-local static, created on the first call and kept until program exit.
TAppSettings& AppSettings() {
  static TAppSettings s;
  return s;
}
}  // namespace zel
