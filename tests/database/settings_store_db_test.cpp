/*
 * Tests the settings store against a system and a user database built from the schema and attached
 * to a fresh global data module. GetAccReg, PutAccReg and DeleteAccReg work on ACCREG in the user
 * database; operator and system values, blobs, eras, the operator's SYSDEF preferences, SYSTEMINI
 * rows and the logon list are checked as well. SetUp resets the global settings and the
 * fatal-disconnection state before each test, and the Exec and Scalar helpers read and write rows
 * in their own transactions, apart from the store's. TearDown closes the modules and fails the
 * test on any message box not queued on the seam.
 */
#include "database/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/dates.h"
#include "database/error_report.h"
#include "database/schema_builder.h"
#include "platform/scripted_message_seam.h"
#include "support/temp_dir.h"

namespace zel {
namespace {

// A system and a user database built from the schema, attached to a fresh data module.
class SettingsStoreDb : public ::testing::Test {
 protected:
  void SetUp() override {
    // Global state left by an earlier test would otherwise leak into this one.
    ResetFatalDisconnectionForTesting();
    auto& s = AppSettings();
    s = TAppSettings{};
    s.logDir = dir_.str();
    s.workTempDir = (dir_ / "worktemp").string();
    s.groupId = 10000;
    // The rows for this operator are keyed by this OPCODE in SYSREG and SYSDEF below.
    s.operatorId = 100000025;
    CreateDatabaseFromSchema((dir_ / "sys.fdb").string(), SchemaKind::System);
    CreateDatabaseFromSchema((dir_ / "user.fdb").string(), SchemaKind::User);
    TDM& dm = CreateDM();
    Attach(dm.IBDatabaseDEF, "sys.fdb");
    Attach(dm.IBDatabaseDAT, "user.fdb");
  }
  void TearDown() override {
    DM().CloseAll();
    DestroyDM();
    EXPECT_TRUE(seam_.unexpected().empty()) << seam_.unexpected().front();
  }
  void Attach(fb::TIBDatabase& db, const std::string& name) {
    db.DatabaseName = (dir_ / name).string();
    db.Params = {"user_name=SYSDBA", "password=x", "lc_ctype=SJIS_0208"};
    db.Open();
  }
  // Runs a statement on a database with its own transaction.
  void Exec(bool userDb, const std::string& sql) {
    fb::TIBDatabase& db = userDb ? DM().IBDatabaseDAT : DM().IBDatabaseDEF;
    fb::TIBTransaction tr(&db);
    tr.StartTransaction();
    fb::TIBQuery q(&db, &tr);
    q.SQL = {sql};
    q.ExecSQL();
    tr.Commit();
  }
  // First column of the first row, as text; "<none>" without a row, "<null>" for NULL.
  std::string Scalar(bool userDb, const std::string& sql) {
    fb::TIBDatabase& db = userDb ? DM().IBDatabaseDAT : DM().IBDatabaseDEF;
    fb::TIBTransaction tr(&db);
    tr.StartTransaction();
    fb::TIBQuery q(&db, &tr);
    q.SQL = {sql};
    q.Open();
    // at(0) throws if the statement has no columns; the ternary tests Eof before touching any
    // field.
    std::string v = q.Eof() ? "<none>" : q.FieldByName(q.FieldNames().at(0)).IsNull()
                                             ? "<null>"
                                             : q.FieldByName(q.FieldNames().at(0)).AsString();
    q.Close();
    tr.Commit();
    return v;
  }

