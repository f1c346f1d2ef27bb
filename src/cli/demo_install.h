#pragma once
// A complete demo installation in one folder, built from the project's schema: AppInfo.ini,
// registry file, common application data with the data root, the system database with an
// operator and the data list, and a handful of company data sets. Used by the demo script,
// the end-to-end tests and the benchmark.
#include <string>
#include <utility>
#include <vector>

namespace zel::demo {

struct TDemoOptions {
  std::string dir;                          // created when missing; must be empty of a previous install
  int syntheticAssets = 0;                  // > 0: data set 0005 with this many assets
  std::string operatorPassword = "demo";    // password of operator 10
};

struct TDemoInstallation {
  std::string dir;           // the installation folder (absolute)
  std::string appInfoDir;    // folder of AppInfo.ini
  std::string registryFile;
  std::string commonAppData; // all-users application data
  std::string dataRoot;      // commonAppData/trelix/zolderzaimu
  std::string sysDataDir;    // dataRoot/data: system database and data folders
  std::string documentsDir;
  std::string runtimeDir;
  std::string tempDir;
  std::string envFile;       // dir/env.sh
  // The environment variables that point every command at this installation, in order.
  std::vector<std::pair<std::string, std::string>> env;

  // Data folder of data set k (1-based): sysDataDir/000k.
  std::string DataFolder(int k) const;
};

// Builds the installation; throws std::runtime_error (or a database error) on failure.
TDemoInstallation MakeDemoInstallation(const TDemoOptions& options);

// Adds (or replaces) a corporation data set with n synthetic assets spread over the six
// methods in the data folder, and registers it in row `rec` of the data list.
void MakeSyntheticDataSet(const TDemoInstallation& inst, int rec, int n);

}  // namespace zel::demo
