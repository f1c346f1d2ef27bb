// The Firebird layer against real embedded databases built from the schema.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "database/fb/fb.h"
#include "database/schema_builder.h"
#include "support/temp_dir.h"

namespace zel::fb {
namespace {

class FbLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_ / "user.fdb").string();
    CreateDatabaseFromSchema(path_, SchemaKind::User);
    db_.DatabaseName = path_;
    db_.Params = {"user_name=SYSDBA", "password=", "lc_ctype=SJIS_0208"};
    db_.DefaultTransaction = &tr_;
    tr_.Params = {"read_committed", "rec_version", "nowait"};
    db_.Open();
  }
  void TearDown() override {
    if (tr_.InTransaction()) tr_.Rollback();
    db_.Close();
  }

  test::TempDir dir_;
  std::string path_;
  TIBDatabase db_;
  TIBTransaction tr_{&db_};
};

TEST_F(FbLayer, ShiftJisTextRoundTripsThroughSjis0208Columns) {
  struct Case { const char* stored; const char* read; };
  const Case cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"ゼルモラ～①＼\\~", "ゼルモラ～①＼\\~"},
      {"ｱｲｳｴｵ", "ｱｲｳｴｵ"},
      {"−", "－"},   // U+2212 and U+FF0D share 817C; the codec reads it back as U+FF0D
      {"¥", "\\"},   // CP932 has no yen sign of its own: byte 5C
      {"", ""},
  };
  TIBQuery ins(&db_, &tr_);
  ins.SQL = {"INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES(:AGROUP,:ACODE,'文字',:ATEXT)"};
  int n = 0;
  for (const auto& c : cases) {
    ins.ParamByName("AGROUP").SetString("テスト");
    ins.ParamByName("ACODE").SetString(std::to_string(n++));
    ins.ParamByName("ATEXT").SetString(c.stored);
    ins.ExecSQL();
  }
  tr_.Commit();
  TIBQuery q(&db_, &tr_);
  q.SQL = {"SELECT ACODE, ATEXT, ATYPE FROM ACCREG", "WHERE AGROUP=:AGROUP ORDER BY ACODE"};
  q.ParamByName("AGROUP").SetString("テスト");
  q.Open();
  for (const auto& c : cases) {
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("atext").AsString(), c.read);
    EXPECT_EQ(q.FieldByName("ATYPE").AsString(), "文字");
    q.Next();
  }
  EXPECT_TRUE(q.Eof());
  q.Close();
  tr_.Commit();
}

