/*
 * Loads the company's accounting settings into one shared TAccInfo and answers smaller look-ups
 * against the ACCDAT and ACCDEF databases. fnGetAccInfo runs the main sequence: it copies the
 * ACCDEF1 row, reads total names, the department count and the data version, resolves system
 * account codes by name, derives current and previous period dates, and then reads settings-store
 * values and the data password. Helpers such as SetSystemCode and fnGetAccTotalName build their
 * own query and transaction scope, so they can also be called on their own. fnGetAccInfo and
 * fnGetDataBaseVer report errors and return false or a default, while most other helpers throw to
 * their caller.
 */
#include "database/acc_info.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/dates.h"
#include "database/easy_crypt.h"
#include "database/error_dialogs.h"
#include "database/settings_store.h"
#include "database/sjis_text.h"
#include "platform/ascii_text.h"

namespace zel {

// The function-local static is created on the first call and kept for the program's lifetime, so
// fnGetAccInfo fills the same object that other callers read.
TAccInfo& AccInfo() {
  static TAccInfo info;
  return info;
}

namespace {

// The result is at most 63 characters, because snprintf truncates anything longer.
std::string Format1(const char* fmt, int v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

const char* const kDataTypeError = "このプログラムでは、該当のデータタイプを処理することが出来ません。";
const char* const kCodeTypeError = "このプログラムでは、該当のコードタイプを処理することが出来ません。";

// Reads the current row of ACCDEF1 leniently by column name.
struct TRow {
  // TRow holds a reference to the query, so it reads whichever row is current and must not outlive
  // the query.
  const fb::TIBQuery& q;
  bool Has(const char* name) const { return q.FieldExists(name); }
  int Int(const char* name) const { return static_cast<int>(q.FieldByName(name).AsInteger()); }
  std::string Str(const char* name) const { return q.FieldByName(name).AsString(); }
  TDate Date(const char* name) const { return q.FieldByName(name).AsDate(); }
  Amount Money(const char* name) const { return q.FieldByName(name).AsAmount(); }
  // Optional columns: only when the column exists; otherwise the field keeps its value.
  void OptInt(const char* name, int& field) const {
    if (Has(name)) field = Int(name);
  }
};

// Required columns are read unconditionally. The Has checks cover columns that may be missing, and
// their fallbacks differ: OptInt and GENKA_HWORD6 keep the field's earlier value, while
// SDAI_HASUU3, WEB_HOLDER, the CLOUD columns and READ_ONLY reset to zero or empty.
void CopyAccDef1(const TRow& r, TAccInfo& a) {
  a.GROUPID = r.Int("GROUPID");
  a.ENTTEXT = r.Str("ENTTEXT");
  a.SERIAL = r.Str("SERIAL");
  a.TANTOU = r.Int("TANTOU");
  a.GYOUSHU = r.Int("GYOUSHU");
  a.DATATYPE = r.Int("DATATYPE");
  // DataTypeName and CodeTypeName throw on unsupported values, so a bad type aborts the whole load
  // from inside this copy.
  a.DataTypeName = DataTypeName(a.DATATYPE);
  a.CODETYPE = r.Int("CODETYPE");
  a.CodeTypeName = CodeTypeName(a.DATATYPE, a.CODETYPE, false);
  a.SCODE1 = r.Str("SCODE1");
  a.SCODE2 = r.Str("SCODE2");
  a.SKANA = r.Str("SKANA");
  a.SHOUGOU = r.Str("SHOUGOU");
  a.POST = r.Str("POST");
  a.ADD1 = r.Str("ADD1");
  a.ADD2 = r.Str("ADD2");
  a.TEL = r.Str("TEL");
  a.AO_ADD1 = r.Str("AO_ADD1");
  a.AO_ADD2 = r.Str("AO_ADD2");
  a.AO_KANA = r.Str("AO_KANA");
  a.AO_SIMEI = r.Str("AO_SIMEI");
  a.AO_GYOUSHU = r.Str("AO_GYOUSHU");
  a.AO_YAGO = r.Str("AO_YAGO");
  a.AO_KANYU = r.Str("AO_KANYU");
  a.AO_TEL = r.Str("AO_TEL");
  a.AO_SHOKUGYO1 = r.Str("AO_SHOKUGYO1");
  a.AO_SHOKUGYO2 = r.Str("AO_SHOKUGYO2");
  a.MAIL = r.Str("MAIL");
  a.zzKISHU = r.Date("ZZKISHU");
  a.zKISHU = r.Date("ZKISHU");
  a.NENDO = r.Int("NENDO");
  a.KISHU = r.Date("KISHU");
  a.KIMATU = r.Date("KIMATU");
  a.KAISI = r.Date("KAISI");
  a.SIME = r.Int("SIME");
  a.KAISINO = r.Int("KAISINO");
  a.GENGOU_FLG = r.Int("GENGOU_FLG");
  a.GENGOU_HOSEI = r.Int("GENGOU_HOSEI");
  a.GENGOU_NAME = r.Str("GENGOU_NAME");
  a.YAKUMEI1 = r.Str("YAKUMEI1");
  a.YAKUMEI2 = r.Str("YAKUMEI2");
  a.YAKUMEI3 = r.Str("YAKUMEI3");
  a.OLD_TAX_RATE1 = r.Money("OLD_TAX_RATE1");
  a.OLD_TAX_RATE2 = r.Money("OLD_TAX_RATE2");
  a.OLD_TAX_RATE3 = r.Money("OLD_TAX_RATE3");
  a.OLD_TAX_RATE4 = r.Money("OLD_TAX_RATE4");
  a.OLD_TAX_RATE5 = r.Money("OLD_TAX_RATE5");
  a.NEW_TAX_RATE1 = r.Money("NEW_TAX_RATE1");
  a.NEW_TAX_RATE2 = r.Money("NEW_TAX_RATE2");
  a.NEW_TAX_RATE3 = r.Money("NEW_TAX_RATE3");
  a.NEW_TAX_RATE4 = r.Money("NEW_TAX_RATE4");
  a.NEW_TAX_RATE5 = r.Money("NEW_TAX_RATE5");
  a.CHG_DAYS1 = r.Date("CHG_DAYS1");
  a.CHG_DAYS2 = r.Date("CHG_DAYS2");
  a.CHG_DAYS3 = r.Date("CHG_DAYS3");
  a.CHG_DAYS4 = r.Date("CHG_DAYS4");
  a.CHG_DAYS5 = r.Date("CHG_DAYS5");
  a.KANSA_FIXDATE = r.Date("KANSA_FIXDATE");
  a.KANSA_DATE = r.Date("KANSA_DATE");
  a.CALCU = r.Int("CALCU");
  a.TAXU_HASUU = r.Int("TAXU_HASUU");
  a.TAXH_HASUU = r.Int("TAXH_HASUU");
  a.TAXDEFUH = r.Int("TAXDEFUH");
  a.TAXKANNI = r.Int("TAXKANNI");
  a.TAXJIGYOU = r.Int("TAXJIGYOU");
  a.GENKAPRINT = r.Int("GENKAPRINT");
  a.KANSA_LOCK = r.Int("KANSA_LOCK");
  a.TEGATADICSW = r.Int("TEGATADICSW");
  r.OptInt("KESSAN_KIKAN", a.KESSAN_KIKAN);
  r.OptInt("CASHFLOW_KIKAN1", a.CASHFLOW_KIKAN1);
  r.OptInt("CASHFLOW_KIKAN2", a.CASHFLOW_KIKAN2);
  a.CASHFLOWSW = r.Int("CASHFLOWSW");
  a.SDAI_HASUU1 = r.Int("SDAI_HASUU1");
  a.SDAI_HASUU2 = r.Int("SDAI_HASUU2");
  a.SDAI_HASUU3 = r.Has("SDAI_HASUU3") ? r.Int("SDAI_HASUU3") : 0;
  a.CONVERT = r.Int("CONVERT");
  a.SHOUHYOU = r.Int("SHOUHYOU");
  a.SITEN = r.Int("SITEN");
  a.BUMON = r.Int("BUMON");
  a.DATALOCK = r.Int("DATALOCK");
  a.GENKA_USE = r.Int("GENKA_USE");
  a.GENKA_HWORD1 = r.Str("GENKA_HWORD1");
  a.GENKA_HWORD2 = r.Str("GENKA_HWORD2");
  a.GENKA_HWORD3 = r.Str("GENKA_HWORD3");
  a.GENKA_HWORD4 = r.Str("GENKA_HWORD4");
  a.GENKA_HWORD5 = r.Str("GENKA_HWORD5");
  if (r.Has("GENKA_HWORD6")) a.GENKA_HWORD6 = r.Str("GENKA_HWORD6");
  a.PASWORD = r.Str("PASWORD");
  a.WEB_HOLDER = r.Has("WEB_HOLDER") ? r.Str("WEB_HOLDER") : std::string();
  a.FUMEI_KCODE = r.Str("FUMEI_KCODE");
  if (r.Has("CLOUD_LINE")) {
    a.CLOUD_LINE = r.Int("CLOUD_LINE");
    a.CLOUD_TIME = r.Has("CLOUD_TIME") ? r.q.FieldByName("CLOUD_TIME").AsDateTime() : TDateTime{};
  } else {
    a.CLOUD_LINE = 0;
    a.CLOUD_TIME = TDateTime{};
  }
  a.READ_ONLY = r.Has("READ_ONLY") ? r.Int("READ_ONLY") : 0;
  // All three slots start at TAXDEFUH. Slots 1 and 2 are then replaced when KURIKOSI1 or KURIKOSI2
  // exist, but slot 0 always keeps TAXDEFUH.
  a.KurikosiTax[0] = a.KurikosiTax[1] = a.KurikosiTax[2] = a.TAXDEFUH;
  r.OptInt("KURIKOSI1", a.KurikosiTax[1]);
  r.OptInt("KURIKOSI2", a.KurikosiTax[2]);
}

// The query is closed before and after, so the caller can give the same query object new SQL
// straight afterwards.
bool TableExists(fb::TIBQuery& q, const char* table) {
  q.Close();
  q.SQL = {"SELECT COUNT(*) AS RECCNT FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:NAME"};
  q.ParamByName("NAME").SetString(table);
  q.Open();
  const bool exists = !q.Eof() && q.FieldByName("RECCNT").AsInteger() > 0;
  q.Close();
  return exists;
}

// An unknown name gives empty codes, because SetSystemCode returns an empty pair when no row
// matches.
void SetCode(const std::string& name, TSystemKamoku& out) {
  auto [k, u] = SetSystemCode(name);
  out.KCODE = std::move(k);
  out.USERCODE = std::move(u);
}

// An empty date stays empty. Otherwise the result is one day earlier, so a period starting on day
// n ends the previous period on day n - 1.
TDate DayBefore(TDate d) { return d.IsEmpty() ? TDate{} : TDate{d.days - 1}; }

}  // namespace

// ---------------------------------------------------------------------------
std::string DataTypeName(int dataType) {
  switch (dataType) {
    case 1: return "法人";
    case 2: return "個人";
    case 3: return "医療法人";
  }
  // Only types 1 to 3 are accepted. Any other value throws with the value appended, for example
  // "(DataType=4)".
  throw std::runtime_error(std::string(kDataTypeError) + Format1("(DataType=%d)", dataType));
}

std::string CodeTypeName(int dataType, int codeType, bool withDataType) {
  // The type name and the code-type name are joined with a full-width slash, and the slash is
  // dropped when the code-type name is empty. Type 1 with code 1 gives the type name alone.
  if (withDataType) {
    const std::string name = CodeTypeName(dataType, codeType, false);
    return DataTypeName(dataType) + (name.empty() ? std::string() : "／" + name);
  }
  // Types 1 and 3 accept only code type 1, which has an empty name. Type 2 accepts codes 1 to 4,
  // and every other combination throws.
  switch (dataType) {
    case 1:
      if (codeType == 1) return "";
      throw std::runtime_error(std::string(kDataTypeError) + Format1("(CodeType=%d)", codeType));
    case 2:
      switch (codeType) {
        case 1: return "一般";
        case 2: return "不動産";
        case 3: return "クリニック";
        case 4: return "農業";
      }
      throw std::runtime_error(std::string(kCodeTypeError) + Format1("(CodeType=%d)", codeType));
    case 3:
      if (codeType == 1) return "";
      throw std::runtime_error(std::string(kCodeTypeError) + Format1("(CodeType=%d)", codeType));
  }
  throw std::runtime_error(std::string(kDataTypeError) + Format1("(DataType=%d)", dataType));
}

std::string fnGetAccTotalName(const std::string& group, const std::string& column) {
  // Column names come only from this fixed list.
  static const char* const kColumns[] = {"PLUSNAME", "MINUSNAME"};
  // The column match is case-insensitive, and only the fixed names are put into the SQL text,
  // while the group is passed as a parameter.
  const char* col = nullptr;
  for (const char* c : kColumns)
    if (UpperAscii(column) == c) col = c;
  if (!col) throw std::invalid_argument("ACCTOTALNAME: unknown column " + column);
  auto q = CreateQuery("ACCDAT");
  if (!q) throw std::runtime_error("クエリーの作成に失敗しました。");
  TTransactionScope tx(*q->Transaction);
  q->SQL = {std::string("SELECT ") + col + " FROM ACCTOTALNAME", "WHERE KGROUP=:KGROUP"};
  q->ParamByName("KGROUP").SetString(group);
  q->Open();
  std::string name;
  // If several rows match, the last one read wins. If none match, the name is empty.
  for (; !q->Eof(); q->Next()) name = q->FieldByName(col).AsString();
  q->Close();
  tx.Commit();
  return name;
}

std::pair<std::string, std::string> SetSystemCode(const std::string& name) {
  auto q = CreateQuery("ACCDAT");
  if (!q) throw std::runtime_error("クエリーの作成に失敗しました。");
  TTransactionScope tx(*q->Transaction);
  q->SQL = {"SELECT A.KCODE,K.USERCODE FROM ACCDEF2 A", "INNER JOIN KAMOKUMST K ON (A.KCODE=K.KCODE)",
            "WHERE A.KNAME=:NAME"};
  q->ParamByName("NAME").SetString(name);
  q->Open();
  std::pair<std::string, std::string> result;
  // Only the first matching row is used, and no match returns two empty strings.
  if (!q->Eof()) result = {q->FieldByName("KCODE").AsString(), q->FieldByName("USERCODE").AsString()};
  q->Close();
  tx.Commit();
  return result;
}

// ---------------------------------------------------------------------------
bool fnGetAccInfo() {
  // started records whether this function opened the transaction. commitStarted commits only in
  // that case, so a transaction that was already open is left running.
  TAccInfo& a = AccInfo();
  auto q = CreateQuery("ACCDAT");
  if (!q) return false;
  fb::TIBTransaction& tr = *q->Transaction;
  bool started = false;
  auto commitStarted = [&] {
    if (started && tr.InTransaction()) tr.Commit();
    started = false;
  };
  try {
    // 1-3: the basic settings row.
    if (!tr.InTransaction()) {
      tr.StartTransaction();
      started = true;
    }
    q->SQL = {"SELECT * FROM ACCDEF1"};
    q->Open();
    // An empty ACCDEF1 table sends control to the catch block, which reports the error and returns
    // false.
    if (q->Eof()) throw std::runtime_error("基本設定(ACCDEF1)のレコードが見つかりませんでした。");
    CopyAccDef1(TRow{*q}, a);
    q->Close();

    // 4: total names, medical flag, slots and month counts.
    static const char* const kTotalGroups[6] = {"5880", "5580", "5680", "5780", "5790", "5688"};
    for (int i = 0; i < 6; ++i) a.TotalNames[i] = fnGetAccTotalName(kTotalGroups[i], "PLUSNAME");
    // The medical flag decides which retained-earnings account name step 7 looks up and which
    // extra account group it resolves.
    a.MedicalFlag = a.DATATYPE == 3 && a.CODETYPE == 1;
    a.StartSlot = MonthToSlot(a.KAISINO);
    a.EndSlot = PeriodSlot(a.SIME, 0, a.KIMATU, a.KIMATU, a.KISHU);
    a.MonthsToKaisi = ClosingMonthDiff(a.SIME, a.KAISI, a.KISHU);
    a.MonthsToKimatu = ClosingMonthDiff(a.SIME, a.KIMATU, a.KISHU);

    // 5: departments in use.
    a.BumonCount = 0;
    if (a.BUMON != 0) {
      q->SQL = {"SELECT COUNT(BCODE) AS RECCNT FROM BUMONMST", "WHERE BCODE<>''"};
      q->Open();
      a.BumonCount = q->Eof() ? 0 : static_cast<int>(q->FieldByName("RECCNT").AsInteger());
      q->Close();
    }

    // 6: the newest data version.
    q->SQL = {"SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION", "ORDER BY MAJOR DESC,MINOR1 DESC,MINOR2 DESC"};
    q->Open();
    // The fields are cleared first, so an empty ACCVERSION table gives 0.0.0. Otherwise the
    // descending sort puts the highest version first.
    a.VerMajor = a.VerMinor1 = a.VerMinor2 = 0;
    if (!q->Eof()) {
      a.VerMajor = static_cast<int>(q->FieldByName("MAJOR").AsInteger());
      a.VerMinor1 = static_cast<int>(q->FieldByName("MINOR1").AsInteger());
      a.VerMinor2 = static_cast<int>(q->FieldByName("MINOR2").AsInteger());
    }
    q->Close();
    // The first transaction is committed here, before the look-ups in step 7, which open their own
    // scopes.
    commitStarted();

    // 7: system accounts, the unknown account's user code, communication, the years.
    SetCode("現金", a.Genkin);
    SetCode("仮払消費税", a.KaribaraiSyohizei);
    SetCode("仮受消費税", a.KariukeSyohizei);
    SetCode(a.MedicalFlag ? "前期繰越利益" : "繰越利益剰余金", a.KurikosiRieki);
    SetCode("諸口", a.Shokuchi);
    // Types 1 and 2 each resolve their own extra accounts, and the third group is reached only
    // with the medical flag.
    if (a.DATATYPE == 1) {
      SetCode("受取手形", a.UketoriTegata);
      SetCode("割引手形", a.WaribikiTegata);
      SetCode("裏書手形", a.UragakiTegata);
    } else if (a.DATATYPE == 2) {
      SetCode("事業主貸", a.JigyonushiKasi);
      SetCode("事業主借", a.JigyonushiKari);
      SetCode("元入金", a.Motoirekin);
    } else if (a.MedicalFlag) {
      SetCode("給料", a.Kyuryo);
      SetCode("賞与", a.Shoyo);
      SetCode("賞与引当金繰入額", a.ShoyoHikiate);
      SetCode("退職給付費用", a.TaisyokuKyufu);
    }
    {
      TTransactionScope tx(tr);
      a.FumeiUserCode.clear();
      q->SQL = {"SELECT USERCODE FROM KAMOKUMST WHERE KCODE=:KCODE"};
      q->ParamByName("KCODE").SetString(a.FUMEI_KCODE);
      q->Open();
      if (!q->Eof()) a.FumeiUserCode = q->FieldByName("USERCODE").AsString();
      q->Close();
      // When the table or its REC=1 row is missing, the holder and password keep their earlier
      // values.
      if (TableExists(*q, "TUSIN_ID")) {
        q->SQL = {"SELECT HOLDER,PASSWORD FROM TUSIN_ID WHERE REC=1"};
        q->Open();
        if (!q->Eof()) {
          a.TusinHolder = q->FieldByName("HOLDER").AsString();
          a.TusinPassword = q->FieldByName("PASSWORD").AsString();
        }
        q->Close();
      }
      tx.Commit();
    }
    a.CurKishu = a.KISHU;
    a.CurKimatu = a.KIMATU;
    a.CurKaisi = a.KAISI;
    // A stored earlier start wins, and otherwise the start is twelve months before. Each previous
    // end is the day before the following period's start.
    a.PrevKishu = !a.zKISHU.IsEmpty() ? a.zKISHU : AddMonthsClamped(-12, a.KISHU);
    a.PrevKimatu = DayBefore(a.KISHU);
    a.PrevPrevKishu = !a.zzKISHU.IsEmpty() ? a.zzKISHU : AddMonthsClamped(-12, a.PrevKishu);
    a.PrevPrevKimatu = DayBefore(a.PrevKishu);

    // 8: settings-store values (a missing row is created with its default).
    const std::string kihon = "基本設定";
    // A missing entry is created with the given default. Only the merged-data kind is guarded by
    // its own catch, falling back to 0; any other failure here aborts the load.
    a.KakoMeisaiTorikomi = GetAccReg(kihon, "過去明細取り込み", "整数", "0").AsInt();
    try {
      a.GassanDataKubun = GetAccReg(kihon, "合算データ区分", "整数", "0").AsInt();
    } catch (const std::exception&) {
      a.GassanDataKubun = 0;
    }
    a.GassanDataSu = GetAccReg(kihon, "合算データ数", "整数", "0").AsInt();
    // These reads only make sure the entries exist, and their values are discarded. IkkatuZeinuki
    // is always 0.
    GetAccReg(kihon, "一括税抜処理", "整数", "0");
    a.IkkatuZeinuki = 0;
    a.KamokuCodeKeta = GetAccReg(kihon, "科目コード桁数", "整数", "0").AsInt();
    a.HojoCodeKeta = GetAccReg(kihon, "補助コード桁数", "整数", "0").AsInt();
    a.BumonCodeKeta = GetAccReg(kihon, "部門コード桁数", "整数", "0").AsInt();
    a.InsatuKikanKubun = GetAccReg(kihon, "印刷用期間使用区分", "整数", "0").AsInt();
    a.InsatuKikanKishu = GetAccReg(kihon, "印刷用期間（期首）", "日付", "0").AsDate();
    a.InsatuKikanKimatu = GetAccReg(kihon, "印刷用期間（期末）", "日付", "0").AsDate();
    a.KobetuGenkaKubun = GetAccReg(kihon, "個別原価使用区分", "整数", "0").AsInt();
    a.KobetuGenkaName = GetAccReg(kihon, "個別原価別名", "文字", "個別原価").AsString();
    a.KobetuGenkaCodeKeta = GetAccReg(kihon, "個別原価コード桁数", "整数", "0").AsInt();
    a.SharpUse = GetAccReg(kihon, "＃USE", "整数", "0").AsInt();
    a.CloudKubun = GetAccReg("通信設定", "クラウド区分", "整数", "0").AsInt();
    GetAccReg("減価償却設定", "250%定率法で償却する経過措置", "整数", "0");
    GetAccReg("減価償却設定", "200%定率法で償却する経過措置", "整数", "0");
    a.OfficeMode = AppSettings().officeModeFlag ? 1 : 0;
    // A SITEN of 0 turns office mode on, whatever the application setting says.
    if (a.SITEN == 0) a.OfficeMode = 1;

    // 9: the data password; from version 7 the encoded V2 value replaces it.
    a.DataPassword = TrimZen(GetAccReg(kihon, "データパスワード", "文字").AsString());
    // From data version 7 the decoded V2 entry replaces the plain value, even when the V2 entry is
    // empty.
    if (a.VerMajor >= 7) {
      const std::string v2 = TrimZen(GetAccReg(kihon, "データパスワードV2", "文字").AsString());
      a.DataPassword = EasyDecode(v2, 8);
    }

    // 10: tax rates in use.
    a.UseTaxRate3 = GetAccReg(kihon, "使用税率3%", "論理", "FALSE").AsBool();
    a.UseTaxRate5 = GetAccReg(kihon, "使用税率5%", "論理", "FALSE").AsBool();
    a.UseTaxRate8 = GetAccReg(kihon, "使用税率8%", "論理", "TRUE").AsBool();
    // The 10% rate and the reduced 8% rate are always on. Only 3%, 5% and the standard 8% come
    // from the store.
    a.UseTaxRate10 = true;
    a.UseTaxRate8Keigen = true;
    return true;
  } catch (const std::exception& e) {
    // Recovery first tries to close the query and commit what this function started. If that
    // throws, it rolls back, and a failing rollback is swallowed so that the original error is
    // still reported.
    try {
      q->Close();
      commitStarted();
    } catch (...) {
      if (started && tr.InTransaction()) {
        try {
          tr.Rollback();
        } catch (...) {
        }
      }
    }
    ReportOperationError(e, "TDM.fnGetAccInfo", "基本情報の取得に失敗しました。\r");
  }
  return false;
}

// Returns "0.0.0" when no query can be made, when there is no REC=1 row, or after a reported
// failure. It reads the row numbered 1, not the highest version.
std::string fnGetDataBaseVer() {
  std::string version = "0.0.0";
  auto q = CreateQuery("ACCDAT");
  if (!q) return version;
  // Holding the scope in an optional lets the catch block roll back only when the scope was
  // actually constructed.
  std::optional<TTransactionScope> tx;
  try {
    tx.emplace(*q->Transaction);
    q->SQL = {"SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1"};
    q->Open();
    if (!q->Eof()) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%d.%d.%d", static_cast<int>(q->FieldByName("MAJOR").AsInteger()),
                    static_cast<int>(q->FieldByName("MINOR1").AsInteger()),
                    static_cast<int>(q->FieldByName("MINOR2").AsInteger()));
      version = buf;
    }
    q->Close();
    tx->Commit();
  } catch (const std::exception& e) {
    if (tx) tx->Rollback();
    ReportOperationError(e, "TDM.fnGetDataBaseVer", "データベースのバージョンの取得に失敗しました。");
    version = "0.0.0";
  }
  return version;
}

