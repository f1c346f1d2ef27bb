// The export run on a real user database: what the user sees and what is (not) written for
// each outcome.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "database/acc_info.h"
#include "database/data_module.h"
#include "database/dates.h"
#include "database/fb/fb.h"
#include "export/export_run.h"
#include "export/hj_genka_export.h"
#include "support/db_fixture.h"

namespace fs = std::filesystem;

namespace zel {
namespace {

// Connects a real user database and sets a fiscal year from April 2024 to March 2025, with its
// month offsets and rounding. It then prepares the depreciation exporter with a target inside its
// own out folder.
class ExportRunDb : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame reads the registry and keeps Zelmora.ini under the common application data.
    setenv("ZELMORA_COMMON_APPDATA", (db.dir() / "common").c_str(), 1);
    setenv("ZELMORA_REGISTRY", (db.dir() / "registry.ini").c_str(), 1);
    LoadBuiltInGengo();
    ASSERT_TRUE(DM().fnAccDatConnected("", db.userDataDir(), false));
    auto& acc = AccInfo();
    acc.KISHU = TDate::FromYMD(2024, 4, 1);
    acc.KIMATU = TDate::FromYMD(2025, 3, 31);
    acc.MonthsToKaisi = 0;
    acc.MonthsToKimatu = 11;
    acc.SDAI_HASUU1 = 1;
    // The account code that AddAsset's row refers to.
    db.ExecUser("INSERT INTO KAMOKUMST (KCODE, KNAME) VALUES ('1560', '工具器具備品')");
    exporter = std::make_unique<THojinZeiGenkaDataExport>("", "", 0);
    exporter->KomonsakiName = "テスト商事";
    exporter->JigyouNendoFrom = acc.KISHU;
    exporter->JigyouNendoTo = acc.KIMATU;
    out = db.dir() / "out" / "hj19.xml";
    fs::create_directories(out.parent_path());
    exporter->ExportFile = out.string();
  }
  void TearDown() override {
    // The exporter goes first, while its database and environment are still in place.
    exporter.reset();
    DM().AccDatDisconnect("", false, false);
    unsetenv("ZELMORA_COMMON_APPDATA");
    unsetenv("ZELMORA_REGISTRY");
  }

  // The date is spliced into the SQL as it stands, so callers pass a quoted literal or NULL.
  void AddAsset(const std::string& date) {
    db.ExecUser("INSERT INTO KS_SISAN (REC,KANRI,KCODE,GSHOUHOU,MEISYOU,SYUTODATE,SYOUKIKANSTR,"
                "SYOUKIKANEND,TAIYOUYY,SYUTOKIN,MATUMISYOUKIN,SYOUKINKEI,FUTUSYOUKIN,KISOKIN,SYOURITU) "
                "VALUES (1,'0001','1560',1,'複合機'," + date + ",1,12,5,600000,360000,120000,120000,480000,0.2)");
  }

  int Run() {
    // The callback counts how often RunExport stops the progress animation, which each test
    // compares against its outcome.
    return RunExport(*exporter, [this] { ++animationStops; });
  }

  test::TDbFixture db;
  std::unique_ptr<THojinZeiGenkaDataExport> exporter;
  fs::path out;
  int animationStops = 0;
};

TEST_F(ExportRunDb, EmptyRegisterIsANoticeAndLeavesAnExistingFileAlone) {
  test::WriteFileBytes(out, "previous");
  // Builder status 3 becomes a code 16 notice. The box text is the message, CR, the empty detail,
  // then CR.
  db.seam().Expect(MsgKind::Information, "対象の減価償却資産が登録されていません。\r\r");
  EXPECT_EQ(Run(), erNotice);
  EXPECT_EQ(test::ReadFileBytes(out), "previous");
  // A notice still stops the animation once, and the old file keeps its bytes.
  EXPECT_EQ(animationStops, 1);
  EXPECT_TRUE(db.seam().unexpected().empty()) << db.seam().unexpected().front();
  EXPECT_EQ(db.seam().pending(), 0u);
}

TEST_F(ExportRunDb, MissingAcquisitionDateShowsTwoBoxesAndWritesNothing) {
  AddAsset("NULL");
  // A missing acquisition date first shows the exception in one box, then the builder failure in a
  // second box.
  db.seam()
      .ExpectContaining(MsgKind::Error, "例外エラー\r取得年月が設定されていません。")
      .Expect(MsgKind::Error, "減価償却資産の取得に失敗しました。\r\r");
  EXPECT_EQ(Run(), erFailed);
  EXPECT_FALSE(fs::exists(out));
  // Not even a leftover spool file remains in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()), 0);
  EXPECT_TRUE(db.seam().unexpected().empty()) << db.seam().unexpected().front();
  EXPECT_EQ(db.seam().pending(), 0u);
}

TEST_F(ExportRunDb, AFileThatCannotBeWrittenIsAFailureNotASuccess) {
  AddAsset("'2024-06-01'");
  // The folder does not exist, so the write fails after DATA was built.
  exporter->ExportFile = (db.dir() / "missing-folder" / "hj19.xml").string();
  db.seam().ExpectContaining(MsgKind::Error, "中間ファイルの作成中にエラーが発生しました。");
  EXPECT_EQ(Run(), erFailed);
  EXPECT_FALSE(fs::exists(exporter->ExportFile));
  EXPECT_EQ(animationStops, 1);
  EXPECT_TRUE(db.seam().unexpected().empty()) << db.seam().unexpected().front();
}