TEST_F(FbLayer, AmountsDatesAndNullsKeepTheirValues) {
  TIBQuery q(&db_, &tr_);
  q.SQL = {"INSERT INTO ACCDEF1(REC,OLD_TAX_RATE1,OLD_TAX_RATE2,OLD_TAX_RATE3,NEW_TAX_RATE1,NEW_TAX_RATE2,",
           "KISHU,KIMATU,KAISI,CLOUD_TIME,SHOUGOU,NENDO)",
           "VALUES(1,:A1,:A2,:A3,:A4,:A5,:KISHU,:KIMATU,:KAISI,:TS,:SHOUGOU,:NENDO)"};
  q.ParamByName("A1").SetAmount(Amount::FromUnits(15000));                 // 1.5
  q.ParamByName("A2").SetAmount(Amount::FromUnits(-1));                    // -0.0001
  q.ParamByName("A3").SetAmount(Amount::FromUnits(123456789012345678LL));  // 12345678901234.5678
  q.ParamByName("A4").SetInteger(5);                                       // 5.0000
  q.ParamByName("A5").SetString("2.25");
  q.ParamByName("KISHU").SetDate(TDate::FromYMD(2024, 4, 1));
  q.ParamByName("KIMATU").SetDate(TDate::FromYMD(2025, 3, 31));
  q.ParamByName("KAISI").SetDate(TDate{});  // empty date -> NULL
  q.ParamByName("TS").SetDateTime(TDateTime::FromParts(2024, 12, 31, 13, 45, 30));
  q.ParamByName("SHOUGOU").SetString("株式会社");
  q.ParamByName("SHOUGOU").Clear();
  q.ParamByName("NENDO").SetInteger(7);
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
  tr_.Commit();

  q.SQL = {"SELECT * FROM ACCDEF1 WHERE REC=1"};
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("OLD_TAX_RATE1").AsAmount().units, 15000);
  EXPECT_EQ(q.FieldByName("OLD_TAX_RATE1").AsString(), "1.5");
  EXPECT_EQ(q.FieldByName("OLD_TAX_RATE2").AsAmount().units, -1);
  EXPECT_EQ(q.FieldByName("OLD_TAX_RATE2").AsString(), "-0.0001");
  EXPECT_EQ(q.FieldByName("OLD_TAX_RATE3").AsAmount().units, 123456789012345678LL);
  EXPECT_EQ(q.FieldByName("OLD_TAX_RATE3").AsString(), "12345678901234.5678");
  EXPECT_EQ(q.FieldByName("NEW_TAX_RATE1").AsAmount().units, 50000);
  EXPECT_EQ(q.FieldByName("NEW_TAX_RATE1").AsInteger(), 5);
  EXPECT_EQ(q.FieldByName("NEW_TAX_RATE2").AsAmount().units, 22500);
  EXPECT_EQ(q.FieldByName("KISHU").AsDate(), TDate::FromYMD(2024, 4, 1));
  EXPECT_EQ(q.FieldByName("KIMATU").AsString(), "2025/03/31");
  EXPECT_TRUE(q.FieldByName("KAISI").IsNull());
  EXPECT_EQ(q.FieldByName("KAISI").AsDate().days, 0);
  EXPECT_EQ(q.FieldByName("CLOUD_TIME").AsString(), "2024/12/31 13:45:30");
  EXPECT_NEAR(q.FieldByName("CLOUD_TIME").AsDateTime().value,
              TDateTime::FromParts(2024, 12, 31, 13, 45, 30).value, 1e-6);
  EXPECT_TRUE(q.FieldByName("SHOUGOU").IsNull());
  EXPECT_EQ(q.FieldByName("SHOUGOU").AsString(), "");
  EXPECT_EQ(q.FieldByName("NENDO").AsInteger(), 7);
  EXPECT_EQ(q.FieldByName("NENDO").AsString(), "7");
  EXPECT_TRUE(q.FieldExists("kurikosi1"));
  EXPECT_FALSE(q.FieldExists("NO_SUCH_COLUMN"));
  EXPECT_THROW(q.FieldByName("NO_SUCH_COLUMN"), std::out_of_range);
  q.Close();
  tr_.Commit();
}

TEST_F(FbLayer, NamedParametersIgnoreLiteralsAndComments) {
  TIBQuery q(&db_, &tr_);
  q.SQL = {"SELECT CAST(:P AS INTEGER) AS V, 'x:Y -- '':Z' AS T /* :W */", "FROM RDB$DATABASE -- :C",
           "WHERE CAST(:p AS INTEGER) > 0"};
  EXPECT_TRUE(q.HasParam("P"));
  EXPECT_FALSE(q.HasParam("Y"));
  EXPECT_FALSE(q.HasParam("Z"));
  EXPECT_FALSE(q.HasParam("W"));
  EXPECT_FALSE(q.HasParam("C"));
  EXPECT_THROW(q.ParamByName("Y"), std::invalid_argument);
  q.ParamByName("P").SetInteger(42);
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("V").AsInteger(), 42);
  // A literal is CHAR, padded to its byte length in the connection character set.
  EXPECT_EQ(q.FieldByName("T").AsString().substr(0, 10), "x:Y -- ':Z");
  q.Close();
  q.ParamByName("P").SetInteger(-1);  // same statement, new value
  q.Open();
  EXPECT_TRUE(q.Eof());
  q.Close();
}

