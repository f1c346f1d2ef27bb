// The schedule builder against a real user database built from the schema: queries,
// transaction handling, failure boxes and the DATA layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/acc_info.h"
#include "database/data_module.h"
#include "database/dates.h"
#include "database/fb/fb.h"
#include "database/schema_builder.h"
#include "platform/scripted_message_seam.h"
#include "schedules/hj19.h"
#include "support/temp_dir.h"

namespace zel {
namespace {

// A writer that keeps the element tree it is given, so order, names and values can be read
// back. Node 0 is the document element.
class TRecordingDoc : public IXmlDoc {
 public:
  // One element. isText marks a leaf made by AddTextNode, which carries text, and children holds
  // indexes into nodes in the order they were added.
  struct Node {
    std::string name, attrName, attrValue, text;
    bool isText = false;
    std::vector<XmlNode> children;
  };
  // Index 0 is preloaded as REPORT so that XmlNode 0 can be passed as the document element.
  TRecordingDoc() { nodes.push_back({"REPORT", "", "", "", false, {}}); }

  // Appends the element and links it under parent. nodes.at throws for an unknown parent, so a bad
  // handle fails the test instead of writing out of bounds.
  XmlNode AddNode(XmlNode parent, const std::string& name, const std::string& attrName,
                  const std::string& attrValue) override {
    nodes.push_back({name, attrName, attrValue, "", false, {}});
    const XmlNode id = static_cast<XmlNode>(nodes.size() - 1);
    nodes.at(parent).children.push_back(id);
    return id;
  }
  void AddTextNode(XmlNode parent, const std::string& name, const std::string& text, const std::string& attrName,
                   const std::string& attrValue) override {
    // Text leaves are refused directly under the document element, so a builder that skips the
    // DATA level is caught.
    if (parent == 0) throw std::logic_error("text node under the document element");
    nodes.push_back({name, attrName, attrValue, text, true, {}});
    nodes.at(parent).children.push_back(static_cast<XmlNode>(nodes.size() - 1));
  }

  const Node& at(XmlNode id) const { return nodes.at(id); }
  std::vector<std::string> ChildNames(XmlNode id) const {
    std::vector<std::string> names;
    for (XmlNode c : at(id).children) names.push_back(at(c).name);
    return names;
  }
  // The only DATA element under the document element.
  XmlNode Data() const {
    EXPECT_EQ(ChildNames(0), std::vector<std::string>{"DATA"});
    return at(0).children.empty() ? -1 : at(0).children.front();
  }
  // code -> text of a row element
  std::map<std::string, std::string> Fields(XmlNode row) const {
    // When two children share a name, the later text overwrites the earlier one, so this suits
    // only rows whose field names are unique.
    std::map<std::string, std::string> m;
    for (XmlNode c : at(row).children) m[at(c).name] = at(c).text;
    return m;
  }

  std::vector<Node> nodes;
};

// One KS_SISAN row. Its defaults let each test set only the columns it cares about through
// designated initializers. Amounts are whole yen, except rateUnits, which is passed to
// Amount::FromUnits.
struct Asset {
  int rec;
  int method;
  std::string name = "資産";
  TDate date = TDate::FromYMD(2019, 6, 1);
  // When empty, the rec number is written as KANRI instead.
  std::string kanri = "";
  std::string kcode = "100";
  int64_t cost = 1000000;
  int64_t book = 0, depreciation = 0, base = 0;
  int64_t rateUnits = 0;
  int life = 10;
  // t250, t200 and chosei are written only when Insert includes the optional columns.
  int t250 = 0, t200 = 0;
  int64_t chosei = 0;
  int64_t ordinary = -1;  // FUTUSYOUKIN; -1: the same as the depreciation
  int64_t special = 0;
  int64_t revised = 0, revisedInput = 0;
  int handEntered = 0;
  int64_t guarantee = 0;
  // These months go to SYOUKIKANSTR and SYOUKIKANEND.
  int periodStart = 1, periodEnd = 12;
};

// Each test gets a fresh temporary folder with a new user database in it, a recording document,
// and a scripted message seam installed for the fixture's lifetime. Every box shown during a build
// is therefore recorded rather than displayed.
class ScheduleDb : public ::testing::Test {
 protected:
  void SetUp() override { Open(false); }

