// The data module against a Firebird server on loopback (client/server mode).
#include "database/data_module.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "database/acc_info.h"
#include "database/app_settings.h"
#include "database/error_report.h"
#include "database/schema_builder.h"
#include "database/sjis.h"
#include "support/db_fixture.h"

namespace zel {
namespace {

// Returns an empty string for an unset variable, so callers test emptiness alike for unset and
// empty values.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Databases created through the server, the module in client/server mode.
class DataModuleServer : public ::testing::Test {
 protected:
  // Skips the test unless a server address is given; an empty password variable falls back to the
  // default SYSDBA password.
  void SetUp() override {
    server_ = Env("ZEL_TEST_FB_SERVER");
    if (server_.empty()) GTEST_SKIP() << "ZEL_TEST_FB_SERVER is not set";
    password_ = Env("ZEL_TEST_FB_SYSDBA_PASSWORD");
    if (password_.empty()) password_ = "masterkey";
    fx_ = std::make_unique<test::TDbFixture>(test::TDbFixtureOptions{.createUserDb = false});
    // The server runs as another process: it creates the files, the fixture's only exist empty.
    std::filesystem::remove(fx_->sysDbPath());
    // The user database lives under the user data directory, which must exist before the server
    // can create a file in it.
    std::filesystem::create_directories(fx_->userDataDir());
    // Adding every permission bit to the fixture directory lets the server's process create files
    // there.
    std::filesystem::permissions(fx_->dir().path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
    // The "server:path" name makes the server, not an embedded attachment, create each database
    // from its schema.
    CreateDatabaseFromSchema(server_ + ":" + fx_->sysDbPath(), SchemaKind::System, false, "SYSDBA", password_);
    CreateDatabaseFromSchema(server_ + ":" + fx_->userDbPath(), SchemaKind::User, false, "SYSDBA", password_);
    auto& s = AppSettings();
    // connectMode 1 selects client/server mode; hostName is then put in front of each database
    // path, as the first test checks.
    s.connectMode = 1;
    s.hostName = server_;
    s.dbPassword = password_;
    // The hook counts termination requests instead of ending the process, so tests can assert on
    // terminated_.
    SetApplicationTerminateHook([this] { ++terminated_; });
  }
  void TearDown() override {
    if (!fx_) return;
    // fx_ is null when SetUp skipped. Any seam message no test registered fails the test; front()
    // is only read when the expectation fails.
    EXPECT_TRUE(fx_->seam().unexpected().empty()) << fx_->seam().unexpected().front();
    // Connections close before the fixture removes its directory.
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
  // In client/server mode with mode 1 the path comes back unchanged.
  EXPECT_EQ(dm.ShortDbPath(fx_->userDbPath(), 1), fx_->userDbPath());
}

TEST_F(DataModuleServer, InConnectionCountsOtherClientsOnly) {
  TDM& dm = DM();
  ASSERT_TRUE(dm.fnAccDatConnected("", "", false));
  // The module's own attachment is not counted, and the check leaves it connected.
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, fx_->userDataDir()));
  EXPECT_TRUE(dm.IBDatabaseDAT.Connected());

  // A second attachment on the same file, even from this process, counts as another client.
  fb::TIBDatabase other;
  other.DatabaseName = server_ + ":" + fx_->userDbPath();
  other.Params = {"user_name=SYSDBA", "password=" + password_, "lc_ctype=SJIS_0208"};
  other.Open();
  EXPECT_TRUE(dm.AccDatInConnection(1, "", false, fx_->userDataDir()));
  other.Close();
  // Once it closes, the count drops back and the check is false again.
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, fx_->userDataDir()));
}

TEST_F(DataModuleServer, ValidatesThroughTheServer) {
  TDM& dm = DM();
  // Validation runs over TCP with the server address and the server-side path.
  EXPECT_TRUE(dm.AccDatValidate(TProtocol::TCP, server_, fx_->userDbPath()));
}

