/*
 * Tests loading of the accounting data-set information against a fresh system database and user
 * database in a temporary directory. The fixture resets the global settings and AccInfo, sets the
 * group and operator ids that the inserted rows refer to, and creates and attaches the system
 * database. Each test then builds the user database in the newest or the old layout. Exec runs one
 * statement in its own committed transaction. Messages go to a scripted seam: tests declare the
 * boxes they expect, and TearDown fails on any box not declared.
 */
#include "database/acc_info.h"

#include <gtest/gtest.h>

#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/easy_crypt.h"
#include "database/error_report.h"
#include "database/schema_builder.h"
#include "database/settings_store.h"
#include "platform/scripted_message_seam.h"
#include "support/temp_dir.h"

namespace zel {
namespace {

// A system database and a user database (newest or old layout) on a fresh data module.
class AccInfoDb : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared first because a fatal-disconnection flag left by another test would silence the
    // reports these tests expect.
    ResetFatalDisconnectionForTesting();
    auto& s = AppSettings();
    s = TAppSettings{};
    s.logDir = dir_.str();
    s.workTempDir = (dir_ / "worktemp").string();
    // Matches GROUPID in the ACCDEF1 row inserted by InsertAccDef1.
    s.groupId = 10000;
    // Matches the OPCODE rows inserted in OperatorRightsToTheDataSet.
    s.operatorId = 100000025;
    s.jobLevel = 1;
    AccInfo() = TAccInfo{};
    CreateDatabaseFromSchema((dir_ / "sys.fdb").string(), SchemaKind::System);
    TDM& dm = CreateDM();
    Attach(dm.IBDatabaseDEF, "sys.fdb");
  }
  void TearDown() override {
    // Databases are closed before the module is destroyed, and the seam is checked last so boxes
    // raised while closing are caught too.
    DM().CloseAll();
    DestroyDM();
    // front() is only read when the list is not empty, because gtest streams the message only on
    // failure.
    EXPECT_TRUE(seam_.unexpected().empty()) << seam_.unexpected().front();
  }
  void Attach(fb::TIBDatabase& db, const std::string& name) {
    db.DatabaseName = (dir_ / name).string();
    db.Params = {"user_name=SYSDBA", "password=x", "lc_ctype=SJIS_0208"};
    db.Open();
  }
  void MakeUserDb(bool oldSchema) {
    CreateDatabaseFromSchema((dir_ / "user.fdb").string(), SchemaKind::User, oldSchema);
    Attach(DM().IBDatabaseDAT, "user.fdb");
  }
  // userDb picks the user database, otherwise the system one. The commit makes each row visible to
  // the reads done by the code under test.
  void Exec(bool userDb, const std::string& sql) {
    fb::TIBDatabase& db = userDb ? DM().IBDatabaseDAT : DM().IBDatabaseDEF;
    fb::TIBTransaction tr(&db);
    tr.StartTransaction();
    fb::TIBQuery q(&db, &tr);
    q.SQL = {sql};
    q.ExecSQL();
    tr.Commit();
  }
  // A corporation with the fiscal year 2024/04/01 - 2025/03/31, month-end closing.
  void InsertAccDef1(int dataType = 1, int codeType = 1) {
    // dataType and codeType go into DATATYPE and CODETYPE. FUMEI_KCODE '999' lets ReadsTheDataSet
    // resolve FumeiUserCode through its KAMOKUMST row.
    Exec(true,
         "INSERT INTO ACCDEF1(REC,GROUPID,SHOUGOU,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,KAISI,SIME,KAISINO,"
         "TAXDEFUH,SDAI_HASUU1,SITEN,BUMON,FUMEI_KCODE) VALUES(1,10000,'ゼルモラ商事'," +
             std::to_string(dataType) + "," + std::to_string(codeType) +
             ",5,'2024-04-01','2025-03-31','2024-04-01',99,1,2,1,0,1,'999')");
  }

  test::TempDir dir_;
  TScriptedMessageSeam seam_;
  TScopedMessageSeam scoped_{seam_};
};