  test::TempDir dir_;
  TScriptedMessageSeam seam_;
  // Declared after seam_, so the seam is installed once it exists and removed before it is
  // destroyed.
  TScopedMessageSeam scoped_{seam_};
};

TEST_F(SettingsStoreDb, MissingTextKeyIsCreatedEmptyAndReadsOneSpace) {
  // Reading a missing text key inserts the row with an empty ATEXT and the given type, yet returns
  // a single space.
  const TRegValue v = GetAccReg("基本設定", "未登録の項目", "文字");
  EXPECT_EQ(v.AsString(), " ");
  EXPECT_EQ(Scalar(true, "SELECT ATEXT FROM ACCREG WHERE ACODE='未登録の項目'"), "");
  EXPECT_EQ(Scalar(true, "SELECT ATYPE FROM ACCREG WHERE ACODE='未登録の項目'"), "文字");
  // A default becomes the stored value on the first read.
  EXPECT_EQ(GetAccReg("基本設定", "個別原価別名", "文字", "個別原価").AsString(), "個別原価");
  EXPECT_EQ(Scalar(true, "SELECT ATEXT FROM ACCREG WHERE ACODE='個別原価別名'"), "個別原価");
}

TEST_F(SettingsStoreDb, LowerCaseTrueCountsOnAccregOnly) {
  Exec(true, "INSERT INTO ACCREG VALUES('G','B1','論理','true')");
  Exec(true, "INSERT INTO ACCREG VALUES('G','B2','論理','TRUE')");
  // SYSREG rows start with the operator's OPCODE.
  Exec(false, "INSERT INTO SYSREG VALUES(100000025,'B1','論理','true')");
  Exec(false, "INSERT INTO SYSREG VALUES(100000025,'B2','論理','TRUE')");
  EXPECT_TRUE(GetAccReg("G", "B1", "論理", "FALSE").AsBool());
  EXPECT_TRUE(GetAccReg("G", "B2", "論理", "FALSE").AsBool());
  // Operator values treat only the upper-case text as true, while ACCREG reads accept either case.
  EXPECT_FALSE(funcGetOpeReg("B1", "論理", "FALSE").AsBool());
  EXPECT_TRUE(funcGetOpeReg("B2", "論理", "FALSE").AsBool());
}

TEST_F(SettingsStoreDb, EveryValueTypeIsWrittenAndReadBack) {
  struct Case {
    const char* type;
    TRegValue value;
    const char* stored;  // nullptr: NULL
    std::string read;    // AsString of the value read back
  };
  const Case cases[] = {
      {"文字", TRegValue("ゼルモラ"), "ゼルモラ", "ゼルモラ"},
      {"論理", TRegValue(true), "TRUE", "True"},
      {"論理", TRegValue(false), "FALSE", "False"},
      {"日付", TRegValue(TDate::FromYMD(2024, 3, 5)), "2024/03/05", "2024/03/05"},
      {"日付", TRegValue(TDate{}), "", ""},  // the date 0 is an empty text and reads 0
      {"整数", TRegValue(-42), "-42", "-42"},
      {"金額", TRegValue(Amount::FromUnits(12345000)), "1234.5", "1234.5"},
      {"実数", TRegValue(2.5), "2.5", "2.5"},
      {"日時", TRegValue(TDateTime::FromParts(2024, 3, 5, 13, 4, 9)), "2024/03/05 13:04:09",
       "2024/03/05 13:04:09"},
      {"不明", TRegValue("x"), nullptr, "Data Type Error"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string code = "K" + std::to_string(n++);
    // Each case is stored, its raw ATEXT checked through Scalar, then read back through the store.
    PutAccReg("型", code, c.type, c.value);
    // An unknown type stores NULL and reads as "Data Type Error"; a logical value is stored "TRUE"
    // but reads "True"; 12345000 units are stored "1234.5".
    EXPECT_EQ(Scalar(true, "SELECT ATEXT FROM ACCREG WHERE ACODE='" + code + "'"), c.stored ? c.stored : "<null>")
        << c.type;
    EXPECT_EQ(GetAccReg("型", code, c.type).AsString(), c.read) << c.type;
    PutAccReg("型", code, c.type, c.value);  // the second write updates the same row
  }
  // Ten cases, ten rows: the repeated PutAccReg calls added none.
  EXPECT_EQ(Scalar(true, "SELECT COUNT(*) FROM ACCREG WHERE AGROUP='型'"), std::to_string(n));
  DeleteAccReg("型", "K0");
  EXPECT_EQ(Scalar(true, "SELECT COUNT(*) FROM ACCREG WHERE ACODE='K0'"), "0");
}

TEST_F(SettingsStoreDb, TextThatIsNotOfItsTypeReadsZero) {
  Exec(true, "INSERT INTO ACCREG VALUES('G','D','日付','2024/02/30')");
  Exec(true, "INSERT INTO ACCREG VALUES('G','I','整数','12a')");
  Exec(true, "INSERT INTO ACCREG VALUES('G','M','金額','')");
  // An impossible date, a number with a letter and an empty amount all read as the type's zero.
  EXPECT_TRUE(GetAccReg("G", "D", "日付").AsDate().IsEmpty());
  EXPECT_EQ(GetAccReg("G", "I", "整数").AsInteger(), 0);
  EXPECT_EQ(GetAccReg("G", "M", "金額").AsAmount(), Amount{});
}

TEST_F(SettingsStoreDb, CallersTransactionIsLeftToTheCaller) {
  fb::TIBTransaction& tr = DM().IBTransactionDAT;
  tr.StartTransaction();
  // The store writes through DM().IBTransactionDAT; when it is already active, the store leaves it
  // open and uncommitted.
  PutAccReg("G", "T", "整数", TRegValue(7));
  EXPECT_TRUE(tr.InTransaction());
  tr.Rollback();
  EXPECT_EQ(Scalar(true, "SELECT COUNT(*) FROM ACCREG WHERE ACODE='T'"), "0");
  // Without an active transaction the operation commits its own.
  PutAccReg("G", "T", "整数", TRegValue(7));
  EXPECT_FALSE(tr.InTransaction());
  EXPECT_EQ(Scalar(true, "SELECT ATEXT FROM ACCREG WHERE ACODE='T'"), "7");
}

TEST_F(SettingsStoreDb, DatabaseErrorsOfTheUserStorePassOn) {
  DM().IBDatabaseDAT.Close();
  // Errors from the user store reach the caller as EIBError with no box; a box would fail
  // TearDown.
  EXPECT_THROW(GetAccReg("G", "X", "整数", "0"), fb::EIBError);
}

TEST_F(SettingsStoreDb, SystemStoreFailureIsReportedAndUnset) {
  seam_.ExpectContaining(MsgKind::Error, "システム共通変数の取得に失敗しました。");
  DM().IBDatabaseDEF.Close();
  // The system store reports the failure in a box whose text contains the queued words and returns
  // an unassigned value.
  EXPECT_TRUE(funcGetSysReg("X", "整数", 1, "0").IsUnassigned());
  EXPECT_EQ(seam_.pending(), 0u);
}

TEST_F(SettingsStoreDb, BlobsTravelAsFilesAndText) {
  // The explicit length keeps the embedded zero bytes in the string.
  const std::string jpg("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
  test::WriteFileBytes(dir_ / "in.jpg", jpg);
  PutAccRegBlob("画像", "ロゴ", "JPG", (dir_ / "in.jpg").string());
  TAccRegBlob b = GetAccRegBlob("画像", "ロゴ");
  EXPECT_EQ(b.typeName, "画像");
  ASSERT_TRUE(b.value);
  EXPECT_EQ(std::filesystem::path(*b.value).extension(), ".jpg");
  // The stored image is written out to a new file in workTempDir with a .jpg extension.
  EXPECT_EQ(std::filesystem::path(*b.value).parent_path(), dir_ / "worktemp");
  EXPECT_EQ(test::ReadFileBytes(*b.value), jpg);
  // Two reads within one second get two files.
  EXPECT_NE(*GetAccRegBlob("画像", "ロゴ").value, *b.value);

  PutAccRegBlob("メモ", "備考", "メモ", "一行目\n二行目");
  b = GetAccRegBlob("メモ", "備考");
  EXPECT_EQ(b.typeName, "メモ");
  // Stored text comes back with LF turned into CR LF and a CR LF appended at the end.
  EXPECT_EQ(b.value.value_or("?"), "一行目\r\n二行目\r\n");

  EXPECT_FALSE(GetAccRegBlob("無い", "無い").value);
  PutAccRegBlob("他", "他", "その他", "x");
  // Neither a missing row nor a value of type その他 yields a value.
  EXPECT_FALSE(GetAccRegBlob("他", "他").value);
}

TEST_F(SettingsStoreDb, EmptyEraTableGivesTheBuiltInEras) {
  Exec(false, "DELETE FROM GENGO");
  // Clearing first shows that fnGetGengo itself fills the table.
  GengoTable().clear();
  fnGetGengo();
  ASSERT_EQ(GengoTable().size(), 5u);
  EXPECT_EQ(GengoTable().front().name, "令和");

  Exec(false, "INSERT INTO GENGO VALUES('新元','N','2099-01-01',2099)");
  Exec(false, "INSERT INTO GENGO VALUES('令和','R','2019-05-01',2019)");
  fnGetGengo();
  ASSERT_EQ(GengoTable().size(), 2u);
  // Rows come back newest first: the 2099 era precedes 令和 although it was inserted first.
  EXPECT_EQ(GengoTable()[0].name, "新元");
  EXPECT_EQ(GengoTable()[0].startYear, 2099);
  EXPECT_EQ(GengoTable()[1].startDate, TDate::FromYMD(2019, 5, 1));

  DM().IBDatabaseDEF.Close();  // an error is not shown and leaves the built-in eras
  fnGetGengo();
  EXPECT_EQ(GengoTable().size(), 5u);
}

TEST_F(SettingsStoreDb, FirstLogonCreatesThePreferencesRow) {
  Exec(false, "UPDATE SYSTEMINI SET SSTR='NAME=ゼルモラ会計' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
              "'JYUSHO=東京都' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TEL=03-1234', RESERVE1=3 WHERE REC=10");
  // The first logon overwrites this with the operator's stored data path, empty for a new row.
  AppSettings().selectedDataPath = "/keep";
  ASSERT_TRUE(fnGetSysDef());
  // The first logon inserts the operator's SYSDEF row with default values and SYSREG rows for this
  // operator and for OPCODE 100009999.
  EXPECT_EQ(Scalar(false, "SELECT NETCOLOR1 FROM SYSDEF WHERE OPCODE=100000025"), "14155735");
  EXPECT_EQ(Scalar(false, "SELECT PLINECOLOR2 FROM SYSDEF WHERE OPCODE=100000025"), "30976");
  EXPECT_EQ(Scalar(false, "SELECT STEXT FROM SYSREG WHERE OPCODE=100000025 AND SCODE='摘要＿辞書開く区分'"), "1");
  EXPECT_EQ(Scalar(false, "SELECT STEXT FROM SYSREG WHERE OPCODE=100009999 AND SCODE='データ破損チェック区'"), "1");
  const auto& s = AppSettings();
  EXPECT_EQ(s.preferences.at("NetColor1"), "14155735");
  EXPECT_EQ(s.selectedDataPath, "");  // the operator's last data set: none yet
  // The company name, address and telephone come from the NAME=, JYUSHO= and TEL= lines of
  // SYSTEMINI row 10, RESERVE1 from its column.
  EXPECT_EQ(s.ownCompanyName, "ゼルモラ会計");
  EXPECT_EQ(s.ownCompanyAddress, "東京都");
  EXPECT_EQ(s.ownCompanyTel, "03-1234");
  EXPECT_EQ(s.ownCompanyReserve1, 3);
  EXPECT_EQ(s.dataDamageCheck, 1);
  ASSERT_TRUE(DM().DataDamageCheckSetting);
  EXPECT_EQ(DM().DataDamageCheckSetting(), 1);
  EXPECT_EQ(s.sysVerMajor, 12);
  // The preferences read leaves no transaction open on the system database.
  EXPECT_FALSE(DM().IBTransactionDEF.InTransaction());

  // Later logons read the stored row: bits, data folder, damage check switched off.
  Exec(false, "UPDATE SYSDEF SET RESERVE4=" + std::to_string(1 | 8 | 512) +
                  ", DATADIR='/data/0012/3', COLHEADERGRADCOLOR1=0 WHERE OPCODE=100000025");
  Exec(false, "UPDATE SYSREG SET STEXT='0' WHERE OPCODE=100009999 AND SCODE='データ破損チェック区'");
  Exec(false, "UPDATE SYSDEF SET FONTNAME='IPAGothic', FONTSIZE=11, FONTSTYLE=1 WHERE OPCODE=100000025");
  // The font hook accepts only IPAGothic, so the stored second font is taken over.
  DM().FontExists = [](const std::string& name) { return name == "IPAGothic"; };
  ASSERT_TRUE(fnGetSysDef());
  EXPECT_EQ(s.secondFontName, "IPAGothic");
  EXPECT_EQ(s.secondFontSize, 11);
  EXPECT_EQ(s.secondFontStyle, 1);
  // Later logons reuse the row instead of inserting another.
  EXPECT_EQ(Scalar(false, "SELECT COUNT(*) FROM SYSDEF"), "1");
  EXPECT_TRUE(s.sharedAuto);
  EXPECT_TRUE(s.officeModeFlag);
  EXPECT_EQ(s.eraDisplay, 1);
  EXPECT_EQ(s.threeWayDisplay, 0);
  EXPECT_EQ(s.selectedDataPath, "/data/0012/3");
  // A stored colour of 0 reads back as 16777215, not 0.
  EXPECT_EQ(s.preferences.at("ColHeaderGradColor1"), "16777215");
  EXPECT_EQ(DM().DataDamageCheckSetting(), 0);

  // The preferences go back to the row.
  AppSettings().preferences["MFWidth"] = "800";
  AppSettings().selectedDataPath = "/data/0013/1";
  ASSERT_TRUE(fnPutSysDef());
  EXPECT_EQ(Scalar(false, "SELECT MFWIDTH FROM SYSDEF WHERE OPCODE=100000025"), "800");
  EXPECT_EQ(Scalar(false, "SELECT DATADIR FROM SYSDEF WHERE OPCODE=100000025"), "/data/0013/1");
}

TEST_F(SettingsStoreDb, PreferenceFailureIsReported) {
  seam_.ExpectContaining(MsgKind::Error, "システム情報の取得に失敗しました。\rアプリケーションを終了します。");
  DM().IBDatabaseDEF.Close();
  EXPECT_FALSE(fnGetSysDef());
}

TEST_F(SettingsStoreDb, SystemIniRowsAndLogonRecord) {
  TSystemIniRec row;
  // REC 30 does not exist yet; the first SetSysIni inserts it and the second updates it.
  EXPECT_FALSE(GetSysIni(30, row));
  row.REC = 30;
  row.RESERVE2 = 5;
  row.SSTR = "値";
  ASSERT_TRUE(SetSysIni(row));
  row.RESERVE2 = 6;
  ASSERT_TRUE(SetSysIni(row));
  TSystemIniRec back;
  ASSERT_TRUE(GetSysIni(30, back));
  EXPECT_EQ(back.RESERVE2, 6);
  EXPECT_EQ(back.SSTR, "値");

  Exec(false, "INSERT INTO LOGONUSERLIST(GROUPID,OPCODE,OPERATORCODE,PCNAME) VALUES(10000,100000025,25,'pc')");
  Exec(false, "INSERT INTO LOGONUSERLIST(GROUPID,OPCODE,OPERATORCODE,PCNAME) VALUES(10000,100000026,26,'pc')");
  // Only the current operator's row, OPCODE 100000025 in group 10000, is removed; 26 stays.
  DeleteLogonInfo();
  EXPECT_EQ(Scalar(false, "SELECT LIST(OPERATORCODE) FROM LOGONUSERLIST"), "26");
}

}  // namespace
}  // namespace zel