TEST_F(DataModuleServer, BackupAndRestoreOfAServerDatabaseUseGbak) {
  const std::string backup = (fx_->dir() / "user.fbk").string();
  const std::string restored = fx_->userDataDir() + "/restored.fdb";
  // The backup goes into the fixture directory and the restore into a new file under the user data
  // directory.
  ASSERT_TRUE(DM().BackupFDB("", fx_->userDbPath(), backup));
  EXPECT_TRUE(std::filesystem::exists(backup));
  ASSERT_TRUE(DM().RestoreFDB("", backup, restored));
  fb::TIBDatabase db;
  db.DatabaseName = server_ + ":" + restored;
  db.Params = {"user_name=SYSDBA", "password=" + password_, "lc_ctype=SJIS_0208"};
  EXPECT_NO_THROW(db.Open());
  // The restore does not overwrite an existing database.
  fx_->seam().ExpectContaining(MsgKind::Error, "リストア中にエラーが発生しました。");
  // The error message is registered first, so TearDown does not report it as unexpected.
  EXPECT_FALSE(DM().RestoreFDB("", backup, restored));
}

TEST_F(DataModuleServer, WrongPasswordIsLoggedWithItsJapaneseText) {
  AppSettings().dbPassword = "wrong-secret";
  fx_->seam().ExpectContaining(MsgKind::Error, "システムデータベースの接続処理に失敗しました。");
  // The wrong password makes the system database connection fail with the registered error
  // message.
  EXPECT_FALSE(DM().fnAccDefConnected());
  std::string log = test::ReadFileBytes(std::filesystem::path(fx_->logDir()) / "ErrFbAccess.log");
  // The log holds raw Shift_JIS bytes, so the expected text is converted before searching; the
  // failure output converts the log back.
  EXPECT_NE(log.find(sjis::ToSjis("[335544472] (-902) （ユーザー名とパスワードが定義されていません。）")),
            std::string::npos)
      << sjis::FromSjis(log);
  // The password itself must never be written to the log.
  EXPECT_EQ(log.find("wrong-secret"), std::string::npos);
}

TEST_F(DataModuleServer, NetworkFailureOnConnectIsLoggedButNotShown) {
  AppSettings().hostName = "127.0.0.1/1";  // nothing listens there
  EXPECT_FALSE(DM().fnAccDatConnected("", "", false));
  std::string log = test::ReadFileBytes(std::filesystem::path(fx_->logDir()) / "ErrFbAccess.log");
  EXPECT_NE(log.find("[335544721]"), std::string::npos);
  // No message box appears; the failure is only logged.
  EXPECT_TRUE(fx_->seam().boxes().empty());
}

// A server of one test alone, so that it can go away in the middle of a session.
class TPrivateServer {
 public:
  // The port comes from the process id to keep parallel test processes apart, in 3500 to 3899: pid
  // 12345 gives 12345 % 400 = 345, port 3845.
  explicit TPrivateServer(std::string dir) : dir_(std::move(dir)), port_(3500 + getpid() % 400) {}
  // Stopping in the destructor keeps the server from outliving the test.
  ~TPrivateServer() { Stop(); }
  // Start is true only when the script exits with status 0; Stop ignores its status.
  bool Start() { return Run("start " + dir_ + " " + std::to_string(port_)); }
  void Stop() { Run("stop " + dir_); }
  // Firebird accepts "host/port" before the colon, so Address plus ":" plus a path names a
  // database on this server.
  std::string Address() const { return "127.0.0.1/" + std::to_string(port_); }