  // Creates a user database (file `name` in the test's folder), connects it as the data
  // module's user database and sets the fiscal year April 2019 to March 2020.
  void Open(bool oldSchema, const std::string& name = "DATA.FDB") {
    LoadBuiltInGengo();
    // The data module is created only if absent and is reused across tests; only its user database
    // connection is opened and closed per test.
    if (!DMExists()) CreateDM();
    path_ = (dir_ / name).string();
    CreateDatabaseFromSchema(path_, SchemaKind::User, oldSchema);
    TDM& dm = DM();
    dm.IBDatabaseDAT.DatabaseName = path_;
    dm.IBDatabaseDAT.Params = {"user_name=SYSDBA", "lc_ctype=SJIS_0208"};
    dm.IBDatabaseDAT.Open();

    TAccInfo& acc = AccInfo();
    acc.KISHU = TDate::FromYMD(2019, 4, 1);
    acc.KIMATU = TDate::FromYMD(2020, 3, 31);
    // MonthsToKaisi 0 and MonthsToKimatu 11 describe a full twelve-month year, and SDAI_HASUU1 0
    // is the rounding kind. The lump-sum test varies all three.
    acc.MonthsToKaisi = 0;
    acc.MonthsToKimatu = 11;
    acc.SDAI_HASUU1 = 0;

    // Only accounts 100 and 200 exist, so an asset with any other KCODE has no account.
    Exec({"INSERT INTO KAMOKUMST (KCODE, KNAME) VALUES ('100', '器具備品')"});
    Exec({"INSERT INTO KAMOKUMST (KCODE, KNAME) VALUES ('200', '建物')"});
  }

  // Rolls back anything a test left open and disconnects, so the next Open on the shared data
  // module starts clean.
  void TearDown() override {
    TDM& dm = DM();
    if (dm.IBTransactionDAT.InTransaction()) dm.IBTransactionDAT.Rollback();
    if (dm.IBDatabaseDAT.Connected()) dm.IBDatabaseDAT.Close();
  }

  // Runs statements in a transaction of their own.
  void Exec(const std::vector<std::string>& sql, const std::function<void(fb::TIBQuery&)>& params = {}) {
    // A separate transaction object is used, not the module's IBTransactionDAT. Inserts are
    // therefore committed without touching the transaction state the tests check.
    fb::TIBTransaction tr(&DM().IBDatabaseDAT);
    fb::TIBQuery q(&DM().IBDatabaseDAT, &tr);
    tr.StartTransaction();
    q.SQL = sql;
    if (params) params(q);
    q.ExecSQL();
    tr.Commit();
  }

