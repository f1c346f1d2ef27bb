// The data module and the error report against embedded databases built from the schema.
#include "database/data_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "database/app_settings.h"
#include "database/error_report.h"
#include "database/sjis.h"
#include "support/db_fixture.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

// The error texts use CR as their line break, as the boxes receive them.
const char* kUserConnectFailed =
    "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または "
    "使用中の可能性がありますので接続パスを確認して下さい。";
// Follows every message that ends the application, with kNote after it.
const char* kRestart =
    "\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示される場合があります）"
    "\rアプリケーションが終了しましたら再起動して下さい。\r";
const char* kNote = "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r";
const char* kLost =
    "何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。";

// The constructor swaps application termination for a counter so tests can count shutdowns and
// keep running. dm_ is declared after fx_, so DM() is called only after the fixture object exists.
// The destructor's seam check runs before fx_ is destroyed.
class DataModule : public ::testing::Test {
 protected:
  DataModule() { SetApplicationTerminateHook([this] { ++terminated_; }); }
  ~DataModule() override { EXPECT_TRUE(fx_.seam().unexpected().empty()) << fx_.seam().unexpected().front(); }

  std::string LogBytes() const { return test::ReadFileBytes(fs::path(fx_.logDir()) / "ErrFbAccess.log"); }
  std::string TxtBytes() const { return test::ReadFileBytes(fs::path(fx_.logDir()) / "ErrFbAccess.txt"); }
  // Splits on CRLF and converts each piece from Shift_JIS. A trailing CRLF adds no empty entry,
  // while a last piece without one is kept: "a\r\nb" gives {a, b} and "a\r\n" gives {a}.
  static std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> r;
    size_t p = 0;
    while (p < bytes.size()) {
      size_t e = bytes.find("\r\n", p);
      if (e == std::string::npos) {
        r.push_back(sjis::FromSjis(bytes.substr(p)));
        break;
      }
      r.push_back(sjis::FromSjis(bytes.substr(p, e - p)));
      p = e + 2;
    }
    return r;
  }

  test::TDbFixture fx_;
  TDM& dm_ = DM();
  int terminated_ = 0;
};

const std::vector<std::string> kParams = {"user_name=SYSDBA", "password=masterkey", "lc_ctype=SJIS_0208"};

TEST_F(DataModule, ConnectsAndReleasesBothDatabasesWithTheirNamesAndParameters) {
  AppSettings().hostName = "server1";  // stand-alone: the host never makes a remote name
  // Connection mode 0 is in effect, so the host name set above does not turn the path into a
  // remote one.
  ASSERT_TRUE(dm_.fnAccDefConnected());
  EXPECT_EQ(dm_.IBDatabaseDEF.DatabaseName, fx_.sysDbPath());
  EXPECT_EQ(dm_.IBDatabaseDEF.Params, kParams);
  EXPECT_EQ(dm_.IBDatabaseDEF.SQLDialect, 3);
  // Once connected, the call returns true whatever its arguments.
  EXPECT_TRUE(dm_.fnAccDefConnected("other", false));  // connected already

  ASSERT_TRUE(dm_.fnAccDatConnected("", "", false));
  EXPECT_EQ(dm_.IBDatabaseDAT.DatabaseName, fx_.userDbPath());
  EXPECT_EQ(dm_.IBDatabaseDAT.Params, kParams);

  std::string other = fx_.MakeUserDatabase("0002");
  // Switching folders detaches the previous user database. AttachedDatabases lists the names
  // currently attached on the server, so the old path appears 0 times and the new one once.
  ASSERT_TRUE(dm_.fnAccDatConnected("", other, false));
  EXPECT_EQ(dm_.IBDatabaseDAT.DatabaseName, other + "/zdacc.fdb");
  auto attached = fb::TIBDatabase::AttachedDatabases("", {kParams[0], kParams[1]});
  EXPECT_EQ(std::count(attached.begin(), attached.end(), fx_.userDbPath()), 0);  // the first one was released
  EXPECT_EQ(std::count(attached.begin(), attached.end(), other + "/zdacc.fdb"), 1);

  int released = 0;
  dm_.ReleaseDataInfo = [&](const std::string&, bool, bool) { ++released; };
  // With the second argument false, the release hook is not called, and the parameters are cleared
  // with the connection.
  EXPECT_TRUE(dm_.AccDatDisconnect(other, false, false));
  EXPECT_EQ(released, 0);
  EXPECT_FALSE(dm_.IBDatabaseDAT.Connected());
  EXPECT_TRUE(dm_.IBDatabaseDAT.Params.empty());
  EXPECT_TRUE(dm_.AccDatDisconnect("", false, false));  // nothing connected: still true
  EXPECT_TRUE(fx_.seam().boxes().empty());
  EXPECT_TRUE(LogBytes().empty());
}

