#pragma once
// The data-set settings record: what fnGetAccInfo reads from the connected user database
// (ACCDEF1, ACCVERSION, the system accounts and the settings store) for every later step.
// Fields that are ACCDEF1 columns carry the column's name; derived values are CamelCase.
//
// The data module's data-set operations (fnGetAccInfo and its helpers) are free functions
// here rather than TDM members: they work on the module reached through DM(), and keeping
// them out of data_module.{h,cpp} lets that unit stay the owner of connections only.
#include <cstdint>
#include <string>
#include <utility>

#include "database/amount.h"
#include "database/tdate.h"

namespace zel {

// One system account: account code (ACCDEF2 KCODE) and its user code (KAMOKUMST USERCODE).
struct TSystemKamoku {
  std::string KCODE;
  std::string USERCODE;
};

struct TAccInfo {
  int GROUPID = 0;
  std::string ENTTEXT;           // display name of the data set
  std::string SERIAL;
  int TANTOU = 0;                // person in charge
  int GYOUSHU = 0;               // industry
  int DATATYPE = 0;              // 1 corporation, 2 individual, 3 medical corporation
  std::string DataTypeName;
  int CODETYPE = 0;
  std::string CodeTypeName;
  int BumonCount = 0;            // departments in use (BUMON not 0)

  std::string SCODE1, SCODE2, SKANA, SHOUGOU, POST, ADD1, ADD2, TEL;
  std::string AO_ADD1, AO_ADD2, AO_KANA, AO_SIMEI, AO_GYOUSHU, AO_YAGO, AO_KANYU, AO_TEL,
      AO_SHOKUGYO1, AO_SHOKUGYO2, MAIL;

  TDate zzKISHU, zKISHU;         // start of the second-previous / previous year (0 = not set)
  int NENDO = 0;                 // fiscal year number
  TDate KISHU;                   // first day of the fiscal year
  TDate KIMATU;                  // last day of the fiscal year
  TDate KAISI;                   // first day kept in the data set
  int SIME = 0;                  // closing day 1..28, 99 = month end
  int KAISINO = 0;               // month number 1..12 within the year
  int StartSlot = 0;             // MonthToSlot(KAISINO), 0-based
  int EndSlot = 0;               // PeriodSlot(SIME,false,KIMATU,KIMATU,KISHU), 1-based
  int MonthsToKaisi = 0;         // ClosingMonthDiff(SIME, KAISI, KISHU)
  int MonthsToKimatu = 0;        // ClosingMonthDiff(SIME, KIMATU, KISHU); 11 for 12 months

  int GENGOU_FLG = 0, GENGOU_HOSEI = 0;
  std::string GENGOU_NAME, YAKUMEI1, YAKUMEI2, YAKUMEI3;
  Amount OLD_TAX_RATE1, OLD_TAX_RATE2, OLD_TAX_RATE3, OLD_TAX_RATE4, OLD_TAX_RATE5;
  Amount NEW_TAX_RATE1, NEW_TAX_RATE2, NEW_TAX_RATE3, NEW_TAX_RATE4, NEW_TAX_RATE5;
  TDate CHG_DAYS1, CHG_DAYS2, CHG_DAYS3, CHG_DAYS4, CHG_DAYS5, KANSA_FIXDATE, KANSA_DATE;
  int CALCU = 0, TAXU_HASUU = 0, TAXH_HASUU = 0, TAXDEFUH = 0, TAXKANNI = 0, TAXJIGYOU = 0,
      GENKAPRINT = 0, KANSA_LOCK = 0, TEGATADICSW = 0;
  int KESSAN_KIKAN = 0, CASHFLOW_KIKAN1 = 0, CASHFLOW_KIKAN2 = 0;  // optional columns
  int CASHFLOWSW = 0;
  int SDAI_HASUU1 = 0;           // depreciation rounding: 0 truncate, 1 half away, 2 up
  int SDAI_HASUU2 = 0;
  int SDAI_HASUU3 = 0;           // optional column, else 0
  int CONVERT = 0, SHOUHYOU = 0;
  int SITEN = 0;                 // non-zero: offices are kept
  int BUMON = 0;                 // non-zero: departments are kept
  int DATALOCK = 0;
  int GENKA_USE = 0;
  std::string GENKA_HWORD1, GENKA_HWORD2, GENKA_HWORD3, GENKA_HWORD4, GENKA_HWORD5,
      GENKA_HWORD6;              // GENKA_HWORD6 optional

  // PLUSNAME of ACCTOTALNAME for KGROUP 5880, 5580, 5680, 5780, 5790, 5688.
  std::string TotalNames[6];

  std::string PASWORD;
  std::string WEB_HOLDER;        // optional column, else empty
  std::string TusinHolder;       // TUSIN_ID REC 1 (when the table exists)
  std::string TusinPassword;

