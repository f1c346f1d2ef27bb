/*
 * Drives LogonAttempt against a system database built by the fixture, with no user database. Each
 * test checks the outcome, the settings it fills, the rows and files it writes, and the boxes the
 * scripted seam records. SetUp writes a local settings file pointing at the system data folder and
 * adds operators 25 and 30 of group 10000. TearDown fails a test that showed a box it did not
 * script, or that left a scripted box unshown, so each test must script every box it provokes
 * before the call.
 */
#include "selection/logon_core.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/error_report.h"
#include "database/sjis.h"
#include "support/db_fixture.h"

namespace zel {
namespace {

// Compared whole against the box text, so wording changes in the logon code must be made here too.
const char* const kWrongCode = "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";

// The flag reaches the database fixture through the member initializer because the system schema
// is built in that fixture's constructor, before SetUp runs.
class LogonDb : public ::testing::Test {
 protected:
  explicit LogonDb(bool oldSystem = false) : fx_(Options(oldSystem)) {}
  static test::TDbFixtureOptions Options(bool oldSystem) {
    test::TDbFixtureOptions o;
    o.createUserDb = false;
    o.oldSystemSchema = oldSystem;
    return o;
  }
  void SetUp() override {
    ResetFatalDisconnectionForTesting();
    AppSettings().appDisplayName = "ゼルモラ連動コンポーネント";
    AppSettings().localSettingsFile = (fx_.dir() / "zdzaimu.ini").string();
    WriteSettings(fx_.sysDataDir());
    // Operator 25 has a password and level 5; operator 30 has an empty password and level 9, and
    // the old-schema test logs on with it.
    fx_.AddOperator(25, "山田", "secret", 5);
    fx_.AddOperator(30, "鈴木", "", 9);
  }
  void TearDown() override {
    // The message after << is built only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(fx_.seam().unexpected().empty()) << fx_.seam().unexpected().front();
    EXPECT_EQ(fx_.seam().pending(), 0u);
  }
  // Starts with CONNECT=1 and an empty server host; a successful local logon is expected to
  // rewrite it to CONNECT=0, and ServerModeNeedsAHostFirst relies on the empty host.
  void WriteSettings(const std::string& sysDir) {
    test::WriteFileBytes(AppSettings().localSettingsFile,
                         "[APPLICATION]\r\nCONNECT=1\r\n[LOCAL]\r\nHOSTNAME=\r\nSYSDIR=" + sysDir +
                             "\r\nUSER=SYSDBA\r\nPASSWORD=masterkey\r\n[SERVER]\r\nHOSTNAME=\r\nSYSDIR=\r\n");
  }
  std::string Scalar(const std::string& sql) {
    fb::TIBDatabase db;
    db.DatabaseName = fx_.sysDbPath();
    db.Params = {"user_name=SYSDBA", "password=x", "lc_ctype=SJIS_0208"};
    db.Open();
    fb::TIBTransaction tr(&db);
    tr.StartTransaction();
    fb::TIBQuery q(&db, &tr);
    q.SQL = {sql};
    q.Open();
    std::string v = q.Eof() ? "<none>" : q.FieldByName(q.FieldNames().at(0)).AsString();
    q.Close();
    tr.Commit();
    return v;
  }