// The use hook runs after the connection is made and the release hook before it is dropped, so
// both see it connected. The bools print as "1" and "0", giving "10" for markFree true and refresh
// false.
TEST_F(DataModule, MarkingHooksRunAroundTheUserConnection) {
  std::vector<std::string> calls;
  dm_.MarkDataInUse = [&](const std::string& host, const std::string& folder) {
    calls.push_back("use " + host + " " + folder + (dm_.IBDatabaseDAT.Connected() ? " connected" : ""));
  };
  dm_.ReleaseDataInfo = [&](const std::string& folder, bool markFree, bool refresh) {
    calls.push_back("free " + folder + " " + std::to_string(markFree) + std::to_string(refresh) +
                    (dm_.IBDatabaseDAT.Connected() ? " connected" : ""));
  };
  AppSettings().hostName = "h";
  ASSERT_TRUE(dm_.fnAccDatConnected("", "", true));
  ASSERT_TRUE(dm_.AccDatDisconnect("", true, false));
  EXPECT_EQ(calls, (std::vector<std::string>{"use h " + fx_.userDataDir() + " connected",
                                             "free " + fx_.userDataDir() + " 10 connected"}));
}

// Mode 0 and a loopback host keep a local path. Any other host in mode 1 becomes a "host:" prefix.
// The file-name separator follows the folder's own style, and a trailing slash is not doubled.
TEST(DataModuleNames, LocalAndRemoteForms) {
  test::TDbFixture fx({.createUserDb = false});
  auto& s = AppSettings();
  struct Case { int mode; const char* host; const char* folder; const char* expected; };
  const Case cases[] = {
      {0, "server1", "/data/0001", "/data/0001/zdacc.fdb"},
      {1, "127.0.0.1", "/data/0001", "/data/0001/zdacc.fdb"},
      {1, "server1", "D:\\ZolderZaimu\\DATA\\0001", "server1:D:\\ZolderZaimu\\DATA\\0001\\zdacc.fdb"},
      {1, "server1/3055", "/srv/data/0001/", "server1/3055:/srv/data/0001/zdacc.fdb"},
  };
  for (const auto& c : cases) {
    s.connectMode = c.mode;
    EXPECT_EQ(DM().UserDatabaseName(c.host, c.folder), c.expected) << c.host;
  }
  s.connectMode = 1;
  s.hostName = "server1";
  s.sysDataDir = "C:\\Zolder\\DATA";
  EXPECT_EQ(DM().SysDatabaseName(""), "server1:C:\\Zolder\\DATA\\zdaccdef.fdb");
  EXPECT_EQ(DM().FileManDatabaseName(""), "server1:C:\\Zolder\\DATA\\zdfileman.fdb");
}