  // withOptional false leaves out TEIRITU250, TEIRITU200 and SYUTOKUKAGAKUCHOSEI, for the old
  // schema that lacks them.
  void Insert(const Asset& a, bool withOptional = true) {
    std::string cols = "REC,KANRI,KCODE,GSHOUHOU,MEISYOU,SYUTODATE,SYOUKIKANSTR,SYOUKIKANEND,TAIYOUYY,"
                       "SYUTOKIN,MATUMISYOUKIN,SYOUKINKEI,FUTUSYOUKIN,KISOKIN,SYOURITU,WARISYOUKIN,"
                       "KAITEISYUTOKUKAGAKU,ISINPKAITEISYUTOKUKAGAKU,KAITEISYUTOKUKAGAKU_INPUT,ZANKAHOSYOUGAKU";
    std::string vals = ":REC,:KANRI,:KCODE,:GSHOUHOU,:MEISYOU,:SYUTODATE,:STR,:END,:TAIYOUYY,"
                       ":A,:B,:D,:F,:K,:R,:W,:KAITEI,:ISINP,:KAITEI_INPUT,:ZAN";
    if (withOptional) {
      cols += ",TEIRITU250,TEIRITU200,SYUTOKUKAGAKUCHOSEI";
      vals += ",:T250,:T200,:CHOSEI";
    }
    Exec({"INSERT INTO KS_SISAN (" + cols + ") VALUES (" + vals + ")"}, [&](fb::TIBQuery& q) {
      q.ParamByName("REC").SetInteger(a.rec);
      q.ParamByName("KANRI").SetString(a.kanri.empty() ? std::to_string(a.rec) : a.kanri);
      q.ParamByName("KCODE").SetString(a.kcode);
      q.ParamByName("GSHOUHOU").SetInteger(a.method);
      q.ParamByName("MEISYOU").SetString(a.name);
      q.ParamByName("SYUTODATE").SetDate(a.date);
      q.ParamByName("TAIYOUYY").SetInteger(a.life);
      q.ParamByName("A").SetAmount(Amount::FromYen(a.cost));
      q.ParamByName("B").SetAmount(Amount::FromYen(a.book));
      q.ParamByName("D").SetAmount(Amount::FromYen(a.depreciation));
      q.ParamByName("K").SetAmount(Amount::FromYen(a.base));
      q.ParamByName("R").SetAmount(Amount::FromUnits(a.rateUnits));
      q.ParamByName("STR").SetInteger(a.periodStart);
      q.ParamByName("END").SetInteger(a.periodEnd);
      q.ParamByName("F").SetAmount(Amount::FromYen(a.ordinary < 0 ? a.depreciation : a.ordinary));
      q.ParamByName("W").SetAmount(Amount::FromYen(a.special));
      q.ParamByName("KAITEI").SetAmount(Amount::FromYen(a.revised));
      q.ParamByName("ISINP").SetInteger(a.handEntered);
      q.ParamByName("KAITEI_INPUT").SetAmount(Amount::FromYen(a.revisedInput));
      q.ParamByName("ZAN").SetAmount(Amount::FromYen(a.guarantee));
      if (withOptional) {
        q.ParamByName("T250").SetInteger(a.t250);
        q.ParamByName("T200").SetInteger(a.t200);
        q.ParamByName("CHOSEI").SetAmount(Amount::FromYen(a.chosei));
      }
    });
  }

  // Runs one build into doc. It also checks that Status equals the return value and that IBQACC1
  // is closed afterwards, on success and on failure alike.
  int Build() {
    THojinZeiGenka19DataMake builder;
    const int status = builder.MakeData(doc);
    EXPECT_EQ(builder.Status, status);
    EXPECT_FALSE(DM().IBQACC1.Active());
    return status;
  }

