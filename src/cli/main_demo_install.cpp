// zelmora-demo-install: builds a complete demo installation in a folder (see demo_install.h).
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "cli/demo_install.h"
#include "database/fb/fb.h"

namespace {

// Printed for --help. The defaults it names come from TDemoOptions and MakeDemoInstallation, so
// changing those means changing this text too.
const char* kHelp =
    "Usage: zelmora-demo-install DIR [--assets N] [--operator-password PW]\n"
    "\n"
    "Builds a complete installation of the accounting data in DIR: AppInfo.ini, a registry\n"
    "file, the data root with the system database (operator 10) and the data list, and the\n"
    "data sets 0001 (corporation with a full register), 0002 (individual), 0003 (version 11)\n"
    "and 0004 (corporation without assets); with --assets N also 0005, a corporation with N\n"
    "synthetic assets. DIR/env.sh exports the variables that point every command at it:\n"
    "  . DIR/env.sh\n"
    "The password of operator 10 is \"demo\" unless --operator-password gives another.\n";

// Reports a command-line mistake on stderr and returns 2, which main returns at once; a failed
// build exits with 1 instead.
int Usage(const std::string& why) {
  std::cerr << "zelmora-demo-install: " << why << "\nTry 'zelmora-demo-install --help'.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  zel::demo::TDemoOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "--assets") {
      // The check comes before argv[++i], so the index stays inside argv when --assets is the last
      // argument.
      if (i + 1 >= argc) return Usage("--assets needs a number");
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // strtol leaves end at the first character it could not parse, so trailing text such as
      // "12x" leaves *end non-zero and is refused. The upper bound keeps the value within int for
      // the cast below.
      if (*end || n < 0 || n > 10000000) return Usage("--assets needs a number from 0 to 10000000");
      o.syntheticAssets = static_cast<int>(n);
    } else if (arg == "--operator-password") {
      if (i + 1 >= argc) return Usage("--operator-password needs a value");
      o.operatorPassword = argv[++i];
      // The logon takes at most 16 characters.
      if (o.operatorPassword.empty() || o.operatorPassword.size() > 16)
        return Usage("--operator-password needs 1 to 16 characters");
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option '" + arg + "'");
    } else if (o.dir.empty()) {
      o.dir = arg;
    } else {
      return Usage("only one folder may be given");
    }
  }
  if (o.dir.empty()) return Usage("no folder given");
  try {
    const auto inst = zel::demo::MakeDemoInstallation(o);
    // The last folder printed is 0005 only when synthetic assets were asked for, since only then
    // does the build add data set 0005.
    std::cout << "installation: " << inst.dir << "\n"
              << "data root:    " << inst.dataRoot << "\n"
              << "data sets:    " << inst.DataFolder(1) << " … " << inst.sysDataDir << "/000"
              << (o.syntheticAssets > 0 ? 5 : 4) << "\n"
              << "environment:  . " << inst.envFile << "\n";
    return 0;
  } catch (const zel::fb::EIBError& e) {
    std::cerr << "zelmora-demo-install: database error " << e.IBErrorCode() << ": " << e.Message() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "zelmora-demo-install: " << e.what() << "\n";
  }
  return 1;
}