// Supported pairs return a name. For pair 1/1 the name appears only when the third argument is
// true. Unsupported pairs throw std::runtime_error with the expected text, and ADD_FAILURE marks a
// case that returned instead.
TEST(DataTypeNames, NamesAndFailureTexts) {
  struct Case { int t, c; bool with; const char* name; const char* error; };
  const Case cases[] = {
      {1, 1, false, "", nullptr},
      {1, 1, true, "法人", nullptr},
      {2, 3, false, "クリニック", nullptr},
      {2, 4, true, "個人／農業", nullptr},
      {3, 1, true, "医療法人", nullptr},
      {2, 5, false, nullptr, "このプログラムでは、該当のコードタイプを処理することが出来ません。(CodeType=5)"},
      {1, 2, false, nullptr, "このプログラムでは、該当のデータタイプを処理することが出来ません。(CodeType=2)"},
      {3, 2, false, nullptr, "このプログラムでは、該当のコードタイプを処理することが出来ません。(CodeType=2)"},
      {4, 1, true, nullptr, "このプログラムでは、該当のデータタイプを処理することが出来ません。(DataType=4)"},
  };
  for (const auto& c : cases) {
    if (c.name) {
      EXPECT_EQ(CodeTypeName(c.t, c.c, c.with), c.name);
      continue;
    }
    try {
      CodeTypeName(c.t, c.c, c.with);
      ADD_FAILURE() << c.t << "/" << c.c;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// Without an ACCDEF1 row, one error box shows the failure heading followed by the detail section.
// The user transaction is no longer active afterwards.
TEST_F(AccInfoDb, NoBasicSettingsRowIsReported) {
  MakeUserDb(false);
  seam_.Expect(MsgKind::Error,
               "基本情報の取得に失敗しました。\r\r\r[詳細情報]\r基本設定(ACCDEF1)のレコードが見つかりませんでした。");
  EXPECT_FALSE(fnGetAccInfo());
  EXPECT_EQ(seam_.pending(), 0u);
  EXPECT_FALSE(DM().IBTransactionDAT.InTransaction());
}

TEST_F(AccInfoDb, UnsupportedCodeTypeIsReported) {
  MakeUserDb(false);
  InsertAccDef1(2, 5);
  seam_.ExpectContaining(MsgKind::Error, "該当のコードタイプを処理することが出来ません。(CodeType=5)");
  EXPECT_FALSE(fnGetAccInfo());
  EXPECT_EQ(seam_.pending(), 0u);
}

TEST_F(AccInfoDb, ReadsTheDataSet) {
  MakeUserDb(false);
  // KAISI equals KISHU, so MonthsToKaisi is 0. KIMATU falls in the twelfth month of the year
  // counted from 0, so MonthsToKimatu is 11. PrevKishu and PrevPrevKishu are one and two years
  // before KISHU.
  InsertAccDef1();
  Exec(true, "UPDATE ACCDEF1 SET READ_ONLY=1, CLOUD_LINE=2, KURIKOSI2=3, WEB_HOLDER='W'");
  Exec(true, "INSERT INTO KAMOKUMST(KCODE,KNAME,USERCODE) VALUES('111','現金','100')");
  Exec(true, "INSERT INTO KAMOKUMST(KCODE,KNAME,USERCODE) VALUES('999','不明','9999')");
  Exec(true, "INSERT INTO ACCDEF2(KNAME,KCODE) VALUES('現金','111')");
  Exec(true, "INSERT INTO ACCTOTALNAME(KGROUP,PLUSNAME) VALUES('5580','売上総利益')");
  Exec(true, "INSERT INTO BUMONMST(BCODE) VALUES('1')");
  // An empty BCODE row is inserted next to code '1', and BumonCount is expected to be 1.
  Exec(true, "INSERT INTO BUMONMST(BCODE) VALUES('')");
  Exec(true, "INSERT INTO TUSIN_ID(REC,HOLDER,PASSWORD) VALUES(1,'H1','P1')");
  ASSERT_TRUE(fnGetAccInfo());
  const TAccInfo& a = AccInfo();
  EXPECT_EQ(a.SHOUGOU, "ゼルモラ商事");
  EXPECT_EQ(a.DataTypeName, "法人");
  EXPECT_EQ(a.KISHU, TDate::FromYMD(2024, 4, 1));
  EXPECT_EQ(a.StartSlot, 0);
  EXPECT_EQ(a.EndSlot, 15);
  EXPECT_EQ(a.MonthsToKaisi, 0);
  EXPECT_EQ(a.MonthsToKimatu, 11);
  EXPECT_EQ(a.SDAI_HASUU1, 1);
  EXPECT_EQ(a.BumonCount, 1);
  EXPECT_EQ(a.TotalNames[1], "売上総利益");
  EXPECT_EQ(a.Genkin.KCODE, "111");
  EXPECT_EQ(a.Genkin.USERCODE, "100");
  EXPECT_EQ(a.FumeiUserCode, "9999");
  EXPECT_EQ(a.TusinHolder, "H1");
  EXPECT_EQ(a.PrevKishu, TDate::FromYMD(2023, 4, 1));
  EXPECT_EQ(a.PrevKimatu, TDate::FromYMD(2024, 3, 31));
  EXPECT_EQ(a.PrevPrevKishu, TDate::FromYMD(2022, 4, 1));
  EXPECT_EQ(a.READ_ONLY, 1);
  EXPECT_EQ(a.CLOUD_LINE, 2);
  EXPECT_EQ(a.WEB_HOLDER, "W");
  EXPECT_EQ(a.KurikosiTax[0], 2);
  EXPECT_EQ(a.KurikosiTax[1], 0);
  EXPECT_EQ(a.KurikosiTax[2], 3);
  EXPECT_EQ(a.VerMajor, 12);
  EXPECT_EQ(a.OfficeMode, 1);  // no offices kept
  EXPECT_EQ(a.KobetuGenkaName, "個別原価");
  EXPECT_FALSE(a.UseTaxRate5);
  EXPECT_TRUE(a.UseTaxRate8);
  EXPECT_FALSE(DM().IBTransactionDAT.InTransaction());
  // The newest layout reports version 12.0.0, matching VerMajor 12.
  EXPECT_EQ(fnGetDataBaseVer(), "12.0.0");
}

TEST_F(AccInfoDb, SystemAccountsFollowTheDataType) {
  MakeUserDb(false);
  int code = 100;
  // Five accounts get codes 100 to 104 in list order, each with USERCODE "U" plus its code, so the
  // expected codes below identify which name was picked up.
  for (const char* name : {"繰越利益剰余金", "前期繰越利益", "受取手形", "事業主貸", "給料"}) {
    const std::string k = std::to_string(code++);
    Exec(true, "INSERT INTO KAMOKUMST(KCODE,KNAME,USERCODE) VALUES('" + k + "','" + name + "','U" + k + "')");
    Exec(true, "INSERT INTO ACCDEF2(KNAME,KCODE) VALUES('" + std::string(name) + "','" + k + "')");
  }
  struct Case { int dataType; bool medical; const char* kurikosi; const char* tegata, *jigyonusi, *kyuryo; };
  // Empty expected codes mean the field stays unfilled for that data type.
  const Case cases[] = {
      {1, false, "100", "102", "", ""},
      {2, false, "100", "", "103", ""},
      {3, true, "101", "", "", "104"},  // medical: the previous-period profit takes the place
  };
  for (const auto& c : cases) {
    // AccInfo and ACCDEF1 are cleared per case so codes from an earlier data type cannot carry
    // over.
    AccInfo() = TAccInfo{};
    Exec(true, "DELETE FROM ACCDEF1");
    InsertAccDef1(c.dataType, 1);
    ASSERT_TRUE(fnGetAccInfo()) << c.dataType;
    const TAccInfo& a = AccInfo();
    EXPECT_EQ(a.MedicalFlag, c.medical);
    EXPECT_EQ(a.KurikosiRieki.KCODE, c.kurikosi) << c.dataType;
    EXPECT_EQ(a.KurikosiRieki.USERCODE, std::string("U") + c.kurikosi) << c.dataType;
    EXPECT_EQ(a.UketoriTegata.KCODE, c.tegata) << c.dataType;
    EXPECT_EQ(a.JigyonushiKasi.KCODE, c.jigyonusi) << c.dataType;
    EXPECT_EQ(a.Kyuryo.KCODE, c.kyuryo) << c.dataType;
  }
}

TEST_F(AccInfoDb, DatabaseErrorIsReportedWithTheOperationTag) {
  MakeUserDb(false);
  InsertAccDef1();
  Exec(true, "DROP TABLE ACCREG_BLOB_BINARY");
  // With the settings-store tables gone, the later step of fnGetAccInfo fails after the ACCDEF1
  // fields have been read.
  Exec(true, "DROP TABLE ACCREG");  // the settings-store step fails
  seam_.ExpectContaining(MsgKind::Error, "基本情報の取得に失敗しました。\r");
  EXPECT_FALSE(fnGetAccInfo());
  EXPECT_EQ(seam_.pending(), 0u);
  EXPECT_FALSE(DM().IBTransactionDAT.InTransaction());
  EXPECT_EQ(AccInfo().SHOUGOU, "ゼルモラ商事");  // fields filled before the error keep their values
  const std::string log = test::ReadFileBytes(dir_ / "ErrFbAccess.log");
  // The log line carries the operation tag, the error code and the SQL code.
  EXPECT_NE(log.find("Error=TDM.fnGetAccInfo [335544569] (-204)"), std::string::npos) << log;
}

TEST_F(AccInfoDb, OldLayoutStillLoads) {
  MakeUserDb(true);
  InsertAccDef1(2, 2);
  // These fields are set before loading. KESSAN_KIKAN keeps 7 when its column is missing, while
  // READ_ONLY and CLOUD_LINE are expected back at 0.
  AccInfo().KESSAN_KIKAN = 7;
  AccInfo().READ_ONLY = 1;
  AccInfo().CLOUD_LINE = 1;
  ASSERT_TRUE(fnGetAccInfo());
  EXPECT_EQ(AccInfo().CodeTypeName, "不動産");
  EXPECT_EQ(AccInfo().KESSAN_KIKAN, 7);  // kept: the column is missing
  EXPECT_EQ(AccInfo().READ_ONLY, 0);
  EXPECT_EQ(AccInfo().CLOUD_LINE, 0);
  EXPECT_EQ(AccInfo().KurikosiTax[2], 2);
  // The old layout reports major version 10.
  EXPECT_EQ(AccInfo().VerMajor, 10);
}

TEST_F(AccInfoDb, DataPasswordByVersion) {
  MakeUserDb(false);
  InsertAccDef1();
  const std::string encoded = EasyEncode("abc123xyz", 8);
  const std::string broken = encoded.substr(0, 4) + "*" + encoded.substr(5);
  struct Case { int major; const char* v1; std::string v2; const char* expect; };
  // Major 6 reads the old key; 7 and 12 read the V2 key.
  const Case cases[] = {
      {6, "　pass 　", "", "pass"},        // trimmed of half- and full-width spaces
      {7, "pass", "", ""},                // V2 empty: no password, whatever the old key holds
      {12, "pass", "  " + encoded, "abc123xy"},  // at most 8 characters
      {12, "pass", broken, "abc1"},       // stops at the character outside the alphabet
  };
  for (const auto& c : cases) {
    Exec(true, "UPDATE ACCVERSION SET MAJOR=" + std::to_string(c.major));
    // Both keys are rewritten in every case so values from the previous case never linger.
    PutAccReg("基本設定", "データパスワード", "文字", TRegValue(c.v1));
    PutAccReg("基本設定", "データパスワードV2", "文字", TRegValue(c.v2));
    ASSERT_TRUE(fnGetAccInfo());
    EXPECT_EQ(AccInfo().DataPassword, c.expect) << c.major << " " << c.v2;
  }
}

TEST_F(AccInfoDb, VersionFailureGivesZeros) {
  MakeUserDb(false);
  DM().IBDatabaseDAT.Close();
  // With the user database closed, the version query fails: one error box, and every part reads 0.
  seam_.ExpectContaining(MsgKind::Error, "データベースのバージョンの取得に失敗しました。");
  EXPECT_EQ(fnGetDataBaseVer(), "0.0.0");
}

// The check is false with no rows, true once the operator has both a licence row and a facility
// row, and false for another operator. Job level 9 makes it true without rows.
// permissionsNotChecked makes IsAdminOperator true even at job level 1.
TEST_F(AccInfoDb, OperatorRightsToTheDataSet) {
  MakeUserDb(false);
  EXPECT_FALSE(fnGetExistsOpeDefSisetu());
  Exec(true, "INSERT INTO OPLICENSE(OPCODE) VALUES(100000025)");
  Exec(true, "INSERT INTO OPDEFSISETU(OPCODE,SCODE) VALUES(100000025,'01')");
  EXPECT_TRUE(fnGetExistsOpeDefSisetu());
  EXPECT_EQ(GetOpeDefSisetu(), "01");
  AppSettings().operatorId = 100000026;
  EXPECT_FALSE(fnGetExistsOpeDefSisetu());
  AppSettings().jobLevel = 9;
  EXPECT_TRUE(fnGetExistsOpeDefSisetu());
  AppSettings().jobLevel = 1;
  AppSettings().permissionsNotChecked = 1;
  EXPECT_TRUE(IsAdminOperator());
}

TEST_F(AccInfoDb, DataListEntryOfAFolder) {
  // The cases expect the last segment to give the row and the one before it the record, under a
  // DATA parent matched without regard to case. Under Cb_Data the last segment is the record and
  // the row is 0. A non-numeric segment gives 0, and full-width letters do not match DATA.
  struct Case { const char* folder; int rec, row; };
  const Case cases[] = {
      {"C:\\ZOLDER\\DATA\\0012\\3", 12, 3},
      {"/home/u/data/0012/3", 12, 3},
      {"/home/u/ｄａｔａ/0012/3", 0, 0},
      {"/srv/Cb_Data/7", 7, 0},
      {"/srv/DATA/ab/4", 0, 4},
      {"/srv/DA TA/00 12/　3", 12, 3},  // spaces of both widths are removed first
      {"  ", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fnGetDataListRec(c.folder), std::make_pair(c.rec, c.row)) << c.folder;

  // In connect mode 1 the folder is looked up in DATALIST, and the stored lowercase path still
  // matches. An unlisted folder gives (0, 0).
  AppSettings().connectMode = 1;
  Exec(false, "INSERT INTO DATALIST(REC,GROUPID,PASNAME) VALUES(4,10000,'d:\\data\\0004')");
  EXPECT_EQ(fnGetDataListRec("D:\\DATA\\0004"), std::make_pair(4, 0));
  EXPECT_EQ(fnGetDataListRec("D:\\DATA\\0005"), std::make_pair(0, 0));
}

}  // namespace
}  // namespace zel