  test::TempDir dir_;
  std::string path_;
  TRecordingDoc doc;
  TScriptedMessageSeam boxes;
  // Declared after boxes, so it is built after the seam it installs and destroyed before it.
  TScopedMessageSeam scopedBoxes{boxes};
};

// Status 3 is expected when nothing qualifies: the only asset is a small-amount one bought before
// the fiscal year.
TEST_F(ScheduleDb, NoAssetWritesAnEmptyDataAndStatus3) {
  Insert({.rec = 1, .method = 5, .date = TDate::FromYMD(2018, 6, 1)});  // small-amount of an earlier year
  EXPECT_EQ(Build(), 3);
  EXPECT_TRUE(doc.at(doc.Data()).children.empty());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(DM().IBTransactionDAT.InTransaction());  // started and committed by the build
}

// Rows follow control number KANRI, not REC, so asset A with account 200 comes first. Account and
// asset names are padded with blanks.
TEST_F(ScheduleDb, TwoStraightLineAssetsInControlNumberOrder) {
  Insert({.rec = 1, .method = 1, .name = "二号機", .kanri = "B", .kcode = "100"});
  Insert({.rec = 2, .method = 1, .name = "一号機", .kanri = "A", .kcode = "200"});
  Insert({.rec = 3, .method = 1, .name = "科目なし", .kanri = "C", .kcode = "999"});  // no account: not listed
  EXPECT_EQ(Build(), 1);
  const XmlNode data = doc.Data();
  ASSERT_EQ(doc.ChildNames(data), std::vector<std::string>{"HJK160119"});
  const XmlNode form = doc.at(data).children[0];
  ASSERT_EQ(doc.ChildNames(form), (std::vector<std::string>{"TEIGAKU_MEISAI_19", "TEIGAKU_MEISAI_19"}));
  // Each row carries a line attribute numbered from 1 and exactly the fields ScheduleFieldCodes(1)
  // lists, in that order.
  for (size_t i = 0; i < 2; ++i) {
    const auto& row = doc.at(doc.at(form).children[i]);
    EXPECT_EQ(row.attrName, "line");
    EXPECT_EQ(row.attrValue, std::to_string(i + 1));
    std::vector<std::string> names;
    for (XmlNode c : row.children) names.push_back(doc.at(c).name);
    EXPECT_EQ(names, ScheduleFieldCodes(1));
  }
  const auto first = doc.Fields(doc.at(form).children[0]);
  EXPECT_EQ(first.at("TEIGAKU_MEISAI_19_0100"), "建物            ");
  EXPECT_EQ(first.at("TEIGAKU_MEISAI_19_0300"), "一号機          ");
  EXPECT_EQ(first.at("TEIGAKU_MEISAI_19_0550"), "12");
  EXPECT_EQ(doc.Fields(doc.at(form).children[1]).at("TEIGAKU_MEISAI_19_0100"), "器具備品        ");
}

TEST_F(ScheduleDb, EveryScheduleInFormOrderWithItsClosingParts) {
  // Assets are inserted in reverse method order, yet the forms come out in a fixed order. That
  // order puts lease (method 6) third and lump-sum (method 4) last.
  for (int method : {6, 5, 4, 3, 2, 1}) Insert({.rec = 10 + method, .method = method, .base = 100000});
  EXPECT_EQ(Build(), 1);
  const XmlNode data = doc.Data();
  ASSERT_EQ(doc.ChildNames(data), (std::vector<std::string>{"HJK160119", "HJK160219", "HJK160419", "HJK160619",
                                                             "HJK160719", "HJK160819"}));
  const auto& forms = doc.at(data).children;
  // The lease form closes with LEASE_OTHER, holding two empty text notes. The lump-sum form closes
  // with an IKKATU_TOUKI totals row whose fields are IkkatuToukiFieldCodes.
  EXPECT_EQ(doc.ChildNames(forms[2]), (std::vector<std::string>{"LEASE_MEISAI", "LEASE_OTHER"}));
  const XmlNode other = doc.at(forms[2]).children[1];
  EXPECT_EQ(doc.ChildNames(other), (std::vector<std::string>{"LEASE_BIKOU_UP", "LEASE_BIKOU_DW"}));
  for (XmlNode c : doc.at(other).children) EXPECT_TRUE(doc.at(c).isText && doc.at(c).text.empty());
  EXPECT_EQ(doc.ChildNames(forms[3]), std::vector<std::string>{"KINTOUSHOUKYAKU_MEISAI"});
  EXPECT_EQ(doc.ChildNames(forms[4]), std::vector<std::string>{"SHOUGAKU_MEISAI"});
  EXPECT_EQ(doc.ChildNames(forms[5]), (std::vector<std::string>{"IKKATU_MEISAI", "IKKATU_TOUKI"}));
  EXPECT_EQ(doc.ChildNames(doc.at(forms[5]).children[1]), IkkatuToukiFieldCodes());
}

// One asset per schedule with a distinct value in every column it reads, so a column read
// into the wrong field shows; each row is compared whole (unlisted fields must be empty).
TEST_F(ScheduleDb, EveryColumnReachesItsFieldInCompleteRows) {
  using Fields = std::map<std::string, std::string>;  // suffix -> text
  Insert({.rec = 1, .method = 1, .name = "営業車", .date = TDate::FromYMD(2019, 10, 15), .cost = 2850000,
          .book = 2582025, .depreciation = 267975, .base = 2850000, .rateUnits = 1670, .life = 6,
          .ordinary = 237975, .special = 30000, .periodStart = 7});
  Insert({.rec = 2, .method = 2, .name = "複合機", .date = TDate::FromYMD(2016, 4, 1), .book = 107000,
          .depreciation = 109000, .base = 216000, .rateUnits = 4000, .life = 5, .ordinary = 108000,
          .special = 1000, .revised = 215000, .revisedInput = 216000, .handEntered = 1});
  Insert({.rec = 3, .method = 3, .name = "権利金", .date = TDate::FromYMD(2019, 8, 1), .cost = 1250000,
          .book = 1040000, .depreciation = 160000, .base = 1200000, .life = 5, .ordinary = 159000,
          .periodStart = 5});
  Insert({.rec = 4, .method = 4, .cost = 250000, .book = 160000, .depreciation = 80000, .base = 240000,
          .ordinary = 79000});
  Insert({.rec = 5, .method = 5, .name = "ノートパソコン", .date = TDate::FromYMD(2019, 4, 20), .cost = 280000,
          .depreciation = 279000, .base = 278000});
  Insert({.rec = 6, .method = 6, .name = "リース機", .date = TDate::FromYMD(2019, 11, 20), .cost = 3600000,
          .book = 3325000, .depreciation = 275500, .base = 3300000, .life = 5, .ordinary = 275000,
          .special = 500, .guarantee = 300000, .periodStart = 8});
  EXPECT_EQ(Build(), 1);

  // Expected blocks are keyed by element name, and their fields by the suffix after the name.
  // Dates appear as era and era year: 2019-10-15 gives 令和 1, 10, 15, and 2019-04-20 still falls in
  // 平成 31. rateUnits 1670 shows as 0.167. For the equal-installment row, 1,200,000 over 60 months
  // for the 8 months from August to March gives 160,000. For the lump-sum row, 240,000 × 12/36
  // gives 80,000. Lease field 1900 is 3,600,000 less the 300,000 guarantee.
  const std::pair<std::string, Fields> want[] = {
      {"TEIGAKU_MEISAI_19",
       {{"ZOKUSEI", "2"}, {"0100", "器具備品        "}, {"0300", "営業車          "}, {"0410", "令和"},
        {"0420", "1"}, {"0430", "10"}, {"0440", "15"}, {"0510", "令和"}, {"0520", "1"}, {"0530", "10"},
        {"0540", "6"}, {"0550", "12"}, {"0600", "6"}, {"0700", "2850000"}, {"0900", "2850000"},
        {"1000", "2582025"}, {"1300", "2582025"}, {"1400", "267975"}, {"1600", "2850000"},
        {"2500", "2850000"}, {"2600", "0.167"}, {"2700", "237975"}, {"2820", "30000"}, {"2900", "267975"},
        {"3000", "267975"}, {"3400", "267975"}, {"3500", "267975"}}},
      {"TEIRITU_MEISAI_19",
       {{"ZOKUSEI", "2"}, {"0100", "器具備品        "}, {"0300", "複合機          "}, {"0410", "平成"},
        {"0420", "28"}, {"0430", "4"}, {"0440", "1"}, {"0450", "0"}, {"0510", "平成"}, {"0520", "28"},
        {"0530", "4"}, {"0540", "12"}, {"0550", "12"}, {"0600", "5"}, {"0700", "1000000"},
        {"0900", "1000000"}, {"1000", "107000"}, {"1300", "107000"}, {"1400", "109000"}, {"1600", "216000"},
        {"1800", "216000"}, {"2500", "0.400"}, {"2600", "86400"}, {"2700", "0.10800"}, {"2800", "108000"},
        {"2900", "216000"}, {"3000", "0.500"}, {"3100", "108000"}, {"3220", "1000"}, {"3300", "109000"},
        {"3400", "109000"}, {"3800", "109000"}, {"3900", "109000"}}},
      {"LEASE_MEISAI",
       {{"ZOKUSEI", "1"}, {"0100", "器具備品        "}, {"0300", "リース機        "}, {"0410", "令和"},
        {"0420", "1"}, {"0430", "11"}, {"0440", "20"}, {"0510", "令和"}, {"0520", "1"}, {"0530", "11"},
        {"1700", "3600000"}, {"1800", "300000"}, {"1900", "3300000"}, {"2420", "5"}, {"2500", "5"},
        {"2600", "275000"}}},
      {"KINTOUSHOUKYAKU_MEISAI",
       {{"ZOKUSEI", "1"}, {"0110", "器具備品        "}, {"0130", "権利金          "}, {"0210", "令和"},
        {"0220", "1"}, {"0230", "8"}, {"0300", "1200000"}, {"0400", "60"}, {"0500", "8"}, {"0600", "160000"},
        {"0700", "160000"}}},
      {"SHOUGAKU_MEISAI",
       {{"0110", "器具備品"}, {"0310", "ノートパソコン"}, {"0410", "平成"}, {"0420", "31"}, {"0430", "4"},
        {"0500", "280000"}, {"0700", "280000"}}},
      {"IKKATU_MEISAI", {{"0200", "240000"}, {"0300", "12"}, {"0400", "80000"}, {"0500", "80000"}}},
      {"IKKATU_TOUKI", {{"0200", "240000"}, {"0300", "12"}, {"0400", "80000"}, {"0500", "80000"}}},
  };
  // Exactly six forms are expected, one for each method.
  const XmlNode data = doc.Data();
  ASSERT_EQ(doc.at(data).children.size(), 6u);
  size_t checked = 0;
  for (XmlNode form : doc.at(data).children) {
    for (XmlNode block : doc.at(form).children) {
      const std::string& name = doc.at(block).name;
      // LEASE_OTHER holds only empty notes and is skipped; every other block must match an entry
      // in want.
      if (name == "LEASE_OTHER") continue;
      const auto it = std::find_if(std::begin(want), std::end(want), [&](const auto& w) { return w.first == name; });
      ASSERT_NE(it, std::end(want)) << name;
      ++checked;
      for (const auto& [code, text] : doc.Fields(block)) {
        // The suffix is the field code with the block name and underscore removed.
        const auto f = it->second.find(code.substr(name.size() + 1));
        EXPECT_EQ(text, f == it->second.end() ? "" : f->second) << code;
      }
      // This reverse check makes sure every expected field was written, not only that the written
      // ones match.
      for (const auto& [suffix, text] : it->second) EXPECT_TRUE(doc.Fields(block).count(name + "_" + suffix)) << suffix;
    }
  }
  // Each of the seven expected blocks must have been found.
  EXPECT_EQ(checked, std::size(want));
}

TEST_F(ScheduleDb, LeaseAssetsOnly) {
  Insert({.rec = 1, .method = 6, .cost = 3000000});
  EXPECT_EQ(Build(), 1);
  ASSERT_EQ(doc.ChildNames(doc.Data()), std::vector<std::string>{"HJK160419"});
  const XmlNode form = doc.at(doc.Data()).children[0];
  const auto row = doc.Fields(doc.at(form).children[0]);
  EXPECT_EQ(row.at("LEASE_MEISAI_1800"), "");
  // With no guarantee, field 1800 stays empty and 1900 is the full cost.
  EXPECT_EQ(row.at("LEASE_MEISAI_1900"), "3000000");
}

TEST_F(ScheduleDb, LumpSumTotalsFollowTheRoundingKindOfTheDataSet) {
  Insert({.rec = 1, .method = 4, .base = 100000});
  Insert({.rec = 2, .method = 4, .base = 200000});
  // This row is still counted, so the base total is 100,000 + 200,000 + 100,001 = 400,001.
  Insert({.rec = 3, .method = 4, .date = TDate{}, .base = 100001});  // lump-sum rows read no date
  struct Case {
    int mode, monthsToKaisi, monthsToKimatu;
    const char* months;
    const char* limit;
  } cases[] = {
      {0, 0, 11, "12", "133333"}, {2, 0, 11, "12", "133334"}, {1, 0, 11, "12", "133334"},
      {0, 3, 11, "12", "133333"},  // records begin in the fourth month: the year keeps its length
      {1, 0, 5, "6", "66667"},     // a six-month business year: 400,001 x 6/36 = 66,666.8333
  };
  // The limit is 400,001 × months/36. Over 12 months that is 133,333.67: rounding kind 0 gives
  // 133,333, and kinds 1 and 2 give 133,334. The months come from MonthsToKimatu + 1 −
  // MonthsToKaisi? No: the fourth-month case still yields 12.
  for (const auto& c : cases) {
    AccInfo().SDAI_HASUU1 = c.mode;
    AccInfo().MonthsToKaisi = c.monthsToKaisi;
    AccInfo().MonthsToKimatu = c.monthsToKimatu;
    // A fresh document for each build, so the rows of earlier cases do not add up.
    doc = TRecordingDoc();
    EXPECT_EQ(Build(), 1);
    ASSERT_EQ(doc.ChildNames(doc.Data()), std::vector<std::string>{"HJK160819"});
    const XmlNode form = doc.at(doc.Data()).children[0];
    ASSERT_EQ(doc.at(form).children.size(), 4u);
    const auto touki = doc.Fields(doc.at(form).children[3]);
    EXPECT_EQ(touki.at("IKKATU_TOUKI_0200"), "400001");
    EXPECT_EQ(touki.at("IKKATU_TOUKI_0300"), c.months) << c.monthsToKimatu;
    EXPECT_EQ(touki.at("IKKATU_TOUKI_0400"), c.limit) << c.mode << " " << c.monthsToKimatu;
    EXPECT_EQ(touki.at("IKKATU_TOUKI_0500"), c.limit) << c.mode << " " << c.monthsToKimatu;
  }
}

// Only acquisitions from KISHU to KIMATU inclusive are listed: both boundary days are in, and the
// day before and the day after are out.
TEST_F(ScheduleDb, SmallAmountAssetsOfTheFiscalYearOnly) {
  Insert({.rec = 1, .method = 5, .name = "前期末", .date = TDate::FromYMD(2019, 3, 31)});
  Insert({.rec = 2, .method = 5, .name = "期首", .date = TDate::FromYMD(2019, 4, 1)});
  Insert({.rec = 3, .method = 5, .name = "期末", .date = TDate::FromYMD(2020, 3, 31)});
  Insert({.rec = 4, .method = 5, .name = "翌期首", .date = TDate::FromYMD(2020, 4, 1)});
  EXPECT_EQ(Build(), 1);
  const XmlNode form = doc.at(doc.Data()).children.at(0);
  ASSERT_EQ(doc.at(form).children.size(), 2u);
  EXPECT_EQ(doc.Fields(doc.at(form).children[0]).at("SHOUGAKU_MEISAI_0310"), "期首");
  EXPECT_EQ(doc.Fields(doc.at(form).children[1]).at("SHOUGAKU_MEISAI_0310"), "期末");
  EXPECT_EQ(doc.Fields(doc.at(form).children[1]).at("SHOUGAKU_MEISAI_0110"), "器具備品");
}

TEST_F(ScheduleDb, DecliningBalanceReadsTheOptionalColumns) {
  // By date, the 2010 asset would take the 250% row, as the old-schema test shows. With TEIRITU200
  // set it takes the 200% row for life 10 instead, with guarantee 0.06552 and revised rate 0.250.
  // Field 2800 is 600,000 × 0.06552 = 39,312.
  Insert({.rec = 1, .method = 2, .date = TDate::FromYMD(2010, 6, 1), .base = 80000, .rateUnits = 2000,
          .t250 = 1, .t200 = 1, .chosei = 600000});
  EXPECT_EQ(Build(), 1);
  const auto row = doc.Fields(doc.at(doc.at(doc.Data()).children.at(0)).children.at(0));
  EXPECT_EQ(row.at("TEIRITU_MEISAI_19_0450"), "1");
  EXPECT_EQ(row.at("TEIRITU_MEISAI_19_0910"), "400000");
  EXPECT_EQ(row.at("TEIRITU_MEISAI_19_2700"), "0.06552");
  EXPECT_EQ(row.at("TEIRITU_MEISAI_19_2800"), "39312");
  EXPECT_EQ(row.at("TEIRITU_MEISAI_19_3000"), "0.250");
}

// Each case runs on its own database file, because some cases alter the schema. The build must
// return 16, write nothing below the document element, show exactly one error box with an OK
// button, and leave no transaction open.
TEST_F(ScheduleDb, FailuresShowOneBoxAndWriteNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> breakIt;  // statements run after the assets are in
    Asset second;                      // a declining-balance asset
    std::string box;                   // exact text, or the start of it when it ends in "…"
  } cases[] = {
      {"acquisition date missing in the second step", {}, {.rec = 2, .method = 2, .date = TDate{}},
       "例外エラー\r取得年月が設定されていません。\r\r"},
      {"useful life beyond the rate tables", {}, {.rec = 2, .method = 2, .name = "長寿命", .life = 120},
       "例外エラー\r耐用年数 120 年は償却率表(0～100年)にありません。資産名:長寿命\r\r"},
      {"database error in the second step",
       {"ALTER TABLE KS_SISAN ADD BOOM COMPUTED BY (1 / (GSHOUHOU - 2))"},
       {.rec = 2, .method = 2},
       "ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r…"},
      {"account master without its name column", {"ALTER TABLE KAMOKUMST ALTER COLUMN KNAME TO KNAME_OLD"},
       {.rec = 2, .method = 2},
       "ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r…"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Closes the previous case's connection before Open attaches the next file.
    TearDown();
    Open(false, "CASE" + std::to_string(++n) + ".FDB");
    Insert({.rec = 1, .method = 1});  // the first step has a row
    Insert(c.second);
    // The computed BOOM column divides 1 by GSHOUHOU − 2, which is zero for the declining-balance
    // row, so reading that row raises a database error.
    for (const auto& sql : c.breakIt) Exec({sql});
    doc = TRecordingDoc();
    const size_t before = boxes.boxes().size();
    EXPECT_EQ(Build(), 16) << c.what;
    EXPECT_EQ(doc.nodes.size(), 1u) << c.what;  // nothing below the document element
    ASSERT_EQ(boxes.boxes().size(), before + 1) << c.what;
    const TScriptedBox& box = boxes.boxes().back();
    EXPECT_EQ(box.kind, MsgKind::Error) << c.what;
    EXPECT_EQ(box.buttons, MsgButtons::OK) << c.what;
    const std::string& text = box.text;
    const std::string want = c.box;
    if (want.ends_with("…")) {
      // "…" takes more than one byte, so its length is measured rather than assumed to be one.
      const std::string head = want.substr(0, want.size() - std::string("…").size());
      EXPECT_EQ(text.substr(0, head.size()), head) << c.what << ": " << text;
      EXPECT_TRUE(text.ends_with("\r\r")) << c.what;
      EXPECT_GT(text.size(), head.size() + 2) << c.what;  // the database's own message
    } else {
      EXPECT_EQ(text, want) << c.what;
    }
    EXPECT_FALSE(DM().IBTransactionDAT.InTransaction()) << c.what;
  }
}

// A transaction the caller started stays active after a build, whether the build succeeds or
// fails.
TEST_F(ScheduleDb, TransactionAlreadyActiveIsLeftAsItWas) {
  Insert({.rec = 1, .method = 1});
  DM().IBTransactionDAT.StartTransaction();
  EXPECT_EQ(Build(), 1);
  EXPECT_TRUE(DM().IBTransactionDAT.InTransaction());

  // An equal-installment asset with no acquisition date makes the next build fail, with status 16
  // and one box.
  Insert({.rec = 2, .method = 3, .date = TDate{}});
  doc = TRecordingDoc();
  EXPECT_EQ(Build(), 16);
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(DM().IBTransactionDAT.InTransaction());
}

// The same fixture, but the user database is created from the old schema.
class ScheduleOldDb : public ScheduleDb {
 protected:
  void SetUp() override { Open(true); }
};

// Without the optional columns, the table follows the acquisition date. At life 10 the 2015 asset
// gets the 200% guarantee 0.06552, and the 2010 asset gets the 250% guarantee 0.04448. In both
// rows 0450 is 0, and 0910 is left empty.
TEST_F(ScheduleOldDb, RegisterWithoutTheOptionalColumns) {
  Insert({.rec = 1, .method = 2, .date = TDate::FromYMD(2015, 6, 1), .base = 80000, .rateUnits = 2000}, false);
  Insert({.rec = 2, .method = 2, .date = TDate::FromYMD(2010, 6, 1), .base = 80000, .rateUnits = 2000}, false);
  EXPECT_EQ(Build(), 1);
  const XmlNode form = doc.at(doc.Data()).children.at(0);
  const auto row2015 = doc.Fields(doc.at(form).children.at(0));
  const auto row2010 = doc.Fields(doc.at(form).children.at(1));
  EXPECT_EQ(row2015.at("TEIRITU_MEISAI_19_0450"), "0");
  EXPECT_EQ(row2015.at("TEIRITU_MEISAI_19_2700"), "0.06552");
  EXPECT_EQ(row2015.at("TEIRITU_MEISAI_19_0910"), "");
  EXPECT_EQ(row2010.at("TEIRITU_MEISAI_19_0450"), "0");
  EXPECT_EQ(row2010.at("TEIRITU_MEISAI_19_2700"), "0.04448");
}

}  // namespace
}  // namespace zel