TEST_F(DataModule, MissingUserDatabaseIsLoggedAndShown) {
  int verified = 0;
  dm_.DataVerifyHook = [&](const std::string&, const std::string&, bool) { return ++verified, 1; };
  const std::string folder = (fx_.dir() / "none").string();
  // A missing file shows the connection message with the detail code, and the verification hook is
  // not called.
  fx_.seam().ExpectContaining(MsgKind::Error, std::string(kUserConnectFailed) + "\r\r[詳細情報]\rIBXエラーコード:335544344\r");
  EXPECT_FALSE(dm_.fnAccDatConnected("", folder, true));
  EXPECT_EQ(fx_.seam().pending(), 0u);
  EXPECT_EQ(verified, 0);  // a file error is not a damaged file

  std::string log = LogBytes();
  // The log and the latest-error file start identical and end with CRLF. They hold two lines: a
  // header with time stamp, computer name and database name, then the Error line.
  EXPECT_EQ(log, TxtBytes());
  ASSERT_EQ(log.substr(log.size() - 2), "\r\n");
  auto lines = Lines(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d,TESTPC,0,Serial=,AppVer=,DBName=:)" +
                                                    folder + R"(/zdacc\.fdb,DataVer=)")))
      << lines[0];
  // The Error line reads "Error=<operation> [<code>] (<SQL code>) <text>," followed by the
  // message, flattened to one line.
  const std::string prefix = "Error=TDM.fnAccDatConnected [335544344] (-902) （ファイルの入出力エラーが発生しました）,";
  EXPECT_EQ(lines[1].substr(0, prefix.size()), prefix) << lines[1];
  EXPECT_NE(lines[1].find(folder), std::string::npos);
  EXPECT_EQ(lines[1].find('\n'), std::string::npos);
  // The bytes are Shift_JIS.
  EXPECT_NE(log.find(sjis::ToSjis("（ファイルの入出力エラーが発生しました）")), std::string::npos);

  // A second error: the log grows, the latest-error file holds only the new one.
  fx_.seam().ExpectContaining(MsgKind::Error, kUserConnectFailed);
  // The log gains two more lines while the latest-error file is rewritten, so only the second
  // folder's error remains in it.
  EXPECT_FALSE(dm_.fnAccDatConnected("", folder + "2", false));
  EXPECT_EQ(Lines(LogBytes()).size(), 4u);
  EXPECT_EQ(Lines(TxtBytes()).size(), 2u);
  EXPECT_NE(TxtBytes().find(folder + "2"), std::string::npos);
  // The password from the connection parameters must not reach the log.
  EXPECT_EQ(LogBytes().find("masterkey"), std::string::npos);
}

TEST_F(DataModule, DamagedUserDatabaseRunsTheVerificationHook) {
  int verified = 0;
  dm_.DataVerifyHook = [&](const std::string& host, const std::string& folder, bool quiet) {
    EXPECT_TRUE(quiet);
    EXPECT_EQ(folder, fx_.userDataDir());
    (void)host;
    return ++verified, 0;
  };
  // 16384 bytes of 'x' make a file that exists but is not a database, which is the case that
  // reaches the hook.
  test::WriteFileBytes(fx_.userDbPath(), std::string(16384, 'x'));  // not a database
  fx_.seam().ExpectContaining(MsgKind::Error, kUserConnectFailed);
  EXPECT_FALSE(dm_.fnAccDatConnected("", "", false));
  EXPECT_EQ(verified, 1);
}

TEST_F(DataModule, SystemConnectWithoutErrorsLetsTheFailurePropagate) {
  AppSettings().sysDataDir = (fx_.dir() / "nowhere").string();
  // Without the error flag, the exception leaves the call and nothing is logged. With it, the
  // failure is logged as two lines and shown.
  EXPECT_THROW(dm_.fnAccDefConnected("", false), fb::EIBError);
  EXPECT_TRUE(LogBytes().empty());
  fx_.seam().ExpectContaining(MsgKind::Error, "システムデータベースの接続処理に失敗しました。");
  EXPECT_FALSE(dm_.fnAccDefConnected("", true));
  EXPECT_EQ(Lines(LogBytes()).size(), 2u);
}