// Stores the newest row of VERSION in AppSettings, or zeros when the table is empty. Any failure
// throws to the caller.
void fnGetSystemVer() {
  auto& s = AppSettings();
  auto q = CreateQuery("ACCDEF");
  if (!q) throw std::runtime_error("クエリーの作成に失敗しました。");
  TTransactionScope tx(*q->Transaction);
  q->SQL = {"SELECT MAJOR,MINOR1,MINOR2 FROM VERSION", "ORDER BY MAJOR DESC,MINOR1 DESC,MINOR2 DESC"};
  q->Open();
  s.sysVerMajor = s.sysVerMinor1 = s.sysVerMinor2 = 0;
  if (!q->Eof()) {
    s.sysVerMajor = static_cast<int>(q->FieldByName("MAJOR").AsInteger());
    s.sysVerMinor1 = static_cast<int>(q->FieldByName("MINOR1").AsInteger());
    s.sysVerMinor2 = static_cast<int>(q->FieldByName("MINOR2").AsInteger());
  }
  q->Close();
  tx.Commit();
}

bool IsAdminOperator() {
  const auto& s = AppSettings();
  // Any one of the three settings is enough to count as an admin.
  return s.permissionsNotChecked == 1 || s.adminMark || s.jobLevel == 9;
}

bool fnGetExistsOpeDefSisetu() {
  // Admins skip the look-up and are treated as having an assignment.
  if (IsAdminOperator()) return true;
  auto q = CreateQuery("ACCDAT");
  if (!q) throw std::runtime_error("クエリーの作成に失敗しました。");
  TTransactionScope tx(*q->Transaction);
  q->SQL = {"SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD", "INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE)",
            "WHERE OD.OPCODE=:OPCODE"};
  q->ParamByName("OPCODE").SetInteger(AppSettings().operatorId);
  q->Open();
  int rows = 0;
  // Only rows whose operator also has an OPLICENSE row are counted, because the inner join drops
  // the rest.
  for (; !q->Eof(); q->Next()) ++rows;
  q->Close();
  tx.Commit();
  return rows > 0;
}

