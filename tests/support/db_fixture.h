#pragma once
// Database test fixture: a fresh installation in a temporary folder with a system database
// and one user database built from the schema, the application settings pointing at them,
// a data module, and a scripted message seam that records every box.
//
//   <dir>/data/zdaccdef.fdb        system database (AppSettings().sysDataDir)
//   <dir>/data/0001/zdacc.fdb      user database   (AppSettings().selectedDataPath)
//   <dir>/log                      log folder (ErrFbAccess.log/.txt)
//   <dir>/temp                     temp and working temp folders
#include <string>

#include "database/schema_builder.h"
#include "platform/scripted_message_seam.h"
#include "support/temp_dir.h"

namespace zel::test {

struct TDbFixtureOptions {
  bool createUserDb = true;
  bool oldUserSchema = false;   // user database without the optional columns
  bool oldSystemSchema = false;
  bool createFileMan = false;   // <dir>/data/zdfileman.fdb
  bool createDM = true;         // CreateDM() (destroyed with the fixture)
};

class TDbFixture {
 public:
  explicit TDbFixture(TDbFixtureOptions options = {});
  ~TDbFixture();
  TDbFixture(const TDbFixture&) = delete;
  TDbFixture& operator=(const TDbFixture&) = delete;

  const TempDir& dir() const { return dir_; }
  std::string sysDataDir() const;
  std::string sysDbPath() const;            // sysDataDir/zdaccdef.fdb
  std::string userDataDir() const;          // sysDataDir/0001
  std::string userDbPath() const;           // userDataDir/zdacc.fdb
  std::string logDir() const;

  // Another data folder sysDataDir/<name> with a user database; returns the folder.
  std::string MakeUserDatabase(const std::string& name, bool oldSchema = false);
  // An operator of the installation's group (GROUPID = AppSettings().groupId).
  void AddOperator(int code, const std::string& name, const std::string& password, int jobLevel = 0);
  // Runs one statement (UTF-8) on a database file through a short-lived attachment of its own.
  void ExecSql(const std::string& dbPath, const std::string& sql);
  void ExecSys(const std::string& sql) { ExecSql(sysDbPath(), sql); }
  void ExecUser(const std::string& sql) { ExecSql(userDbPath(), sql); }

  TScriptedMessageSeam& seam() { return seam_; }

 private:
  TempDir dir_;
  TScriptedMessageSeam seam_;
  bool ownsDM_ = false;
};

}  // namespace zel::test