TEST_F(DataModule, ReportLogsASpaceForACodeOutsideTheTable) {
  fx_.seam().ExpectContaining(MsgKind::Error, "何かの処理に失敗しました。");
  // The newline in the message becomes a space. The code is not in the text table, so a single
  // space stands in for the text, giving two spaces before the comma.
  ReportIBError(fb::EIBError("first\nsecond", -1, 123), "TTest.Op", "何かの処理に失敗しました。", true);
  auto lines = Lines(LogBytes());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Error=TTest.Op [123] (-1)  ,first second");
}

// Once the fatal flag is set, a report writes nothing, shows nothing and does not end the
// application.
TEST_F(DataModule, FatalFlagSilencesEveryLaterReport) {
  SetFatalDisconnection();
  ReportIBError(fb::EIBError("x", -902, 335544344), "TTest.Op", "失敗", true);
  EXPECT_TRUE(LogBytes().empty());
  EXPECT_TRUE(fx_.seam().boxes().empty());
  EXPECT_EQ(terminated_, 0);
}

TEST_F(DataModule, InternalConsistencyCheckEndsTheApplication) {
  // This code shows its own text plus the restart and note lines, sets the fatal flag and ends the
  // application once. The second report is then silenced, so the log stays at two lines.
  fx_.seam().Expect(MsgKind::Error, std::string("（isc 内部のソフトウェア一貫性チェック）") + kRestart + kNote);
  ReportIBError(fb::EIBError("bug", -902, 335544333), "TTest.Op", "失敗", false);
  EXPECT_TRUE(FatalDisconnection());
  EXPECT_EQ(terminated_, 1);
  EXPECT_EQ(fx_.seam().pending(), 0u);
  ReportIBError(fb::EIBError("bug", -902, 335544333), "TTest.Op", "失敗", false);
  EXPECT_EQ(Lines(LogBytes()).size(), 2u);
}

TEST_F(DataModule, NetworkFailureRecoversTheConnectionsSilently) {
  // Each of these codes is logged as two lines without a box, so three reports give six lines.
  for (int64_t code : {335544721, 335544726, 335544727}) {
    ReportIBError(fb::EIBError("net", -902, code), "TTest.Op", "失敗", false);  // logged, nothing shown
  }
  EXPECT_EQ(Lines(LogBytes()).size(), 6u);

  ASSERT_TRUE(dm_.fnAccDefConnected());
  ASSERT_TRUE(dm_.fnAccDatConnected("", "", false));
  // With both databases connected and a transaction open, the report reconnects both. The open
  // transaction does not survive, and the failure is not fatal.
  dm_.IBTransactionDAT.StartTransaction();
  ReportIBError(fb::EIBError("net", -902, 335544726), "TTest.Op", "失敗", true);
  EXPECT_TRUE(dm_.IBDatabaseDEF.Connected());
  EXPECT_TRUE(dm_.IBDatabaseDAT.Connected());
  EXPECT_FALSE(dm_.IBTransactionDAT.InTransaction());
  EXPECT_EQ(terminated_, 0);
  EXPECT_FALSE(FatalDisconnection());
}

TEST_F(DataModule, FailedRecoveryOfBothDatabasesShowsTheLossTwice) {
  ASSERT_TRUE(dm_.fnAccDefConnected());
  ASSERT_TRUE(dm_.fnAccDatConnected("", "", false));
  // Both paths now point at a missing directory, so reconnection fails. The system database's
  // connection error comes first, then the loss message once per database, each ending the
  // application.
  AppSettings().sysDataDir = (fx_.dir() / "gone").string();
  AppSettings().selectedDataPath = (fx_.dir() / "gone").string();
  const std::string lost = std::string(kLost) + kRestart + kNote;
  fx_.seam().ExpectContaining(MsgKind::Error, "システムデータベースの接続処理に失敗しました。");
  fx_.seam().Expect(MsgKind::Error, lost);
  fx_.seam().Expect(MsgKind::Error, lost);
  ReportIBError(fb::EIBError("net", -902, 335544721), "TTest.Op", "失敗", true);
  EXPECT_EQ(fx_.seam().pending(), 0u);
  EXPECT_EQ(terminated_, 2);
  EXPECT_TRUE(FatalDisconnection());
}