TEST_F(FbLayer, BlobsRoundTripBinaryAndText) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i * 7 % 256);  // zeros included
  TIBQuery q(&db_, &tr_);
  q.SQL = {"INSERT INTO ACCREG_BLOB_BINARY(FGROUP,FKEY,FTYPE,FVALUE) VALUES(:FGROUP,:FKEY,:FTYPE,:FVALUE)"};
  q.ParamByName("FGROUP").SetString("g");
  q.ParamByName("FKEY").SetString("bin");
  q.ParamByName("FTYPE").SetString("JPG");
  q.ParamByName("FVALUE").SetBlob(bytes);
  q.ExecSQL();
  q.ParamByName("FKEY").SetString("memo");
  q.ParamByName("FTYPE").SetString("メモ");
  q.ParamByName("FVALUE").SetString("一行目\r\n二行目～");
  q.ExecSQL();
  q.ParamByName("FKEY").SetString("null");
  q.ParamByName("FVALUE").Clear();
  q.ExecSQL();
  tr_.Commit();

  q.SQL = {"SELECT FKEY,FVALUE FROM ACCREG_BLOB_BINARY ORDER BY FKEY"};
  q.Open();
  EXPECT_EQ(q.FieldByName("FKEY").AsString(), "bin");
  EXPECT_EQ(q.FieldByName("FVALUE").AsBlob(), bytes);
  q.Next();
  EXPECT_EQ(q.FieldByName("FVALUE").AsBlobText(), "一行目\r\n二行目～");
  q.Next();
  EXPECT_TRUE(q.FieldByName("FVALUE").IsNull());
  EXPECT_EQ(q.FieldByName("FVALUE").AsBlob(), "");
  q.Next();
  EXPECT_TRUE(q.Eof());
  tr_.Commit();
}

TEST_F(FbLayer, StreamsThousandsOfRowsOneAtATime) {
  const int kRows = 5000;
  TIBQuery ins(&db_, &tr_);
  ins.SQL = {"INSERT INTO SIWAKE(SWKNO,SCODE,KINGAKU,TEKIYOU) VALUES(:SWKNO,'001',:KINGAKU,:TEKIYOU)"};
  int64_t expected = 0;
  for (int i = 1; i <= kRows; ++i) {
    ins.ParamByName("SWKNO").SetInteger(i);
    ins.ParamByName("KINGAKU").SetAmount(Amount::FromUnits(i * 10001LL));
    ins.ParamByName("TEKIYOU").SetString("摘要" + std::to_string(i));
    ins.ExecSQL();
    expected += i * 10001LL;
  }
  tr_.Commit();

  TIBQuery q(&db_, &tr_);
  q.SQL = {"SELECT SWKNO,KINGAKU,TEKIYOU FROM SIWAKE ORDER BY SWKNO"};
  q.Open();
  int count = 0;
  int64_t sum = 0;
  for (; !q.Eof(); q.Next()) {
    ++count;
    ASSERT_EQ(q.FieldByName("SWKNO").AsInteger(), count);
    sum += q.FieldByName("KINGAKU").AsAmount().units;
  }
  EXPECT_EQ(count, kRows);
  EXPECT_EQ(sum, expected);
  EXPECT_TRUE(q.Active());
  q.Close();
  EXPECT_FALSE(q.Active());

  // Ending the transaction closes the cursors opened in it.
  q.Open();
  EXPECT_TRUE(q.Active());
  tr_.Commit();
  EXPECT_FALSE(q.Active());
}

TEST_F(FbLayer, ErrorsCarryCodesAndReadableMessages) {
  TIBQuery q(&db_, &tr_);
  q.SQL = {"SELECT * FROM NO_SUCH_TABLE"};
  try {
    q.Open();
    FAIL();
  } catch (const EIBError& e) {
    EXPECT_EQ(e.IBErrorCode(), 335544569);
    EXPECT_EQ(e.SQLCode(), -204);
    EXPECT_NE(e.Message().find("NO_SUCH_TABLE"), std::string::npos);
  }
  tr_.Rollback();

  q.SQL = {"INSERT INTO ACCREG(AGROUP,ACODE) VALUES('基本設定','重複')"};
  q.ExecSQL();
  try {
    q.ExecSQL();
    FAIL();
  } catch (const EIBError& e) {
    EXPECT_EQ(e.IBErrorCode(), 335544665);
    EXPECT_EQ(e.SQLCode(), -803);
    EXPECT_NE(e.Message().find("基本設定"), std::string::npos) << e.Message();  // quoted data is decoded
  }
  tr_.Rollback();

  TIBDatabase missing;
  missing.DatabaseName = (dir_ / "missing.fdb").string();
  missing.Params = {"user_name=SYSDBA", "password=", "lc_ctype=SJIS_0208"};
  try {
    missing.Open();
    FAIL();
  } catch (const EIBError& e) {
    EXPECT_EQ(e.IBErrorCode(), 335544344);
    EXPECT_EQ(e.SQLCode(), -902);
    ASSERT_GE(e.codes.size(), 2u);
  }
  EXPECT_FALSE(missing.Connected());
}

