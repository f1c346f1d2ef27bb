/*
 * Builds a self-contained demo installation inside one folder: the profile files the programs
 * read, four user data sets with their registers, a system database that lists 120 data-set slots
 * and holds operator 10, an empty file-manager database, an optional synthetic data set 5 and an
 * env.sh that points the commands at it all. Every INSERT goes through Value, Bind and TInserter,
 * and TOpenDb supplies the connection and its one transaction. TDataSetDef and TAsset describe the
 * content, and AssetColumns and AssetValues turn an asset into a row. The order matters: user
 * databases come first, then the system database and its list, and only then the synthetic set,
 * whose RegisterInList replaces list row 5.
 */
#include "cli/demo_install.h"

#include <tuple>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <variant>
#include <vector>

#include "config/db_credentials.h"
#include "config/local_settings.h"
#include "database/amount.h"
#include "database/fb/fb.h"
#include "database/schema_builder.h"
#include "database/tdate.h"
#include "platform/profile_file.h"

namespace fs = std::filesystem;

namespace zel::demo {
namespace {

// Group of the demo operator; it is written into ACCDEF1, the OPERATOR row and every DATALIST row,
// and RegisterInList deletes by it.
constexpr int kGroupId = 10000;
// Number of DATALIST rows made in the system database; slots without a data set get an empty row.
constexpr int kListRows = 120;
constexpr int kOperatorCode = 10;
// Operator id as granted in each user database: 10000 * 10000 + 10 = 100000010.
constexpr int64_t kOperatorId = int64_t{kGroupId} * 10000 + kOperatorCode;

// A column value of an INSERT. Column names come only from the fixed lists below.
using Value = std::variant<std::monostate, int64_t, std::string, TDate, Amount, double>;
// One named column value for InsertRow; the name must match a column of the target table.
struct Col {
  const char* name;
  Value value;
};

// Picks the parameter setter from the variant's active type; std::monostate (Value{}) falls
// through to Clear, which the empty list rows use for their dates.
void Bind(fb::TParam& p, const Value& v) {
  if (std::holds_alternative<int64_t>(v)) p.SetInteger(std::get<int64_t>(v));
  else if (std::holds_alternative<std::string>(v)) p.SetString(std::get<std::string>(v));
  else if (std::holds_alternative<TDate>(v)) p.SetDate(std::get<TDate>(v));
  else if (std::holds_alternative<Amount>(v)) p.SetAmount(std::get<Amount>(v));
  else if (std::holds_alternative<double>(v)) p.SetDouble(std::get<double>(v));
  else p.Clear();
}

// One prepared INSERT for a fixed table and column list, executed once per row.
class TInserter {
 public:
  // Builds and prepares the statement once, so each Row only binds and executes; the columns also
  // serve as parameter names.
  TInserter(fb::TIBDatabase& db, fb::TIBTransaction& tr, const std::string& table,
            const std::vector<std::string>& columns)
      : q_(&db, &tr), columns_(columns) {
    // For table T and columns {A,B} this gives "INSERT INTO T (A,B)" and "VALUES (:A,:B)"; the
    // separators are added only after the first name.
    std::string names, params;
    for (const auto& c : columns) {
      names += (names.empty() ? "" : ",") + c;
      params += (params.empty() ? ":" : ",:") + c;
    }
    q_.SQL = {"INSERT INTO " + table + " (" + names + ")", "VALUES (" + params + ")"};
    q_.Prepare();
  }
  // values is read by position and must hold at least one entry per column, in the constructor's
  // order; a shorter vector is read past its end.
  void Row(const std::vector<Value>& values) {
    for (size_t i = 0; i < columns_.size(); ++i) Bind(q_.ParamByName(columns_[i]), values[i]);
    q_.ExecSQL();
  }