TEST_F(DataModule, InConnectionSeesAnotherAttachment) {
  ASSERT_TRUE(dm_.fnAccDatConnected("", "", false));
  // The module's own attachment is not counted. The check disconnects and reconnects, which the
  // next line confirms, and with the third argument true the same call returns true.
  EXPECT_FALSE(dm_.AccDatInConnection(1, "", false, fx_.userDataDir()));  // its own does not count
  EXPECT_TRUE(dm_.IBDatabaseDAT.Connected());                           // and is connected again
  EXPECT_TRUE(dm_.AccDatInConnection(1, "", true, fx_.userDataDir()));
  EXPECT_FALSE(dm_.AccDatInConnection(1, "", false, "  "));

  fb::TIBDatabase other;
  other.DatabaseName = fx_.userDbPath();
  other.Params = kParams;
  other.Open();
  // A second attachment to the user database is found, even with a trailing slash on the folder.
  EXPECT_TRUE(dm_.AccDatInConnection(1, "", false, fx_.userDataDir() + "/"));
  EXPECT_FALSE(dm_.AccDatInConnection(0, "", false, fx_.sysDataDir()));
  other.Close();
  EXPECT_TRUE(dm_.IBDatabaseDAT.Connected());
}

// Breaks the line index of a data page of a user table so that full validation fails.
void DamageDataPage(const std::string& path) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  const int pageSize = 8192;
  // The file size divided by the page size gives the page count, so the scan starts at the last
  // whole page.
  for (std::streamoff page = size / pageSize - 1; page > 0; --page) {
    unsigned char h[28];
    f.seekg(page * pageSize);
    f.read(reinterpret_cast<char*>(h), sizeof h);
    const unsigned relation = h[20] | (h[21] << 8), count = h[22] | (h[23] << 8);
    if (h[0] == 5 && relation >= 128 && count > 0) {
      const unsigned char bad[4] = {0x40, 0x1F, 0xA0, 0x0F};  // offset 8000, length 4000
      f.seekp(page * pageSize + 24);
      f.write(reinterpret_cast<const char*>(bad), 4);
      return;
    }
  }
  FAIL() << "no data page found";
}

TEST_F(DataModule, ValidationOfSoundDamagedAndMissingFiles) {
  // Three hundred rows make sure there are data pages for DamageDataPage to find.
  for (int i = 1; i <= 300; ++i)
    fx_.ExecUser("INSERT INTO SIWAKE(SWKNO,TEKIYOU) VALUES(" + std::to_string(i) + ",'摘要')");
  ASSERT_TRUE(dm_.fnAccDatConnected("", "", false));
  EXPECT_TRUE(dm_.AccDatValidate(TProtocol::Local, "", fx_.userDbPath()));
  EXPECT_TRUE(dm_.IBDatabaseDAT.Connected());  // reconnected after the check

  // Disconnected first so the file is not open when it is written.
  dm_.AccDatDisconnect("", false, false);
  DamageDataPage(fx_.userDbPath());
  EXPECT_FALSE(dm_.AccDatValidate(TProtocol::Local, "", fx_.userDbPath()));
  // A missing file counts as passing, and no validation result shows a box.
  EXPECT_TRUE(dm_.AccDatValidate(TProtocol::Local, "", (fx_.dir() / "missing.fdb").string()));
  EXPECT_TRUE(fx_.seam().boxes().empty());
}