 private:
  bool Run(const std::string& args) {
    // ZEL_SOURCE_DIR is a string literal joined at compile time; the script's output is discarded.
    const std::string cmd = "bash " ZEL_SOURCE_DIR "/scripts/fbserver " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  std::string dir_;
  int port_;
};

// Each test runs its own server so stopping it cannot disturb the shared one; ZEL_TEST_FB_SERVER
// still decides whether the test runs.
class DataModuleLostServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("ZEL_TEST_FB_SERVER").empty()) GTEST_SKIP() << "ZEL_TEST_FB_SERVER is not set";
    fx_ = std::make_unique<test::TDbFixture>(test::TDbFixtureOptions{.createUserDb = false});
    std::filesystem::remove(fx_->sysDbPath());
    std::filesystem::create_directories(fx_->userDataDir());
    server_ = std::make_unique<TPrivateServer>((fx_->dir() / "srv").string());
    ASSERT_TRUE(server_->Start());
    CreateDatabaseFromSchema(server_->Address() + ":" + fx_->sysDbPath(), SchemaKind::System, false, "SYSDBA",
                             "masterkey");
    CreateDatabaseFromSchema(server_->Address() + ":" + fx_->userDbPath(), SchemaKind::User, false, "SYSDBA",
                             "masterkey");
    auto& s = AppSettings();
    s.connectMode = 1;
    s.hostName = server_->Address();
    SetApplicationTerminateHook([this] { ++terminated_; });
    // Both databases are connected in SetUp, so each test starts from a live session.
    ASSERT_TRUE(DM().fnAccDefConnected());
    ASSERT_TRUE(DM().fnAccDatConnected("", "", false));
  }
  void TearDown() override {
    if (!fx_) return;
    EXPECT_TRUE(fx_->seam().unexpected().empty()) << fx_->seam().unexpected().front();
    DM().CloseAll();
    // The server stops after the module closes and before the fixture deletes the directory that
    // holds its data.
    server_.reset();
    fx_.reset();
  }
  // Converts the Shift_JIS log to the test's own encoding for searching and printing.
  std::string Log() const {
    return sjis::FromSjis(test::ReadFileBytes(std::filesystem::path(fx_->logDir()) / "ErrFbAccess.log"));
  }

  std::unique_ptr<test::TDbFixture> fx_;
  std::unique_ptr<TPrivateServer> server_;
  int terminated_ = 0;
};

TEST_F(DataModuleLostServer, OperationAfterAServerRestartReconnectsBothDatabases) {
  // A stop and start on the same port leaves the module holding dead attachments.
  server_->Stop();
  ASSERT_TRUE(server_->Start());
  // The old attachments are dead: the read fails, is logged, and the module reconnects.
  EXPECT_EQ(fnGetDataBaseVer(), "0.0.0");
  const std::string log = Log();
  // Reading (335544726) or writing (335544727) on the lost connection.
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(Error=TDM\.fnGetDataBaseVer \[33554472[67]\] \(-902\))"))) << log;
  // Recovery is silent: no box, no termination request and no fatal flag.
  EXPECT_TRUE(fx_->seam().boxes().empty());
  EXPECT_EQ(terminated_, 0);
  EXPECT_FALSE(FatalDisconnection());
  EXPECT_TRUE(DM().IBDatabaseDEF.TestConnected());
  EXPECT_TRUE(DM().IBDatabaseDAT.TestConnected());
  // After reconnecting, the same read returns the schema's version.
  EXPECT_EQ(fnGetDataBaseVer(), "12.0.0");
}

TEST_F(DataModuleLostServer, ServerThatStaysAwayEndsTheApplication) {
  // The server stays down, so every reconnection attempt fails.
  server_->Stop();
  const std::string lost =
      "何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。"
      "\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示される場合があります）"
      "\rアプリケーションが終了しましたら再起動して下さい。\r";
  // The lost-connection message is expected exactly twice, matching two termination requests;
  // pending() 0 shows both were shown.
  fx_->seam().Expect(MsgKind::Error, lost);
  fx_->seam().Expect(MsgKind::Error, lost);
  EXPECT_EQ(fnGetDataBaseVer(), "0.0.0");
  EXPECT_EQ(fx_->seam().pending(), 0u);
  EXPECT_EQ(terminated_, 2);
  // The fatal flag stays raised after the failed read.
  EXPECT_TRUE(FatalDisconnection());
  // The failed reconnection of the system database was logged before the flag went up.
  EXPECT_NE(Log().find("Error=TDM.fnAccDefConnected [335544721]"), std::string::npos) << Log();
}

}  // namespace
}  // namespace zel