 private:
  fb::TIBQuery q_;
  std::vector<std::string> columns_;
};

// Prepares a fresh statement for a single row; fine for one-off rows, while the loops keep one
// TInserter.
void InsertRow(fb::TIBDatabase& db, fb::TIBTransaction& tr, const std::string& table,
               const std::vector<Col>& cols) {
  std::vector<std::string> names;
  std::vector<Value> values;
  for (const auto& c : cols) {
    names.emplace_back(c.name);
    values.push_back(c.value);
  }
  TInserter(db, tr, table, names).Row(values);
}

Value I(int64_t v) { return Value{v}; }
Value S(std::string v) { return Value{std::move(v)}; }

// The installation's database account owns every database the installer makes, so the
// programs, which attach with that account, have the owner's rights.
std::vector<std::string> SchemaOwnerParams() {
  // Both the schema creation and each later connection use the same default credentials, so the
  // account that made a database is the one that attaches.
  const auto c = DefaultDbCredentials();
  return {"user_name=" + c.user, "password=" + c.password, "lc_ctype=SJIS_0208"};
}

void CreateDb(const std::string& path, SchemaKind kind, bool oldSchema) {
  const auto c = DefaultDbCredentials();
  CreateDatabaseFromSchema(path, kind, oldSchema, c.user, c.password);
}

// An open connection to a database this installer has just created.
struct TOpenDb {
  // tr is declared after db, so it is built with a valid &db and destroyed before it.
  fb::TIBDatabase db;
  fb::TIBTransaction tr{&db};
  explicit TOpenDb(const std::string& path) {
    db.DatabaseName = path;
    db.Params = SchemaOwnerParams();
    db.DefaultTransaction = &tr;
    tr.DefaultDatabase = &db;
    db.Open();
    tr.StartTransaction();
  }
  // Commits, then closes; the object is not meant for further queries after this call.
  void Commit() { tr.Commit(); db.Close(); }
};

// ---- data sets ----

struct TDataSetDef {
  // Slot number: names the folder (DataFolder), the DATALIST row and ACCDEF1 is fed from the rest.
  int rec;
  std::string entText, shougou, kana;
  int dataType, codeType;
  int nendo;
  TDate kishu, kimatu;
  int verMajor, verMinor1, verMinor2;
  // When set, the user database is made with the old schema and the three newer asset columns are
  // neither listed nor bound.
  bool oldSchema;
};

struct TKamoku {
  const char* kcode;
  const char* kname;
};

// Accounts of the fixed-asset register. The small-amount account's name is 32 bytes so its
// schedule splits it into two 16-byte pieces.
const TKamoku kKamoku[] = {
    {"1510", "建物"},           {"1520", "建物附属設備"},
    {"1540", "機械装置"},       {"1550", "車両運搬具"},
    {"1560", "工具器具備品"},   {"1565", "工具器具備品（少額減価償却資産）"},
    {"1590", "一括償却資産"},   {"1600", "ソフトウエア"},
    {"1700", "創立費"},         {"1800", "リース資産"},
};

// One register row as AssetValues writes it; teiritu250 and teiritu200 flag the 250% and 200%
// declining rates, and chosei and guarantee stay at their defaults unless a caller sets them.
struct TAsset {
  std::string kcode, kanri;
  int method;  // GSHOUHOU
  std::string name;
  TDate acquired;
  int kikanStr, kikanEnd, life;
  Amount cost, bookEnd, deprTotal, deprOrdinary, deprExtra, base;
  double rate;
  int teiritu250, teiritu200;
  Amount chosei, guarantee;
};

// Sets the period to months 1 to 12, ordinary depreciation to the whole total and both teiritu
// flags to 0; deprExtra, chosei and guarantee are left as default-constructed.
TAsset Asset(const char* kcode, int method, const std::string& name, TDate acquired, int life,
             int64_t cost, int64_t deprTotal, int64_t bookEnd, double rate) {
  TAsset a;
  a.kcode = kcode;
  a.method = method;
  a.name = name;
  a.acquired = acquired;
  a.kikanStr = 1;
  a.kikanEnd = 12;
  a.life = life;
  a.cost = Amount::FromYen(cost);
  a.deprTotal = Amount::FromYen(deprTotal);
  a.deprOrdinary = Amount::FromYen(deprTotal);
  a.bookEnd = Amount::FromYen(bookEnd);
  // Base is the cost for methods 3 and 4, else book value plus depreciation: for the head-office
  // building 31,100,000 + 900,000 = 32,000,000 against a cost of 50,000,000.
  a.base = Amount::FromYen(method == 4 || method == 3 ? cost : bookEnd + deprTotal);
  a.rate = rate;
  a.teiritu250 = a.teiritu200 = 0;
  return a;
}

TDate Ymd(int y, int m, int d) { return TDate::FromYMD(y, m, d); }

// The register of data set 0001: every method and the cases that matter on the forms.
std::vector<TAsset> CorporationAssets() {
  std::vector<TAsset> v;
  // Straight-line: an old asset (acquired before 2007-04-01), an old one in its final stage
  // (5% of the cost = D + B), a name whose 16th byte starts a double-byte character, and a
  // name with & and <.
  v.push_back(Asset("1510", 1, "本社社屋", Ymd(2005, 6, 1), 50, 50000000, 900000, 31100000, 0.020));
  // 5% of 3,000,000 is 150,000, which is 29,999 + 120,001, so this asset sits exactly at that
  // limit.
  v.push_back(Asset("1520", 1, "旧空調設備", Ymd(1995, 4, 1), 15, 3000000, 29999, 120001, 0.066));
  v.push_back(Asset("1560", 1, "A棟空調設備一式工事", Ymd(2022, 9, 15), 15, 1800000, 120600, 1569300, 0.067));
  v.push_back(Asset("1600", 1, "R&D用<試作>ソフト", Ymd(2023, 4, 1), 5, 600000, 120000, 360000, 0.200));
  // Declining-balance: old, 250% and 200% (one with an adjusted acquisition cost).
  v.push_back(Asset("1540", 2, "旧型旋盤", Ymd(2003, 10, 1), 10, 4000000, 98000, 377000, 0.206));
  {
    TAsset a = Asset("1550", 2, "営業車両（２５０％）", Ymd(2010, 5, 1), 6, 2400000, 0, 1, 0.417);
    a.teiritu250 = 1;
    v.push_back(a);
  }
  {
    TAsset a = Asset("1560", 2, "複合機（２００％）", Ymd(2016, 7, 15), 5, 1500000, 64800, 129600, 0.400);
    a.teiritu200 = 1;
    a.chosei = Amount::FromYen(324000);
    v.push_back(a);
  }
  {
    TAsset a = Asset("1550", 2, "配送用トラック", Ymd(2023, 6, 1), 4, 3600000, 900000, 900000, 0.500);
    a.teiritu200 = 1;
    v.push_back(a);
  }
  // Deferred asset.
  v.push_back(Asset("1700", 3, "会社設立費用", Ymd(2022, 4, 1), 5, 500000, 100000, 200000, 0.200));
  // Small-amount: two inside the fiscal year (one name of 24 bytes that splits), one a day
  // before its start (not listed).
  v.push_back(Asset("1565", 5, "ノートパソコン", Ymd(2024, 8, 10), 4, 250000, 250000, 0, 0));
  v.push_back(Asset("1565", 5, "業務用タブレット端末一式", Ymd(2024, 12, 1), 4, 180000, 180000, 0, 0));
  v.push_back(Asset("1565", 5, "旧プリンタ", Ymd(2024, 3, 31), 4, 120000, 0, 0, 0));
  // Lump-sum: K totals 400,001, a third of which rounds by SDAI_HASUU1.
  v.push_back(Asset("1590", 4, "事務机一式", Ymd(2024, 5, 1), 3, 100000, 33333, 66667, 0));
  v.push_back(Asset("1590", 4, "応接セット", Ymd(2024, 6, 1), 3, 200000, 66666, 133334, 0));
  v.push_back(Asset("1590", 4, "書庫", Ymd(2024, 7, 1), 3, 100001, 33333, 66668, 0));
  // Lease: guarantee 0 and a guarantee.
  v.push_back(Asset("1800", 6, "リース複合機", Ymd(2022, 10, 1), 5, 3000000, 600000, 1350000, 0));
  {
    TAsset a = Asset("1800", 6, "リース車両", Ymd(2023, 1, 1), 5, 2400000, 440000, 1450000, 0);
    a.guarantee = Amount::FromYen(200000);
    v.push_back(a);
  }
  // Management numbers follow list order in steps of ten: the first asset gets "0010", the
  // seventeenth "0170".
  int n = 0;
  for (auto& a : v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", ++n * 10);
    a.kanri = buf;
  }
  return v;
}

// Register of data set 2: one 200% declining-balance vehicle and one straight-line item, numbered
// 0010 and 0020.
std::vector<TAsset> IndividualAssets() {
  std::vector<TAsset> v;
  v.push_back(Asset("1550", 2, "軽トラック", Ymd(2021, 3, 1), 4, 1200000, 150000, 150000, 0.500));
  v.back().teiritu200 = 1;
  v.push_back(Asset("1560", 1, "レジスター", Ymd(2022, 5, 20), 5, 300000, 60000, 165000, 0.200));
  v[0].kanri = "0010";
  v[1].kanri = "0020";
  return v;
}

// Synthetic asset i of a register of n: methods in turn, amounts and dates varying.
TAsset SyntheticAsset(int i, TDate kishu, TDate kimatu) {
  static const char* kcodes[] = {"1560", "1540", "1700", "1590", "1565", "1800"};
  // Methods cycle 1 to 6 with i, and the account is taken from the same position of kcodes, so i =
  // 4 gives method 5 on account 1565.
  const int method = i % 6 + 1;
  char name[32];
  std::snprintf(name, sizeof name, "資産%07d", i + 1);
  TDate acquired;
  if (method == 5) {
    // Small-amount assets are spread over the fiscal year in steps of 7 days: the offset is taken
    // modulo the year's inclusive day count, so the date never passes kimatu.
    acquired = TDate{kishu.days + (i * 7) % (kimatu.days - kishu.days + 1)};
  } else {
    // Every 40th asset is an old one (before 2007-04-01); the rest spread over 2008-2023.
    const int year = (i % 40 == 0) ? 1998 + i % 8 : 2008 + i % 16;
    acquired = Ymd(year, 1 + i % 12, 1 + i % 28);
  }
  // Costs run from 100,000 to just under 10,000,000; for i = 1 the cost is 107,919.
  const int64_t cost = 100000 + (static_cast<int64_t>(i) * 7919) % 9900000;
  const int life = 2 + i % 48;
  // Declining balance uses twice the straight-line rate: life 3 gives 2/3 instead of 1/3.
  const double rate = method == 2 ? 2.0 / life : 1.0 / life;
  const int64_t depr = static_cast<int64_t>(cost * rate);
  // Book value is cost minus two years of depreciation, floored at 1 yen: for i = 0, cost 100,000
  // and rate 1/2 give depreciation 50,000, and since 100,000 is not above 100,000 the book value
  // is 1.
  const int64_t book = cost > 2 * depr ? cost - 2 * depr : 1;
  TAsset a = Asset(kcodes[method - 1], method, name, acquired, life, cost, depr, book, rate);
  if (method == 2) {
    // The flag follows the acquisition date: 2012-04-01 or later gets the 200% rate, from
    // 2007-04-01 the 250% rate, and older assets get neither; i = 1 (acquired 2009) gets 250%.
    if (acquired >= Ymd(2012, 4, 1)) a.teiritu200 = 1;
    else if (acquired >= Ymd(2007, 4, 1)) a.teiritu250 = 1;
  }
  // Only lease assets with i % 12 == 5 (i = 5, 17, 29, ...) carry a guarantee, a tenth of the
  // cost; the other leases keep the default.
  if (method == 6 && i % 12 == 5) a.guarantee = Amount::FromYen(cost / 10);
  char kanri[16];
  // Eight-digit management number from 1, so asset i = 0 is "00000001"; the order of insertion
  // matches ORDER BY KANRI.
  std::snprintf(kanri, sizeof kanri, "%08d", i + 1);
  a.kanri = kanri;
  return a;
}

// The position of each name must match AssetValues exactly, since TInserter binds by index: 20
// columns, plus 3 when the schema is not old.
std::vector<std::string> AssetColumns(bool oldSchema) {
  std::vector<std::string> c = {"REC", "KCODE", "KANRI", "GSHOUHOU", "MEISYOU", "SYUTODATE",
                                "SYOUKIKANSTR", "SYOUKIKANEND", "TAIYOUYY", "SYUTOKIN",
                                "MATUMISYOUKIN", "SYOUKINKEI", "FUTUSYOUKIN", "WARISYOUKIN",
                                "KISOKIN", "SYOURITU", "KAITEISYUTOKUKAGAKU",
                                "ISINPKAITEISYUTOKUKAGAKU", "KAITEISYUTOKUKAGAKU_INPUT",
                                "ZANKAHOSYOUGAKU"};
  if (!oldSchema) {
    c.push_back("TEIRITU250");
    c.push_back("TEIRITU200");
    c.push_back("SYUTOKUKAGAKUCHOSEI");
  }
  return c;
}

std::vector<Value> AssetValues(int rec, const TAsset& a, bool oldSchema) {
  // The two revised-cost amounts and the integer between them are written as empty Amount and 0
  // for every asset; the rate is stored as an Amount.
  std::vector<Value> v = {I(rec), S(a.kcode), S(a.kanri), I(a.method), S(a.name),
                          Value{a.acquired}, I(a.kikanStr), I(a.kikanEnd), I(a.life),
                          Value{a.cost}, Value{a.bookEnd}, Value{a.deprTotal},
                          Value{a.deprOrdinary}, Value{a.deprExtra}, Value{a.base},
                          Value{AmountFromLongDouble(a.rate)}, Value{Amount{}}, I(0),
                          Value{Amount{}}, Value{a.guarantee}};
  // Same condition as AssetColumns, so both vectors have 20 or 23 entries.
  if (!oldSchema) {
    v.push_back(I(a.teiritu250));
    v.push_back(I(a.teiritu200));
    v.push_back(Value{a.chosei});
  }
  return v;
}

// A nonzero minor adds a suffix, so 12 and 3 give "20版.3", while 12 and 0 give just "20版".
std::string VersionText(int major, int minor) {
  // The suite's edition label: major + 8 "版" (12 → "20版").
  return std::to_string(major + 8) + "版" + (minor ? "." + std::to_string(minor) : "");
}

// Formats as YYYY/MM/DD, e.g. 2024-04-01 becomes "2024/04/01".
std::string YmdSlash(TDate d) {
  int y, m, dd;
  d.Decode(y, m, dd);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, dd);
  return buf;
}

// Writes the data information file of a stand-alone data folder: status free.
void WriteDataInfoFile(const std::string& folder, const TDataSetDef& d) {
  // The data set is marked as free and writable; the values are strings because the profile file
  // stores text.
  TProfileFile f((fs::path(folder) / "zdacc.ini").string(), false);
  f.WriteString("DATASTS", "STATUS", "1");
  f.WriteString("DATASTS", "SHARE_STATUS", "1");
  f.WriteString("DATASTS", "UPDATE_LOCK", "0");
  f.WriteString("DATASTS", "READ_ONLY", "0");
  const std::vector<std::pair<const char*, std::string>> info = {
      {"DATALISTNAME", d.entText}, {"CODE", ""},
      {"DATAKBN", std::to_string(d.dataType)}, {"CODEKBN", std::to_string(d.codeType)},
      {"SHOUGOU", d.shougou}, {"KANA", d.kana}, {"NENDO", std::to_string(d.nendo)},
      {"KISHU", YmdSlash(d.kishu)}, {"KIMATU", YmdSlash(d.kimatu)}, {"TANTO", "0"},
      {"SITEN", "0"}, {"SITENCNT", "0"}, {"BUMON", "0"}, {"BUMONCNT", "0"},
      {"SIWAKE", "0"}, {"TOTALSIWAKE", "0"},
      {"VERSION1", std::to_string(d.verMajor) + "." + std::to_string(d.verMinor1) + "." +
                       std::to_string(d.verMinor2)},
      {"VERSION2", VersionText(d.verMajor, d.verMinor1)}, {"GASSANKBN", "0"},
      {"USEMYNUMBER", "0"}, {"CLOUD_SHARE", "0"}};
  // Nothing reaches the file until UpdateFile is called.
  for (const auto& [k, v] : info) f.WriteString("DATAINFO", k, v);
  f.UpdateFile();
}

// Creates the folder and database, then fills ACCDEF1, the version row, the account master, the
// operator's grants and the register, all in one transaction committed at the end.
void CreateUserDatabase(const std::string& folder, const TDataSetDef& d,
                        const std::vector<TAsset>& assets) {
  fs::create_directories(folder);
  const std::string path = (fs::path(folder) / "zdacc.fdb").string();
  CreateDb(path, SchemaKind::User, d.oldSchema);
  TOpenDb u(path);
  // The fiscal-year start doubles as KAISI, and REC is always 1, so each user database holds a
  // single definition row.
  InsertRow(u.db, u.tr, "ACCDEF1",
            {{"REC", I(1)}, {"GROUPID", I(kGroupId)}, {"ENTTEXT", S(d.entText)},
             {"DATATYPE", I(d.dataType)}, {"CODETYPE", I(d.codeType)},
             {"SHOUGOU", S(d.shougou)}, {"SKANA", S(d.kana)}, {"NENDO", I(d.nendo)},
             {"KISHU", Value{d.kishu}}, {"KIMATU", Value{d.kimatu}}, {"KAISI", Value{d.kishu}},
             {"SIME", I(99)}, {"KAISINO", I(1)}, {"SDAI_HASUU1", I(1)}, {"TAXDEFUH", I(0)},
             {"TAXKANNI", I(0)}, {"TAXJIGYOU", I(0)}, {"SITEN", I(0)}, {"BUMON", I(0)},
             {"DATALOCK", I(0)}});
  {
    // The schema starts the version row; the data set's own version replaces it.
    fb::TIBQuery q(&u.db, &u.tr);
    q.SQL = {"UPDATE ACCVERSION SET MAJOR=:MAJOR,MINOR1=:MINOR1,MINOR2=:MINOR2", "WHERE REC=1"};
    q.ParamByName("MAJOR").SetInteger(d.verMajor);
    q.ParamByName("MINOR1").SetInteger(d.verMinor1);
    q.ParamByName("MINOR2").SetInteger(d.verMinor2);
    q.ExecSQL();
  }
  {
    // Every data set gets the same ten accounts, with the account code also used as USERCODE; the
    // register's inner join on KCODE relies on these rows.
    TInserter k(u.db, u.tr, "KAMOKUMST", {"KCODE", "KNAME", "USERCODE"});
    for (const auto& km : kKamoku) k.Row({S(km.kcode), S(km.kname), S(km.kcode)});
  }
  // Operator 10 (operator id group*10000+10) may use the data set.
  InsertRow(u.db, u.tr, "OPDEFSISETU", {{"OPCODE", I(kOperatorId)}, {"SCODE", S("000")}});
  InsertRow(u.db, u.tr, "OPLICENSE", {{"OPCODE", I(kOperatorId)}});
  {
    // Row numbers REC start at 1 in register order.
    TInserter ins(u.db, u.tr, "KS_SISAN", AssetColumns(d.oldSchema));
    int rec = 0;
    for (const auto& a : assets) ins.Row(AssetValues(++rec, a, d.oldSchema));
  }
  u.Commit();
}

// Corporate data set with the fiscal year 2024-04-01 to 2025-03-31, version 12.3.0 and the new
// schema; the name serves as both ENTTEXT and SHOUGOU.
TDataSetDef Corporation(int rec, const std::string& name) {
  return {rec, name, name, "デモショウジ", 1, 1, 15, Ymd(2024, 4, 1), Ymd(2025, 3, 31),
          12, 3, 0, false};
}

// Bytes are written as given, without newline translation; a stream failure after writing is
// turned into an exception naming the path.
void WriteText(const fs::path& p, const std::string& utf8) {
  std::ofstream o(p, std::ios::binary | std::ios::trunc);
  o << utf8;
  if (!o) throw std::runtime_error("cannot write " + p.string());
}

// Wraps in single quotes and turns each ' into '\'' so a shell reads the value literally: a'b
// becomes 'a'\''b'.
std::string ShellQuote(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// Writes one DATALIST row with exactly the 24 values of kListColumns, in that order.
void InsertListRow(TInserter& list, const std::string& folder, int rec, const TDataSetDef* d) {
  if (!d) {
    // An unused slot keeps only REC, group and folder, with NENDO 1 and cleared dates.
    list.Row({I(rec), I(kGroupId), S(folder), S(""), S(""), I(0), I(0), I(0), I(1), Value{},
              Value{}, I(0), I(0), I(0), I(0), I(0), I(0), S(""), I(0), I(0), S(""), I(0),
              I(0), I(0)});
    return;
  }
  list.Row({I(rec), I(kGroupId), S(folder), S(d->entText), S(d->shougou), I(0), I(d->dataType),
            I(d->codeType), I(d->nendo), Value{d->kishu}, Value{d->kimatu}, I(0), I(0), I(0),
            I(d->verMajor), I(d->verMinor1), I(d->verMinor2),
            S(VersionText(d->verMajor, d->verMinor1)), I(0), I(0), S(""), I(0), I(0), I(0)});
}

// Column order shared by both InsertListRow branches; changing it means changing both value lists.
const std::vector<std::string> kListColumns = {
    "REC", "GROUPID", "PASNAME", "ENTTEXT", "SHOUGOU", "NETDRIVE", "DATATYPE", "CODETYPE",
    "NENDO", "KISHU", "KIMATU", "DATALOCK", "KYOYULOCK", "TANTOU", "VER_MAJOR", "VER_MINOR1",
    "VER_MINOR2", "VER_TEXT", "UPDATE_LOCK", "GASSAN", "DATACODE", "DATA_STATUS", "CLOUD",
    "READ_ONLY"};

// Replaces the list row of one slot: the row made by MakeDemoInstallation is deleted by REC and
// group, then inserted again with this data set's details.
void RegisterInList(const TDemoInstallation& inst, const TDataSetDef& d) {
  TOpenDb s((fs::path(inst.sysDataDir) / "zdaccdef.fdb").string());
  fb::TIBQuery del(&s.db, &s.tr);
  del.SQL = {"DELETE FROM DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID)"};
  del.ParamByName("REC").SetInteger(d.rec);
  del.ParamByName("GROUPID").SetInteger(kGroupId);
  del.ExecSQL();
  TInserter list(s.db, s.tr, "DATALIST", kListColumns);
  InsertListRow(list, inst.DataFolder(d.rec), d.rec, &d);
  s.Commit();
}

}  // namespace

// Slot k becomes a four-digit folder under the system data folder, e.g. 5 gives ".../data/0005".
std::string TDemoInstallation::DataFolder(int k) const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", k);
  return (fs::path(sysDataDir) / buf).string();
}