TEST_F(DataModule, DropsAUserDatabase) {
  std::string folder = fx_.MakeUserDatabase("0003");
  // An empty folder returns false without a box. A second drop of the removed file shows the
  // deletion error.
  EXPECT_FALSE(dm_.AccDatDropDatabase("", ""));
  EXPECT_TRUE(dm_.AccDatDropDatabase("", folder));
  EXPECT_FALSE(fs::exists(folder + "/zdacc.fdb"));
  fx_.seam().ExpectContaining(MsgKind::Error, "ユーザーデータベースの削除処理に失敗しました。\r接続パスを確認して下さい。");
  EXPECT_FALSE(dm_.AccDatDropDatabase("", folder));
}

TEST_F(DataModule, VerificationHookFollowsTheDamageCheckSetting) {
  // Without a hook the result is 1. With a hook, it runs and returns its value only when the third
  // argument is true or the damage-check setting is 1; otherwise the result is 1 and the hook is
  // skipped.
  EXPECT_EQ(dm_.CallDataVerifyHook("", "f", false, false), 1);  // no hook
  int calls = 0;
  dm_.DataVerifyHook = [&](const std::string&, const std::string&, bool) { return ++calls, 0; };
  int setting = 0;
  dm_.DataDamageCheckSetting = [&] { return setting; };
  EXPECT_EQ(dm_.CallDataVerifyHook("", "f", false, false), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(dm_.CallDataVerifyHook("", "f", true, false), 0);
  setting = 1;
  EXPECT_EQ(dm_.CallDataVerifyHook("", "f", false, false), 0);
  EXPECT_EQ(calls, 2);
}

TEST_F(DataModule, PeripheryOnTheSystemAndUserDatabases) {
  EXPECT_TRUE(dm_.ServerFileOperation("FExist", fx_.userDbPath()));
  EXPECT_FALSE(dm_.ServerFileOperation("FExist", fx_.userDbPath() + ".none"));
  EXPECT_FALSE(dm_.ServerFileOperation("Format", "/"));
  // On this computer both path conversions return their input unchanged.
  EXPECT_EQ(dm_.ServerLongToShortFileName("/長い/パス"), "/長い/パス");
  EXPECT_EQ(dm_.ShortDbPath("/a/b", 1), "/a/b");
  EXPECT_FALSE(dm_.IBTransactionDEF.InTransaction());

  // A transaction the caller started is left to the caller.
  dm_.IBTransactionDEF.StartTransaction();
  // A transaction the caller started stays open after the call, so the caller must commit it.
  EXPECT_TRUE(dm_.fnExistence_Table("sysdef", false));
  EXPECT_TRUE(dm_.IBTransactionDEF.InTransaction());
  dm_.IBTransactionDEF.Commit();

  ASSERT_TRUE(dm_.fnAccDatConnected("", "", false));
  EXPECT_TRUE(dm_.fnExistence_Table("ACCDEF1"));
  EXPECT_FALSE(dm_.fnExistence_Table("NO_SUCH"));
  EXPECT_TRUE(dm_.fnExistence_Field("ACCDEF1", "KURIKOSI1"));
  EXPECT_FALSE(dm_.fnExistence_Field("ACCDEF1", "NO_SUCH"));

  fx_.ExecUser("INSERT INTO SIWAKE(SWKNO,SCODE,UPDFLG,DELFLG) VALUES(1,'001',0,0)");
  fx_.ExecUser("INSERT INTO SIWAKE(SWKNO,SCODE,UPDFLG,DELFLG) VALUES(2,'001',1,0)");
  fx_.ExecUser("INSERT INTO SIWAKE(SWKNO,SCODE,UPDFLG,DELFLG) VALUES(3,'002',0,1)");
  // Rows 1 and 2 have DELFLG 0, giving 2 valid rows. Rows 2 and 3 have one flag set, giving 2
  // updated-or-deleted rows. All three count in total, and one has SCODE '002'.
  EXPECT_EQ(dm_.GetYukouSiwakeCount(), 2);
  EXPECT_EQ(dm_.GetUpDelSiwakeCount(), 2);
  EXPECT_EQ(dm_.GetSiwakeCount(), 3);
  EXPECT_EQ(dm_.GetSiwakeCount("002"), 1);

  AppSettings().operatorId = 100000001;
  EXPECT_TRUE(dm_.SetJobControl(5, true));
  // Setting the same job twice succeeds, and so does clearing it.
  EXPECT_TRUE(dm_.SetJobControl(5, true));
  EXPECT_TRUE(dm_.SetJobControl(5, false));
  EXPECT_TRUE(fx_.seam().boxes().empty());
}

TEST_F(DataModule, OldUserSchemaHasNoOptionalFields) {
  std::string folder = fx_.MakeUserDatabase("0004", true);
  ASSERT_TRUE(dm_.fnAccDatConnected("", folder, false));
  EXPECT_FALSE(dm_.fnExistence_Field("ACCDEF1", "READ_ONLY"));
  EXPECT_TRUE(dm_.fnExistence_Field("ACCDEF1", "DATALOCK"));
}

TEST_F(DataModule, FileManagerDatabaseOnlyWhenItsFileExists) {
  EXPECT_FALSE(dm_.fnFileManConnected());
  CreateDatabaseFromSchema(fx_.sysDataDir() + "/zdfileman.fdb", SchemaKind::FileMan);
  // The file manager database connects only after its file exists under the system data directory.
  EXPECT_TRUE(dm_.fnFileManConnected());
  EXPECT_EQ(dm_.IBFileMan.DatabaseName, fx_.sysDataDir() + "/zdfileman.fdb");
  EXPECT_EQ(dm_.IBFileMan.Params, kParams);
}

TEST_F(DataModule, BackupAndRestoreOnThisComputer) {
  fx_.ExecUser("INSERT INTO SIWAKE(SWKNO,TEKIYOU) VALUES(1,'保存')");
  const std::string backup = (fx_.dir() / "user.fbk").string();
  const std::string restored = (fx_.dir() / "restored.fdb").string();
  // The backup is restored to a new file and opened separately to read back the inserted row.
  ASSERT_TRUE(dm_.BackupFDB("", fx_.userDbPath(), backup));
  ASSERT_TRUE(dm_.RestoreFDB("", backup, restored));
  fb::TIBDatabase db;
  fb::TIBTransaction tr(&db);
  db.DatabaseName = restored;
  db.Params = kParams;
  db.Open();
  fb::TIBQuery q(&db, &tr);
  q.SQL = {"SELECT TEKIYOU FROM SIWAKE"};
  q.Open();
  EXPECT_EQ(q.FieldByName("TEKIYOU").AsString(), "保存");
  q.Close();
  tr.Commit();
  db.Close();

  // An existing database is not overwritten.
  fx_.seam().ExpectContaining(MsgKind::Error, "リストア中にエラーが発生しました。\r");
  // Restoring onto the file that now exists fails, shows the restore error and logs the operation
  // tag.
  EXPECT_FALSE(dm_.RestoreFDB("", backup, restored));
  EXPECT_NE(LogBytes().find("Error=TDM.RestoreFDB [336330766]"), std::string::npos) << sjis::FromSjis(LogBytes());
}

TEST_F(DataModule, LogonProcedureChecksTheOperatorAndRecordsTheLogon) {
  fx_.AddOperator(25, "経理　太郎", "pw25", 5);
  ASSERT_TRUE(dm_.fnAccDefConnected());
  // Each call commits the module's system transaction so the next call sees the logon recorded by
  // this one.
  auto logon = [&](const std::string& pc, int code, const std::string& password) {
    fb::TIBQuery q(&dm_.IBDatabaseDEF, &dm_.IBTransactionDEF);
    q.SQL = {"SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)"};
    q.ParamByName("PCNAME").SetString(pc);
    q.ParamByName("GROUPID").SetInteger(10000);
    q.ParamByName("OPCODE").SetInteger(code);
    q.ParamByName("APPVERSION").SetInteger(2);
    q.ParamByName("PASWORD").SetString(password);
    q.Open();
    std::string r = std::to_string(q.FieldByName("NUM").AsInteger()) + "," +
                    std::to_string(q.FieldByName("LOGINCODE").AsInteger()) + "," +
                    std::to_string(q.FieldByName("JOBLEVEL").AsInteger());
    q.Close();
    dm_.IBTransactionDEF.Commit();
    return r;
  };
  struct Case { const char* pc; int code; const char* password; const char* answer; };
  // The cases expect -1 for a wrong password or an unknown operator, 0 with code and job level for
  // the first logon, 1 for a repeat from the same computer, and -3 from another computer.
  const Case cases[] = {
      {"PC1", 25, "wrong", "-1,0,0"}, {"PC1", 26, "pw25", "-1,0,0"}, {"PC1", 25, "pw25", "0,25,5"},
      {"PC1", 25, "pw25", "1,25,5"},  {"PC2", 25, "pw25", "-3,0,0"},
  };
  for (const auto& c : cases) EXPECT_EQ(logon(c.pc, c.code, c.password), c.answer) << c.pc << c.code << c.password;

  fb::TIBQuery q(&dm_.IBDatabaseDEF, &dm_.IBTransactionDEF);
  q.SQL = {"SELECT GROUPID,OPCODE,OPERATORCODE,PCNAME FROM LOGONUSERLIST"};
  q.Open();
  // Only the successful logon from PC1 is listed, as one row.
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("OPCODE").AsInteger(), 100000025);
  EXPECT_EQ(q.FieldByName("OPERATORCODE").AsInteger(), 25);
  EXPECT_EQ(q.FieldByName("PCNAME").AsString(), "PC1");
  q.Next();
  EXPECT_TRUE(q.Eof());
  q.Close();
  dm_.IBTransactionDEF.Commit();
}