  test::TDbFixture fx_;
};

TEST_F(LogonDb, SuccessfulLogonFillsTheOperator) {
  const TLogonResult r = LogonAttempt(0, "25", "secret");
  EXPECT_EQ(r.outcome, TLogonOutcome::Success);
  const auto& s = AppSettings();
  // Traced: group 10000 times 10000 is 100000000, and 100000025 modulo that leaves 25, the
  // operator code.
  EXPECT_EQ(s.operatorId, 100000025);
  EXPECT_EQ(s.operatorId % (static_cast<int64_t>(s.groupId) * 10000), 25);  // what status boxes show
  EXPECT_EQ(s.operatorCode, 25);
  EXPECT_EQ(s.operatorName, "山田");
  EXPECT_EQ(s.jobLevel, 5);
  EXPECT_EQ(s.connectMode, 0);
  EXPECT_EQ(Scalar("SELECT PCNAME FROM LOGONUSERLIST WHERE OPCODE=100000025"), "TESTPC");
  EXPECT_NE(test::ReadFileBytes(s.localSettingsFile).find("CONNECT=0"), std::string::npos);
  EXPECT_FALSE(DM().IBTransactionDEF.InTransaction());
  // The same computer may log on again (NUM 1).
  EXPECT_EQ(LogonAttempt(0, "25", "secret").outcome, TLogonOutcome::Success);
}

TEST_F(LogonDb, RefusalsKeepTheDialogOpen) {
  struct Case {
    const char* code;
    const char* password;
    const char* text;
    bool focusCode;
    int num;
  };
  // Only the non-numeric code is expected to give num 0; every other case gives -1, and every case
  // moves focus to the code field.
  const Case cases[] = {
      {"25", "wrong", kWrongCode, true, -1},
      {"25", "secret ", kWrongCode, true, -1},  // a trailing blank is part of the password
      {"25", "SECRET", kWrongCode, true, -1},
      {"26", "secret", kWrongCode, true, -1},
      {"abc", "secret", kWrongCode, true, 0},
  };
  for (const auto& c : cases) {
    fx_.seam().Expect(MsgKind::Error, c.text);
    const TLogonResult r = LogonAttempt(0, c.code, c.password);
    EXPECT_EQ(r.outcome, TLogonOutcome::Refused) << c.code;
    EXPECT_EQ(r.focusCode, c.focusCode) << c.code;
    EXPECT_EQ(r.num, c.num) << c.code;
    EXPECT_EQ(AppSettings().operatorId, 0);
  }
}

// With only the wrong-code box scripted, the test passes only if code 9 is refused before any
// connection is tried.
TEST_F(LogonDb, SystemCodesAreRefusedWithoutTheDatabase) {
  WriteSettings((fx_.dir() / "nowhere").string());  // a connection would fail with its own box
  fx_.seam().Expect(MsgKind::Error, kWrongCode);
  const TLogonResult r = LogonAttempt(0, "9", "secret");
  EXPECT_EQ(r.outcome, TLogonOutcome::Refused);
  EXPECT_TRUE(r.focusCode);
}

TEST_F(LogonDb, AlreadyLoggedOnElsewhere) {
  // A row for the same operator from another computer refuses the logon with num -3, unlike the
  // same computer in SuccessfulLogonFillsTheOperator.
  fx_.ExecSys("INSERT INTO LOGONUSERLIST(GROUPID,OPCODE,OPERATORCODE,PCNAME) VALUES(10000,100000025,25,'OTHERPC')");
  fx_.seam().Expect(MsgKind::Error, "指定したユーザーは既にシステムへログインしているため、ログインできませんでした。");
  const TLogonResult r = LogonAttempt(0, "25", "secret");
  EXPECT_EQ(r.outcome, TLogonOutcome::Refused);
  EXPECT_EQ(r.num, -3);
}

TEST_F(LogonDb, ServerModeNeedsAHostFirst) {
  fx_.seam().Expect(MsgKind::Error,
                    "データサーバーのコンピュータ名が設定されていません。\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。");
  // Server mode with the empty server host from SetUp is refused before any connection.
  EXPECT_EQ(LogonAttempt(1, "25", "secret").outcome, TLogonOutcome::Refused);
  EXPECT_EQ(AppSettings().connectMode, 1);  // the chosen mode stays
}

TEST_F(LogonDb, MissingSystemDatabaseShowsTheReasons) {
  WriteSettings((fx_.dir() / "nowhere").string());
  DM().CloseAll();
  fx_.seam().ExpectBox2("１）データファイルが見つからない。");
  EXPECT_EQ(LogonAttempt(0, "25", "secret").outcome, TLogonOutcome::Refused);
  ASSERT_FALSE(fx_.seam().boxes().empty());
  const TScriptedBox& box = fx_.seam().boxes().back();
  EXPECT_EQ(box.rec.lines[0].text, "ログイン処理に失敗しました。以下の理由が考えられます。");
  EXPECT_EQ(box.rec.lines[2].text, "２）別のプロセスがデータファイルを使用中。");
}

TEST_F(LogonDb, ConnectionFailureBoxesByCause) {
  // A server that does not answer (client/server) and a file that is not a database.
  test::WriteFileBytes(AppSettings().localSettingsFile,
                       "[LOCAL]\r\nSYSDIR=" + fx_.dir().str() + "\r\nUSER=SYSDBA\r\nPASSWORD=masterkey\r\n"
                       "[SERVER]\r\nHOSTNAME=127.0.0.1/1\r\nSYSDIR=/srv/zolder\r\nUSER=SYSDBA\r\nPASSWORD=masterkey\r\n");
  // The system database file is replaced by 16384 bytes that are not a database, so the local case
  // (mode 0) fails on opening it.
  test::WriteFileBytes(fx_.dir() / AppSettings().dataDefFile, std::string(16384, 'x'));
  struct Case { int mode; std::vector<std::string> lines; };
  const Case cases[] = {
      {1, {"ログイン処理に失敗しました。以下の理由が考えられます。",
           "１）サーバー上でFireBirdサービスが起動しているか確認して下さい。",
           "２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。",
           "３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。"}},
      {0, {"財務システムデータベースの接続処理に失敗しました。", "[例外内容]",
           "(IBXエラーコード:335544323) （ファイル @1 は有効なデータベースではありません）"}},
  };
  // Each case closes the data module first so the attempt connects again; the box must match the
  // listed lines one by one, and the line after the last must be empty, so no extra reason is
  // shown.
  for (const auto& c : cases) {
    DM().CloseAll();
    fx_.seam().ExpectBox2(c.lines[0]);
    EXPECT_EQ(LogonAttempt(c.mode, "25", "secret").outcome, TLogonOutcome::Refused) << c.mode;
    const TScriptedBox& box = fx_.seam().boxes().back();
    EXPECT_EQ(box.rec.kind, 0) << c.mode;  // warning
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(box.rec.lines[i].text, c.lines[i]) << c.mode << " " << i;
    EXPECT_TRUE(box.rec.lines[c.lines.size()].text.empty()) << c.mode;
  }
  // The connection failed before the logon: nothing is logged.
  EXPECT_FALSE(std::filesystem::exists(fx_.dir() / "log" / "ErrFbAccess.log"));
}

// PASWORD is declared INTEGER in the replaced procedure, so passing the password fails with a
// conversion error in the engine; the attempt must end as Failed rather than Refused, and the
// quoted value may appear only masked.
TEST_F(LogonDb, DatabaseErrorDuringTheProcedureClosesWithCancelAndNeverLogsThePassword) {
  // A procedure of another layout: the engine quotes the value it could not convert.
  fx_.ExecSys(
      "ALTER PROCEDURE LOGONUSERTEST (PCNAME VARCHAR(64), GROUPID INTEGER, OPCODE INTEGER, APPVERSION INTEGER, "
      "PASWORD INTEGER) RETURNS (NUM INTEGER, LOGINCODE INTEGER, JOBLEVEL INTEGER) AS BEGIN NUM = PASWORD; SUSPEND; END");
  // Matched by containment, so the text the box adds around this message is not fixed here.
  fx_.seam().ExpectContaining(MsgKind::Error, "ログイン処理に失敗しました。\rゼルモラ連動コンポーネントを終了します。");
  const TLogonResult r = LogonAttempt(0, "25", "pw-9f3k");
  EXPECT_EQ(r.outcome, TLogonOutcome::Failed);
  EXPECT_EQ(AppSettings().operatorId, 0);
  EXPECT_FALSE(DM().IBTransactionDEF.InTransaction());
  const std::string log = sjis::FromSjis(test::ReadFileBytes(fx_.dir() / "log" / "ErrFbAccess.log"));
  EXPECT_NE(log.find("Error=TLogonBox.OKBtnClick [335544569] (-303)"), std::string::npos) << log;
  EXPECT_NE(log.find("conversion error from string \"***\""), std::string::npos) << log;
  EXPECT_EQ(log.find("pw-9f3k"), std::string::npos) << log;
  EXPECT_EQ(fx_.seam().boxes().back().text.find("pw-9f3k"), std::string::npos) << fx_.seam().boxes().back().text;
}

// SHONIN=1 makes operator 30 the only approver; the expected lines show that a non-empty third
// argument adds a code-0 entry first.
TEST_F(LogonDb, OperatorLists) {
  fx_.ExecSys("UPDATE OPERATOR SET SHONIN=1 WHERE OPCODE=30");
  ASSERT_TRUE(DM().fnAccDefConnected());
  TUserList all;
  ASSERT_TRUE(all.Execute(10000, false, "選択なし"));
  EXPECT_EQ(all.Lines, (std::vector<std::string>{"0:選択なし", "25:山田", "30:鈴木"}));
  EXPECT_TRUE(all.Items[1].HasPassword);
  EXPECT_EQ(all.Items[2].LEVELNAME, "管理者");
  TUserList approvers;
  ASSERT_TRUE(approvers.Execute(10000, true, "", true));
  EXPECT_EQ(approvers.Lines, (std::vector<std::string>{"\"30\"\t\"鈴木\""}));

  // The listing for the logged-on operator is expected to hold only the other computer's row, not
  // the row this logon wrote.
  ASSERT_EQ(LogonAttempt(0, "25", "secret").outcome, TLogonOutcome::Success);
  fx_.ExecSys("INSERT INTO LOGONUSERLIST(GROUPID,OPCODE,OPERATORCODE,PCNAME) VALUES(10000,100000030,30,'PC2')");
  TLoginUserListOnDef others;
  others.Execute(10000, AppSettings().operatorId);
  ASSERT_EQ(others.Items.size(), 1u);
  EXPECT_EQ(others.Lines[0], "30:鈴木");
  EXPECT_EQ(others.Items[0].PCNAME, "PC2");
}

class LogonOldSystemDb : public LogonDb {
 protected:
  LogonOldSystemDb() : LogonDb(true) {}
};

TEST_F(LogonOldSystemDb, OlderOperatorTableStillLists) {
  ASSERT_TRUE(DM().fnAccDefConnected());
  TUserList all;
  ASSERT_TRUE(all.Execute(10000));
  EXPECT_EQ(all.Lines, (std::vector<std::string>{"25:山田", "30:鈴木"}));
  TUserList approvers;  // no approver column: nobody approves
  ASSERT_TRUE(approvers.Execute(10000, true));
  EXPECT_TRUE(approvers.Lines.empty());
  // The logon leaves the two newest flags at 0.
  EXPECT_EQ(LogonAttempt(0, "30", "").outcome, TLogonOutcome::Success);
  EXPECT_FALSE(AppSettings().approverFlag);
  EXPECT_EQ(AppSettings().operatorName, "鈴木");
}

}  // namespace
}  // namespace zel
