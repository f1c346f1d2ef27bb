/*
 * Builds a throwaway installation for a test. The constructor resets the global settings, creates
 * folders under a temporary directory, points the settings at them, builds the databases from the
 * schema, routes message boxes to its scripted seam, and creates the data module when none exists.
 * The destructor reverses this, destroying the data module only when this fixture created it. The
 * statement helpers each open, commit and close their own attachment with the SYSDBA user and an
 * empty password, so they do not depend on the data module's connections.
 */
#include "support/db_fixture.h"

#include <filesystem>

#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/error_report.h"
#include "database/fb/fb.h"

namespace zel::test {

TDbFixture::TDbFixture(TDbFixtureOptions options) {
  ResetFatalDisconnectionForTesting();
  SetApplicationTerminateHook(nullptr);
  auto& s = AppSettings();
  // The reset comes first because sysDbPath and userDbPath read the file names from the settings.
  s = TAppSettings{};
  std::filesystem::create_directories(sysDataDir());
  std::filesystem::create_directories(logDir());
  std::filesystem::create_directories(dir_ / "temp");
  s.dataRoot = dir_.str();
  s.logDir = logDir();
  s.tempDir = (dir_ / "temp").string();
  s.workTempDir = s.tempDir;
  s.sysDataDir = sysDataDir();
  s.selectedDataPath = userDataDir();
  s.selectedListPath = userDataDir();
  s.computerName = "TESTPC";
  s.dbUser = "SYSDBA";
  s.dbPassword = "masterkey";
  s.connectMode = 0;
  s.groupId = 10000;
  CreateDatabaseFromSchema(sysDbPath(), SchemaKind::System, options.oldSystemSchema);
  if (options.createUserDb) {
    std::filesystem::create_directories(userDataDir());
    CreateDatabaseFromSchema(userDbPath(), SchemaKind::User, options.oldUserSchema);
  }
  if (options.createFileMan)
    CreateDatabaseFromSchema(sysDataDir() + "/zdfileman.fdb", SchemaKind::FileMan);
  SetMessages(&seam_);
  // A data module that already exists is reused and left in place when the fixture is destroyed.
  if (options.createDM && !DMExists()) {
    CreateDM();
    ownsDM_ = true;
  }
}

TDbFixture::~TDbFixture() {
  if (ownsDM_ && DMExists()) {
    DM().CloseAll();
    DestroyDM();
  }
  SetMessages(nullptr);
  SetApplicationTerminateHook(nullptr);
  ResetFatalDisconnectionForTesting();
}

std::string TDbFixture::sysDataDir() const { return (dir_ / "data").string(); }
// Follows the current settings, so a test that changes dataDefFile changes this path too.
std::string TDbFixture::sysDbPath() const { return sysDataDir() + "/" + AppSettings().dataDefFile; }
std::string TDbFixture::userDataDir() const { return sysDataDir() + "/0001"; }
std::string TDbFixture::userDbPath() const { return userDataDir() + "/" + AppSettings().dataFile; }
std::string TDbFixture::logDir() const { return (dir_ / "log").string(); }

std::string TDbFixture::MakeUserDatabase(const std::string& name, bool oldSchema) {
  std::string folder = sysDataDir() + "/" + name;
  std::filesystem::create_directories(folder);
  CreateDatabaseFromSchema(folder + "/" + AppSettings().dataFile, SchemaKind::User, oldSchema);
  return folder;
}

// The group comes from the settings at call time.
void TDbFixture::AddOperator(int code, const std::string& name, const std::string& password, int jobLevel) {
  fb::TIBDatabase db;
  fb::TIBTransaction tr(&db);
  db.DatabaseName = sysDbPath();
  db.Params = {"user_name=SYSDBA", "password=", "lc_ctype=SJIS_0208"};
  db.Open();
  tr.StartTransaction();
  fb::TIBQuery q(&db, &tr);
  q.SQL = {"INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME,JOBLEVEL,PASWORD) VALUES(:GROUPID,:OPCODE,:OPNAME,:JOBLEVEL,:PASWORD)"};
  q.ParamByName("GROUPID").SetInteger(AppSettings().groupId);
  q.ParamByName("OPCODE").SetInteger(code);
  q.ParamByName("OPNAME").SetString(name);
  q.ParamByName("JOBLEVEL").SetInteger(jobLevel);
  q.ParamByName("PASWORD").SetString(password);
  q.ExecSQL();
  tr.Commit();
  db.Close();
}

void TDbFixture::ExecSql(const std::string& dbPath, const std::string& sql) {
  fb::TIBDatabase db;
  fb::TIBTransaction tr(&db);
  db.DatabaseName = dbPath;
  db.Params = {"user_name=SYSDBA", "password=", "lc_ctype=SJIS_0208"};
  db.Open();
  tr.StartTransaction();
  fb::TIBQuery q(&db, &tr);
  // The statement text is sent as is, without parsing it for :name parameters.
  q.ParamCheck = false;
  q.SQL = {sql};
  q.ExecSQL();
  tr.Commit();
  db.Close();
}

}  // namespace zel::test