// Records each delay and action instead of running it, so the test decides when the deferred work
// happens.
class RecordingScheduler : public IDeferredScheduler {
 public:
  void Schedule(int delayMs, std::function<void()> action) override {
    delays.push_back(delayMs);
    actions.push_back(std::move(action));
  }
  std::vector<int> delays;
  std::vector<std::function<void()>> actions;
};

TEST_F(DataModule, DeferredActionsRunAfterTheCurrentEvent) {
  RecordingScheduler scheduler;
  dm_.SetScheduler(&scheduler);
  std::vector<std::string> calls;
  dm_.ProcessLaunchHook = [&](const std::string& name, bool modal, const std::string& params) {
    calls.push_back(name + (modal ? " modal " : " ") + params);
  };
  dm_.PostWindowClose = [&](std::intptr_t w) { calls.push_back("close " + std::to_string(w)); };
  // Both calls only schedule work: nothing runs until the recorded actions are invoked, each after
  // 100 ms.
  dm_.StartSyoriKidouTimer("SzDataSenkaku", true, "A=1");
  dm_.StartFormCloseTimer(77);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(scheduler.actions.size(), 2u);
  EXPECT_EQ(scheduler.delays, (std::vector<int>{100, 100}));
  for (auto& a : scheduler.actions) a();
  EXPECT_EQ(calls, (std::vector<std::string>{"SzDataSenkaku modal A=1", "close 77"}));
  // After running, the pending process name is cleared and the close timer is disabled with its
  // tag reset.
  EXPECT_TRUE(dm_.SyoriKidouName.empty());
  EXPECT_FALSE(dm_.TimerFormClose.Enabled);
  EXPECT_EQ(dm_.TimerFormClose.Tag, 0);
  // Reset so the module no longer points at the local scheduler once it is destroyed.
  dm_.SetScheduler(nullptr);
}

}  // namespace
}  // namespace zel