// Needs a finished installation, since RegisterInList opens the system database; an existing
// folder for rec is removed first, so the data set is rebuilt from scratch.
void MakeSyntheticDataSet(const TDemoInstallation& inst, int rec, int n) {
  TDataSetDef d = Corporation(rec, "合成データ" + std::to_string(n) + "件");
  const std::string folder = inst.DataFolder(rec);
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string path = (fs::path(folder) / "zdacc.fdb").string();
  // One transaction for the whole register; the prepared INSERT runs once per asset.
  CreateUserDatabase(folder, d, {});
  {
    // The empty database from CreateUserDatabase is reopened, and all n assets go in under one
    // transaction through a single prepared INSERT.
    TOpenDb u(path);
    TInserter ins(u.db, u.tr, "KS_SISAN", AssetColumns(false));
    for (int i = 0; i < n; ++i) ins.Row(AssetValues(i + 1, SyntheticAsset(i, d.kishu, d.kimatu), false));
    u.Commit();
  }
  // The info file and list row follow the database, using the same definition d.
  WriteDataInfoFile(folder, d);
  RegisterInList(inst, d);
}

// Throws on an empty folder or on a folder that already has a system database; otherwise fills in
// every path, writes all files and databases, and returns the paths with the environment.
TDemoInstallation MakeDemoInstallation(const TDemoOptions& options) {
  if (options.dir.empty()) throw std::runtime_error("no installation folder given");
  TDemoInstallation inst;
  fs::create_directories(options.dir);
  // The path is made absolute and normalised so every derived path and env.sh hold absolute names.
  inst.dir = fs::absolute(options.dir).lexically_normal().string();
  // A trailing slash left by normalisation would otherwise end up inside every derived path.
  if (!inst.dir.empty() && inst.dir.back() == '/') inst.dir.pop_back();
  const fs::path root(inst.dir);
  inst.appInfoDir = (root / "app").string();
  inst.registryFile = (root / "registry.ini").string();
  inst.commonAppData = (root / "common").string();
  inst.dataRoot = (root / "common" / "trelix" / "zolderzaimu").string();
  inst.sysDataDir = (fs::path(inst.dataRoot) / "data").string();
  inst.documentsDir = (root / "documents").string();
  inst.runtimeDir = (root / "run").string();
  inst.tempDir = (root / "tmp").string();
  inst.envFile = (root / "env.sh").string();
  // The system database is the marker of a finished installation; checking it before writing
  // leaves an existing one untouched.
  if (fs::exists(fs::path(inst.sysDataDir) / "zdaccdef.fdb"))
    throw std::runtime_error(inst.dir + " already holds an installation");

  for (const auto& d : {inst.appInfoDir, inst.dataRoot + "/ini", inst.dataRoot + "/log",
                        inst.dataRoot + "/temp", inst.sysDataDir, inst.documentsDir,
                        inst.runtimeDir, inst.tempDir})
    fs::create_directories(d);

  // AppInfo.ini: the suite's defaults, with an edition name (an empty OEM stops the program).
  {
    TProfileFile f((fs::path(inst.appInfoDir) / "AppInfo.ini").string(), false);
    const std::vector<std::tuple<const char*, const char*, const char*>> keys = {
        {"Application", "OEM", "-"}, {"Application", "Since", "2009-2026"},
        {"Application", "RegKey", "\\SOFTWARE\\TRELIX"},
        {"Application", "Ezu", "Ｅｚｕキーステーション"}, {"Application", "EzuAlias", "Ｅｚｕ"},
        {"Application", "VerMajorDiff", "0"}, {"Application", "VerMinorDiff", "0"},
        {"Application", "VerRevDiff", "0"}, {"Application", "VerTest", ""},
        {"Application", "SuitochoBlind", "0"}, {"Application", "WebVelatoraServer", "localhost"},
        {"Application", "YojitsuServer", "localhost"},
        {"Company", "Name", "デモ販売株式会社"}, {"Company", "ZipCode", "000-0000"},
        {"Company", "Addr", "-"}, {"Company", "TEL", "-"}, {"Company", "FAX", "-"},
        {"Company", "Mail", "-"}, {"Company", "URL", "-"},
        {"Zaimu", "AppName", "zdzaimu"}, {"Zaimu", "AppTitle", "ゾルダー財務"},
        {"Zaimu", "AppTitle_CL", "顧問先版"}, {"Zaimu", "RegKey", "ZOLDERZAIMU"},
        {"Zaimu", "HomeDir", "trelix\\zolderzaimu"}, {"Zaimu", "ShareDir", "zolderzaimu"},
        {"Zaimu", "ServerDir", "\\zolderzaimu\\data"},
        {"Zaimu", "ServerTempDir", "\\zolderzaimu\\temp"},
        {"Zaimu", "DataDefFile", "zdaccdef.fdb"}, {"Zaimu", "DataFile", "zdacc.fdb"},
        {"Zaimu", "DataBackupFile", "zdacc.fbk"}, {"Zaimu", "DataInitFile", "acc%d.gbk"},
        {"Zaimu", "DataIniFile", "zdacc.ini"}, {"Zaimu", "DataListCnt", "120"},
        {"EChobo", "AppTitle", "電子帳簿"}, {"EChobo", "DataDir", "zdzview"},
        {"EChobo", "WriteDirFmt", "zdz%.2dcd"}, {"Velatra", "AppTitle", "経営ヴェラトラ"},
        {"Velatra", "RegKey", "VELATRA"}, {"Velatra", "HomeDir", "trelix\\zolderzaimu"},
        {"Suitocho", "AppTitle", "ゾルダー現金出納帳"}, {"Suitocho", "RegKey", "SUITOCHO"},
        {"Suitocho", "DataDir", "cb_data"}, {"Suitocho", "DataBackupFile", "zdcashbook.fbk"},
        {"Menu", "DataCon", "データ通信"}, {"Menu", "DataCon01", "データ送信"},
        {"Menu", "DataCon02", "データ受信"}, {"Menu", "DataCon03", "通信設定"},
        {"Menu", "DataConEzu01", "Ｅｚｕ保存"}, {"Menu", "DataConEzu02", "Ｅｚｕ復元"}};
    for (const auto& [s, k, v] : keys) f.WriteString(s, k, v);
    f.UpdateFile();
  }
  // Registry: the installed suite, version 12.
  {
    TProfileFile f(inst.registryFile, false);
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\ZolderZaimu12";
    f.WriteString(key, "Product", "QRT 財務会計４");
    f.WriteString(key, "Version", "12.3.0");
    f.WriteString(key, "Type", "20版");
    f.UpdateFile();
  }
  // Local connection settings: stand-alone, the system data in the data root.
  {
    const std::string localFile = (fs::path(inst.dataRoot) / "zdzaimu.ini").string();
    // Called before the file is written or rewritten.
    ProtectLocalSettingsFile(localFile);
    TProfileFile f(localFile, false);
    f.WriteString("APPLICATION", "TOP", "0");
    f.WriteString("APPLICATION", "LEFT", "0");
    f.WriteString("APPLICATION", "WIDTH", "1024");
    f.WriteString("APPLICATION", "HEIGHT", "738");
    f.WriteString("APPLICATION", "CONNECT", "0");
    for (const char* sec : {"LOCAL", "SERVER"}) {
      const bool local = std::string(sec) == "LOCAL";
      f.WriteString(sec, "HOSTNAME", "");
      f.WriteString(sec, "GOGLOBAL", "NO");
      f.WriteString(sec, "GROUP", "NO");
      f.WriteString(sec, "SYSDIR", local ? inst.sysDataDir : "");
      const auto c = DefaultDbCredentials();
      f.WriteString(sec, "USER", c.user);
      f.WriteString(sec, "PASSWORD", c.password);
    }
    f.UpdateFile();
  }

  // The data sets.
  const std::vector<TDataSetDef> sets = {
      Corporation(1, "デモ商事株式会社"),
      {2, "山田商店", "山田　太郎", "ヤマダタロウ", 2, 1, 6, Ymd(2024, 1, 1), Ymd(2024, 12, 31),
       12, 3, 0, false},
      {3, "旧版データ株式会社", "旧版データ株式会社", "キュウハン", 1, 1, 10, Ymd(2019, 4, 1),
       Ymd(2020, 3, 31), 11, 0, 0, true},
      Corporation(4, "資産なし株式会社"),
  };
  // Data set 1 gets the full register, 2 the individual one, 3 a single asset on the old schema
  // and 4 none, which makes 4 the empty register used for the fixed cost of a run.
  CreateUserDatabase(inst.DataFolder(1), sets[0], CorporationAssets());
  CreateUserDatabase(inst.DataFolder(2), sets[1], IndividualAssets());
  CreateUserDatabase(inst.DataFolder(3), sets[2],
                     {Asset("1560", 1, "旧版の備品", Ymd(2015, 4, 1), 5, 500000, 100000, 0, 0.200)});
  CreateUserDatabase(inst.DataFolder(4), sets[3], {});
  // The definitions' rec values match the folders just filled, so each info file lands beside its
  // database.
  for (const auto& d : sets) WriteDataInfoFile(inst.DataFolder(d.rec), d);

  // The system database: version, operator 10, job levels, the data list rows 1 to 120.
  {
    // The system database is made after the user data sets; its DATALIST rows for slots 1 to 4
    // describe them.
    const std::string path = (fs::path(inst.sysDataDir) / "zdaccdef.fdb").string();
    CreateDb(path, SchemaKind::System, false);
    TOpenDb s(path);
    // The logon procedure compares the password with this column.
    InsertRow(s.db, s.tr, "OPERATOR",
              {{"GROUPID", I(kGroupId)}, {"OPCODE", I(kOperatorCode)}, {"OPNAME", S("デモ担当者")},
               {"JOBLEVEL", I(1)}, {"PASWORD", S(options.operatorPassword)}});
    TInserter list(s.db, s.tr, "DATALIST", kListColumns);
    // Every slot from 1 to 120 gets a row; a slot with a matching definition in sets gets its
    // details, any other an empty row.
    for (int rec = 1; rec <= kListRows; ++rec) {
      const TDataSetDef* d = nullptr;
      for (const auto& s2 : sets)
        if (s2.rec == rec) d = &s2;
      InsertListRow(list, inst.DataFolder(rec), rec, d);
    }
    s.Commit();
  }
  // The file-manager database gets its schema and no rows.
  CreateDb((fs::path(inst.sysDataDir) / "zdfileman.fdb").string(), SchemaKind::FileMan, false);

  // Must run after the system database exists, because it rewrites list row 5.
  if (options.syntheticAssets > 0) MakeSyntheticDataSet(inst, 5, options.syntheticAssets);

  // These variables are both returned to the caller and written to env.sh below.
  inst.env = {{"ZELMORA_REGISTRY", inst.registryFile},
              {"ZELMORA_COMMON_APPDATA", inst.commonAppData},
              {"ZELMORA_APPINFO_DIR", inst.appInfoDir},
              {"ZELMORA_RUNTIME_DIR", inst.runtimeDir},
              {"XDG_DOCUMENTS_DIR", inst.documentsDir},
              {"TMPDIR", inst.tempDir}};
  std::string sh = "# Points the zelmora commands at the demo installation in " + inst.dir + "\n";
  // Each line has the form export NAME='value', which is what bench_export's ReadEnvFile reads
  // back, removing the outer quotes.
  for (const auto& [k, v] : inst.env) sh += "export " + k + "=" + ShellQuote(v) + "\n";
  WriteText(inst.envFile, sh);
  return inst;
}

}  // namespace zel::demo