  // System accounts (SetSystemCode). KurikosiRieki holds "前期繰越利益" for medical data.
  TSystemKamoku Genkin;              // 現金
  TSystemKamoku KaribaraiSyohizei;   // 仮払消費税
  TSystemKamoku KariukeSyohizei;     // 仮受消費税
  TSystemKamoku KurikosiRieki;       // 繰越利益剰余金 / 前期繰越利益
  TSystemKamoku Shokuchi;            // 諸口
  TSystemKamoku UketoriTegata;       // 受取手形 (DATATYPE 1)
  TSystemKamoku WaribikiTegata;      // 割引手形 (DATATYPE 1)
  TSystemKamoku UragakiTegata;       // 裏書手形 (DATATYPE 1)
  TSystemKamoku JigyonushiKasi;      // 事業主貸 (DATATYPE 2)
  TSystemKamoku JigyonushiKari;      // 事業主借 (DATATYPE 2)
  TSystemKamoku Motoirekin;          // 元入金 (DATATYPE 2)
  TSystemKamoku Kyuryo;              // 給料 (medical)
  TSystemKamoku Shoyo;               // 賞与 (medical)
  TSystemKamoku ShoyoHikiate;        // 賞与引当金繰入額 (medical)
  TSystemKamoku TaisyokuKyufu;       // 退職給付費用 (medical)

  std::string FUMEI_KCODE;
  std::string FumeiUserCode;

  bool MedicalFlag = false;          // DATATYPE 3 and CODETYPE 1

  // Current, previous and second-previous fiscal years.
  TDate CurKishu, CurKimatu, CurKaisi;
  TDate PrevKishu, PrevKimatu;
  TDate PrevPrevKishu, PrevPrevKimatu;

  // Settings-store values (group "基本設定" unless noted).
  int KakoMeisaiTorikomi = 0;        // 過去明細取り込み
  int GassanDataKubun = 0;           // 合算データ区分 (0 when the read fails)
  int GassanDataSu = 0;              // 合算データ数
  int IkkatuZeinuki = 0;             // 一括税抜処理 (always kept 0)
  int KamokuCodeKeta = 0;            // 科目コード桁数
  int HojoCodeKeta = 0;              // 補助コード桁数
  int BumonCodeKeta = 0;             // 部門コード桁数
  int InsatuKikanKubun = 0;          // 印刷用期間使用区分
  TDate InsatuKikanKishu;            // 印刷用期間（期首）
  TDate InsatuKikanKimatu;           // 印刷用期間（期末）
  int KobetuGenkaKubun = 0;          // 個別原価使用区分
  std::string KobetuGenkaName;       // 個別原価別名
  int KobetuGenkaCodeKeta = 0;       // 個別原価コード桁数
  int SharpUse = 0;                  // ＃USE
  int CloudKubun = 0;                // "通信設定" / クラウド区分
  int OfficeMode = 0;                // operator preference bit 4; 1 when SITEN is 0

  std::string DataPassword;          // データパスワード(V2), trimmed / decoded

  // Tax rates in use.
  bool UseTaxRate3 = false;          // 使用税率3%
  bool UseTaxRate5 = false;          // 使用税率5%
  bool UseTaxRate8 = true;           // 使用税率8%
  bool UseTaxRate10 = true;          // always true
  bool UseTaxRate8Keigen = true;     // always true

  int CLOUD_LINE = 0;                // optional column, else 0
  TDateTime CLOUD_TIME;
  int READ_ONLY = 0;                 // optional column, else 0

  // Carry-over tax settings: each starts as TAXDEFUH; [1],[2] from KURIKOSI1/2 when present.
  int KurikosiTax[3] = {0, 0, 0};

  // Newest ACCVERSION row, 0 when none.
  int VerMajor = 0, VerMinor1 = 0, VerMinor2 = 0;
};

// The one application-wide record.
TAccInfo& AccInfo();

// ---- Data-set operations of the data module (work on DM()) ----

// Fills AccInfo() from the connected user database. Reports failures; false on failure.
bool fnGetAccInfo();

// Names of data and code types; throw std::runtime_error with the failure text otherwise.
std::string DataTypeName(int dataType);
std::string CodeTypeName(int dataType, int codeType, bool withDataType = false);

// "%d.%d.%d" of ACCVERSION REC 1; "0.0.0" on failure or when there is none.
std::string fnGetDataBaseVer();

// Newest VERSION row of the system database into AppSettings().sysVer* (0 when none).
// Database errors pass on to the caller (fnGetSysDef reports them).
void fnGetSystemVer();

// May the logged-on operator use the connected data set (errors pass on).
bool fnGetExistsOpeDefSisetu();
bool IsAdminOperator();
// The operator's default office (first SCODE of OPDEFSISETU); "" when none.
std::string GetOpeDefSisetu();

// The column of ACCTOTALNAME for KGROUP = group; the last row wins; "" when none.
// column must be one of the table's name columns (PLUSNAME, MINUSNAME).
std::string fnGetAccTotalName(const std::string& group, const std::string& column);

// (account code, user code) of a system account name; ("","") when not found.
std::pair<std::string, std::string> SetSystemCode(const std::string& name);

// (record number, row number) of a data folder in the data list.
std::pair<int, int> fnGetDataListRec(const std::string& folder);

// False when the edition flag of the application information file is set.
bool CanShareData(bool forSending);

}  // namespace zel