std::string GetOpeDefSisetu() {
  auto q = CreateQuery("ACCDAT");
  if (!q) throw std::runtime_error("クエリーの作成に失敗しました。");
  TTransactionScope tx(*q->Transaction);
  q->SQL = {"SELECT SCODE FROM OPDEFSISETU", "WHERE OPCODE=:OPCODE", "ORDER BY SCODE"};
  q->ParamByName("OPCODE").SetInteger(AppSettings().operatorId);
  q->Open();
  // Returns the first SCODE in sort order, or an empty string when the operator has no rows.
  std::string code = q->Eof() ? std::string() : q->FieldByName("SCODE").AsString();
  q->Close();
  tx.Commit();
  return code;
}

// In connect mode 0 the path is split on either kind of slash. The two segments after the first
// DATA or CB_DATA segment are read as numbers, so "C:\Acc\Data\12\3" gives {12, 3}. A segment with
// a non-digit, or one longer than 9 digits, reads as 0, and that length limit keeps stoi from
// overflowing. Other modes look the folder up in DATALIST and return its REC with 0.
std::pair<int, int> fnGetDataListRec(const std::string& folder) {
  const std::string compact = RemoveSpaces(folder);
  if (compact.empty()) return {0, 0};
  const auto& s = AppSettings();
  if (s.connectMode == 0) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : compact) {
      if (c == '\\' || c == '/') {
        parts.push_back(part);
        part.clear();
      } else {
        part.push_back(c);
      }
    }
    // The last segment is added after the loop, so a trailing slash adds an empty segment, which
    // reads as 0.
    parts.push_back(part);
    auto number = [](const std::string& t) {
      if (t.empty() || t.size() > 9) return 0;
      for (char c : t)
        if (c < '0' || c > '9') return 0;
      return std::stoi(t);
    };
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string u = UpperAscii(parts[i]);
      if (u == "DATA" || u == "CB_DATA") {
        const int rec = i + 1 < parts.size() ? number(parts[i + 1]) : 0;
        const int row = i + 2 < parts.size() ? number(parts[i + 2]) : 0;
        return {rec, row};
      }
    }
    return {0, 0};
  }
  int rec = 0;
  try {
    auto q = CreateQuery("ACCDEF");
    if (!q) return {0, 0};
    TTransactionScope tx(*q->Transaction);
    q->SQL = {"SELECT REC FROM DATALIST", "WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)"};
    q->ParamByName("GROUPID").SetInteger(s.groupId);
    // The look-up uses the original folder in upper case, not the space-stripped form. If several
    // rows match, the last one read wins.
    q->ParamByName("PASNAME").SetString(UpperAscii(folder));
    q->Open();
    for (; !q->Eof(); q->Next()) rec = static_cast<int>(q->FieldByName("REC").AsInteger());
    q->Close();
    tx.Commit();
  } catch (...) {
    // The list entry is a convenience for the caller; a failed look-up answers "none".
  }
  return {rec, 0};
}

// The argument is ignored, and the answer depends only on editionFlag.
bool CanShareData(bool /*forSending*/) { return !AppSettings().editionFlag; }

}  // namespace zel