// An exporter whose DATA step writes a little and then fails the way the case says.
class TFailingExport : public TComDataExport {
 public:
  using TComDataExport::TComDataExport;
  std::function<void()> fail;
  // Writes part of DATA first, so each case shows that partial content never reaches the target.
  void ExportData(TXmlSaveDoc& doc) override {
    doc.AddTextNode(doc.AddNode(ReportNode, "DATA"), "PART", "written before the failure");
    fail();
  }
};

TEST_F(ExportRunDb, EveryFailureOfTheStepsIsANoticeOrAFailureAndWritesNothing) {
  // Codes 6 and 16 are notices, and the other export codes are failures. A database error shows
  // its own text plus the driver message, and any other exception, even a non-class one, shows the
  // generic error.
  struct Case {
    const char* what;
    std::function<void()> fail;
    MsgKind kind;
    std::string text;  // exact, or the start when partial
    bool partial;
    int result;
  } cases[] = {
      {"notice code 6", [] { throw EDataExportError("注意", "詳細", 6); }, MsgKind::Information,
       "注意\r詳細\r", false, erNotice},
      {"notice code 16", [] { throw EDataExportError("注意", "", 16); }, MsgKind::Information,
       "注意\r\r", false, erNotice},
      {"failure code 256", [] { throw EDataExportError("失敗", "詳細", 256); }, MsgKind::Error,
       "失敗\r詳細\r", false, erFailed},
      {"failure code 7", [] { throw EDataExportError("失敗", "", 7); }, MsgKind::Error, "失敗\r\r",
       false, erFailed},
      {"database error", [] { throw fb::EIBError("lost", -902, 335544726); }, MsgKind::Error,
       "中間ファイルの作成中にデータベースエラーが発生しました。\rlost\r", false, erFailed},
      {"other error", [] { throw std::bad_alloc(); }, MsgKind::Error,
       "中間ファイルの作成中にエラーが発生しました。\r", true, erFailed},
      {"not an exception class", [] { throw 42; }, MsgKind::Error,
       "中間ファイルの作成中にエラーが発生しました。\r", false, erFailed},
  };
  // Every case must leave this file as it is, and the folder holding only it.
  test::WriteFileBytes(out, "previous");
  for (const auto& c : cases) {
    TFailingExport failing("", "", 0);
    failing.ExportFile = out.string();
    failing.fail = c.fail;
    // For std::bad_alloc only the start of the text is fixed; the rest is not compared.
    if (c.partial)
      db.seam().ExpectContaining(c.kind, c.text);
    else
      db.seam().Expect(c.kind, c.text);
    // Reset for each case, so every run must stop the animation exactly once.
    animationStops = 0;
    EXPECT_EQ(RunExport(failing, [this] { ++animationStops; }), c.result) << c.what;
    EXPECT_EQ(animationStops, 1) << c.what;
    EXPECT_EQ(test::ReadFileBytes(out), "previous") << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()), 1) << c.what;
  }
  EXPECT_TRUE(db.seam().unexpected().empty()) << db.seam().unexpected().front();
  EXPECT_EQ(db.seam().pending(), 0u);
}

TEST_F(ExportRunDb, SuccessWritesAFileThatParses) {
  AddAsset("'2024-06-01'");
  EXPECT_EQ(Run(), erWritten);
  EXPECT_TRUE(db.seam().boxes().empty());
  // On success the animation callback is not called at all, and no box appears.
  EXPECT_EQ(animationStops, 0);
  // The file declares Shift_JIS, and the alias lets libxml2 read it as code page 932.
  xmlAddEncodingAlias("CP932", "Shift_JIS");
  xmlDoc* doc = xmlReadFile(out.c_str(), nullptr, XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr);
  // REPORT holds SYSTEM, BASIC, DATA; DATA the straight-line form with its one row.
  auto elements = [](xmlNode* n) {
    std::vector<xmlNode*> v;
    for (xmlNode* c = n->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) v.push_back(c);
    return v;
  };
  auto names = [&](xmlNode* n) {
    std::string joined;
    for (xmlNode* c : elements(n)) joined += std::string(joined.empty() ? "" : ",") + (const char*)c->name;
    return joined;
  };
  xmlNode* root = xmlDocGetRootElement(doc);
  EXPECT_STREQ((const char*)root->name, "REPORT");
  ASSERT_EQ(names(root), "SYSTEM,BASIC,DATA");
  xmlNode* data = elements(root)[2];
  // DATA holds one form, whose first row carries line="1" for the single asset.
  ASSERT_EQ(names(data), "HJK160119");
  xmlNode* form = elements(data)[0];
  ASSERT_EQ(names(form), "TEIGAKU_MEISAI_19");
  xmlChar* line = xmlGetProp(elements(form)[0], BAD_CAST "line");
  EXPECT_STREQ((const char*)line, "1");
  xmlFree(line);
  xmlFreeDoc(doc);
}

}  // namespace
}  // namespace zel
