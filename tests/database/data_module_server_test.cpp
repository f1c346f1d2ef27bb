// The data module against a Firebird server on loopback (client/server mode).
#include "database/data_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "database/app_settings.h"
#include "database/error_report.h"
#include "database/schema_builder.h"
#include "database/sjis.h"
#include "support/db_fixture.h"

namespace zel {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Databases created through the server, the module in client/server mode.
class DataModuleServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = Env("ZEL_TEST_FB_SERVER");
    if (server_.empty()) GTEST_SKIP() << "ZEL_TEST_FB_SERVER is not set";
    password_ = Env("ZEL_TEST_FB_SYSDBA_PASSWORD");
    if (password_.empty()) password_ = "masterkey";
    fx_ = std::make_unique<test::TDbFixture>(test::TDbFixtureOptions{.createUserDb = false});
    // The server runs as another process: it creates the files, the fixture's only exist empty.
    std::filesystem::remove(fx_->sysDbPath());
    std::filesystem::create_directories(fx_->userDataDir());
    std::filesystem::permissions(fx_->dir().path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
    CreateDatabaseFromSchema(server_ + ":" + fx_->sysDbPath(), SchemaKind::System, false, "SYSDBA", password_);
    CreateDatabaseFromSchema(server_ + ":" + fx_->userDbPath(), SchemaKind::User, false, "SYSDBA", password_);
    auto& s = AppSettings();
    s.connectMode = 1;
    s.hostName = server_;
    s.dbPassword = password_;
    SetApplicationTerminateHook([this] { ++terminated_; });
  }
  void TearDown() override {
    if (!fx_) return;
    EXPECT_TRUE(fx_->seam().unexpected().empty()) << fx_->seam().unexpected().front();
    DM().CloseAll();
    fx_.reset();
  }

  std::string server_, password_;
  std::unique_ptr<test::TDbFixture> fx_;
  int terminated_ = 0;
};

TEST_F(DataModuleServer, ConnectsThroughTheServerWithTheRemoteNames) {
  TDM& dm = DM();
  ASSERT_TRUE(dm.fnAccDefConnected());
  EXPECT_EQ(dm.IBDatabaseDEF.DatabaseName, server_ + ":" + fx_->sysDbPath());
  ASSERT_TRUE(dm.fnAccDatConnected("", "", false));
  EXPECT_EQ(dm.IBDatabaseDAT.DatabaseName, server_ + ":" + fx_->userDbPath());

  // The server's own file operations answer for its file system.
  EXPECT_TRUE(dm.FileExists(fx_->userDbPath()));
  EXPECT_FALSE(dm.FileExists(fx_->userDbPath() + ".none"));
  EXPECT_EQ(dm.ShortDbPath(fx_->userDbPath(), 1), fx_->userDbPath());
}

TEST_F(DataModuleServer, InConnectionCountsOtherClientsOnly) {
  TDM& dm = DM();
  ASSERT_TRUE(dm.fnAccDatConnected("", "", false));
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, fx_->userDataDir()));
  EXPECT_TRUE(dm.IBDatabaseDAT.Connected());

  fb::TIBDatabase other;
  other.DatabaseName = server_ + ":" + fx_->userDbPath();
  other.Params = {"user_name=SYSDBA", "password=" + password_, "lc_ctype=SJIS_0208"};
  other.Open();
  EXPECT_TRUE(dm.AccDatInConnection(1, "", false, fx_->userDataDir()));
  other.Close();
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, fx_->userDataDir()));
}

TEST_F(DataModuleServer, ValidatesThroughTheServer) {
  TDM& dm = DM();
  EXPECT_TRUE(dm.AccDatValidate(TProtocol::TCP, server_, fx_->userDbPath()));
}

TEST_F(DataModuleServer, BackupAndRestoreOfAServerDatabaseUseGbak) {
  const std::string backup = (fx_->dir() / "user.fbk").string();
  const std::string restored = fx_->userDataDir() + "/restored.fdb";
  ASSERT_TRUE(DM().BackupFDB("", fx_->userDbPath(), backup));
  EXPECT_TRUE(std::filesystem::exists(backup));
  ASSERT_TRUE(DM().RestoreFDB("", backup, restored));
  fb::TIBDatabase db;
  db.DatabaseName = server_ + ":" + restored;
  db.Params = {"user_name=SYSDBA", "password=" + password_, "lc_ctype=SJIS_0208"};
  EXPECT_NO_THROW(db.Open());
  // The restore does not overwrite an existing database.
  fx_->seam().ExpectContaining(MsgKind::Error, "リストア中にエラーが発生しました。");
  EXPECT_FALSE(DM().RestoreFDB("", backup, restored));
}

TEST_F(DataModuleServer, WrongPasswordIsLoggedWithItsJapaneseText) {
  AppSettings().dbPassword = "wrong-secret";
  fx_->seam().ExpectContaining(MsgKind::Error, "システムデータベースの接続処理に失敗しました。");
  EXPECT_FALSE(DM().fnAccDefConnected());
  std::string log = test::ReadFileBytes(std::filesystem::path(fx_->logDir()) / "ErrFbAccess.log");
  EXPECT_NE(log.find(sjis::ToSjis("[335544472] (-902) （ユーザー名とパスワードが定義されていません。）")),
            std::string::npos)
      << sjis::FromSjis(log);
  EXPECT_EQ(log.find("wrong-secret"), std::string::npos);
}

TEST_F(DataModuleServer, NetworkFailureOnConnectIsLoggedButNotShown) {
  AppSettings().hostName = "127.0.0.1/1";  // nothing listens there
  EXPECT_FALSE(DM().fnAccDatConnected("", "", false));
  std::string log = test::ReadFileBytes(std::filesystem::path(fx_->logDir()) / "ErrFbAccess.log");
  EXPECT_NE(log.find("[335544721]"), std::string::npos);
  EXPECT_TRUE(fx_->seam().boxes().empty());
}

}  // namespace
}  // namespace zel