TEST_F(FbLayer, ProceduresAnswerThroughSelectAndExecute) {
  tr_.Rollback();
  db_.Close();
  CreateDatabaseFromSchema((dir_ / "sys.fdb").string(), SchemaKind::System);
  db_.DatabaseName = (dir_ / "sys.fdb").string();
  db_.Open();
  TIBQuery q(&db_, &tr_);
  q.SQL = {"EXECUTE PROCEDURE LONGTOSHORTFILENAME(:LONGNAME)"};
  q.ParamByName("LONGNAME").SetString("/データ/長い名前.fdb");
  q.ExecSQL();
  EXPECT_EQ(q.FieldByName("SHORTNAME").AsString(), "/データ/長い名前.fdb");
  q.SQL = {"SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)"};
  q.ParamByName("MODE").SetString("FExist");
  q.ParamByName("FILEPATH1").SetString(path_);
  q.ParamByName("FILEPATH2").SetString("");
  q.Open();
  EXPECT_EQ(q.FieldByName("WBOOL").AsInteger(), 1);
  q.Close();
  q.ParamByName("FILEPATH1").SetString((dir_ / "none.fdb").string());
  q.Open();
  EXPECT_EQ(q.FieldByName("WBOOL").AsInteger(), 0);
  q.Close();
  tr_.Commit();
}

TEST_F(FbLayer, ServicesListAttachmentsAndValidate) {
  const std::vector<std::string> params = {"user_name=SYSDBA", "password="};
  auto names = TIBDatabase::AttachedDatabases("", params);
  EXPECT_NE(std::find(names.begin(), names.end(), path_), names.end());
  db_.Close();
  EXPECT_TRUE(TIBDatabase::ValidateDatabase("", path_, params).empty());
}

TEST(SchemaBuilder, SplitsStatementsLikeIsql) {
  auto parts = SplitSqlScript(
      "-- comment; with a semicolon\nCREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
      "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\n/* only; a comment */\n"
      "INSERT INTO A VALUES ('it''s;');");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "CREATE TABLE A (X VARCHAR(5) DEFAULT ';')");  // comments are dropped
  EXPECT_EQ(parts[1], "CREATE PROCEDURE P AS BEGIN EXIT; END");
  EXPECT_EQ(parts[2], "INSERT INTO A VALUES ('it''s;')");
}

TEST(SchemaBuilder, OldSchemaLacksTheOptionalColumns) {
  test::TempDir dir;
  for (bool old : {false, true}) {
    std::string path = (dir / (old ? "old.fdb" : "new.fdb")).string();
    CreateDatabaseFromSchema(path, SchemaKind::User, old);
    TIBDatabase db;
    TIBTransaction tr(&db);
    db.DefaultTransaction = &tr;
    db.DatabaseName = path;
    db.Params = {"user_name=SYSDBA", "password=", "lc_ctype=SJIS_0208"};
    db.Open();
    TIBQuery q(&db, &tr);
    q.SQL = {"SELECT * FROM ACCDEF1"};
    q.Open();
    for (const char* column : {"KESSAN_KIKAN", "CLOUD_LINE", "READ_ONLY", "WEB_HOLDER", "KURIKOSI1", "KURIKOSI2",
                               "GENKA_HWORD6", "SDAI_HASUU3", "CASHFLOW_KIKAN1", "CASHFLOW_KIKAN2"})
      EXPECT_EQ(q.FieldExists(column), !old) << column;
    EXPECT_TRUE(q.FieldExists("SDAI_HASUU1"));
    q.Close();
    q.SQL = {"SELECT MAJOR FROM ACCVERSION WHERE REC=1"};
    q.Open();
    EXPECT_EQ(q.FieldByName("MAJOR").AsInteger(), old ? 10 : 12);
    q.Close();
    tr.Commit();
    db.Close();
  }
}

}  // namespace
}  // namespace zel::fb
