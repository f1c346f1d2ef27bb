/*
 * Builds six depreciation schedules from asset records and writes them into an XML document.
 * MakeData starts a user-database transaction when none is open, then runs the six Make steps in a
 * fixed order. Each step prepares its schedule's field codes and row store, opens the shared query
 * for one method code through TOpenQuery, and lets ReadSchedule turn every record into a row with
 * that step's row maker. Any step that produces rows sets Status to 1. On an exception all rows
 * are released, an error box is shown and 16 is returned; otherwise WriteData emits the rows,
 * releasing each schedule as it goes.
 */
#include "schedules/hj19.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "database/acc_info.h"
#include "database/data_module.h"
#include "database/fb/fb.h"
#include "platform/message_seam.h"

namespace zel {

namespace {

struct TScheduleIds {
  const char* formCode;
  const char* block;
  const char* secondPart;  // "" when the schedule has none
};

// Indexed by schedule number minus one; the order must agree with ScheduleOf and with the numbers
// the Make steps pass to PrepareSchedule.
constexpr TScheduleIds kIds[6] = {
    {"HJK160119", "TEIGAKU_MEISAI_19", "TEIGAKU_OTHER_19"},
    {"HJK160219", "TEIRITU_MEISAI_19", "TEIRITU_OTHER_19"},
    {"HJK160419", "LEASE_MEISAI", "LEASE_OTHER"},
    {"HJK160619", "KINTOUSHOUKYAKU_MEISAI", "ICHIJISHOUKYAKU_MEISAI"},
    {"HJK160719", "SHOUGAKU_MEISAI", ""},
    {"HJK160819", "IKKATU_MEISAI", "IKKATU_TOUKI"},
};

// The data module's shared user-database query and its transaction.
fb::TIBQuery& UserQuery() { return DM().IBQACC1; }
fb::TIBTransaction& UserTransaction() { return DM().IBTransactionDAT; }

TScheduleContext ContextFromAccInfo() {
  const TAccInfo& acc = AccInfo();
  TScheduleContext c;
  c.KISHU = acc.KISHU;
  c.KIMATU = acc.KIMATU;
  // Months from the data start to the year end, counted inclusively: MonthsToKaisi 3 and
  // MonthsToKimatu 11 give MonthCount 9.
  c.MonthCount = acc.MonthsToKimatu - acc.MonthsToKaisi + 1;
  // The lump-sum limit follows the length of the business year itself, not where the
  // data set's own records begin (KAISI), so a mid-year data start keeps its full year.
  c.FiscalMonths = std::clamp(acc.MonthsToKimatu + 1, 1, 12);
  c.SDAI_HASUU1 = acc.SDAI_HASUU1;
  return c;
}

// Opens the shared query with a step's SQL and closes it again on every path, so the
// query is left closed after each step.
class TOpenQuery {
 public:
  TOpenQuery(fb::TIBQuery& q, std::vector<std::string> sql) : q_(q) {
    // Any query still open is closed first, so the new SQL starts from a closed query.
    if (q_.Active()) q_.Close();
    q_.SQL = std::move(sql);
  }
  ~TOpenQuery() {
    try {
      // A destructor must not throw, least of all while another exception is unwinding the stack.
      if (q_.Active()) q_.Close();
    } catch (...) {
      // The step's own error (if any) is the one to report.
    }
  }
  fb::TIBQuery& operator*() { return q_; }
  fb::TIBQuery* operator->() { return &q_; }

 private:
  fb::TIBQuery& q_;
};

std::vector<std::string> MethodQuery(int method) {
  // The method code is spliced in as a number, so no parameter is needed. The KANRI, REC order
  // becomes the row order of the schedule.
  return {"SELECT KS.*,K.KNAME FROM KS_SISAN KS", "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)",
          "WHERE KS.GSHOUHOU=" + std::to_string(method), "ORDER BY KS.KANRI,KS.REC"};
}

// Column groups a step reads; a step looks up only the columns it uses.
enum : unsigned {
  kNames = 1u << 0,      // KNAME, MEISYOU
  kDate = 1u << 1,       // SYUTODATE
  kPeriod = 1u << 2,     // SYOUKIKANSTR, SYOUKIKANEND
  kLife = 1u << 3,       // TAIYOUYY
  kCost = 1u << 4,       // SYUTOKIN
  kBook = 1u << 5,       // MATUMISYOUKIN
  kDepr = 1u << 6,       // SYOUKINKEI
  kOrdinary = 1u << 7,   // FUTUSYOUKIN, WARISYOUKIN
  kBase = 1u << 8,       // KISOKIN
  kRate = 1u << 9,       // SYOURITU
  kRevised = 1u << 10,   // KAITEISYUTOKUKAGAKU, ISINPKAITEISYUTOKUKAGAKU, KAITEISYUTOKUKAGAKU_INPUT
  kOptional = 1u << 11,  // TEIRITU250, TEIRITU200, SYUTOKUKAGAKUCHOSEI when present
  kGuarantee = 1u << 12, // ZANKAHOSYOUGAKU
};

// Reads the record of the current row. The fields are resolved once per open query; a
// column a step needs that the result lacks fails the step (std::out_of_range naming it).
class TSisanReader {
 public:
  TSisanReader(const fb::TIBQuery& q, unsigned groups) {
    // Fields of groups that were not requested stay empty, and Read fills them with zero, empty
    // text or a default date.
    auto need = [&](unsigned g, std::optional<fb::TField>& f, const char* name) {
      if (groups & g) f = q.FieldByName(name);
    };
    auto optional = [&](std::optional<fb::TField>& f, const char* name) {
      // Optional columns are looked up only when the result has them, so a result without them
      // still reads.
      if ((groups & kOptional) && q.FieldExists(name)) f = q.FieldByName(name);
    };
    need(kNames, KNAME, "KNAME");
    need(kNames, MEISYOU, "MEISYOU");
    need(kDate, SYUTODATE, "SYUTODATE");
    need(kPeriod, SYOUKIKANSTR, "SYOUKIKANSTR");
    need(kPeriod, SYOUKIKANEND, "SYOUKIKANEND");
    need(kLife, TAIYOUYY, "TAIYOUYY");
    need(kCost, SYUTOKIN, "SYUTOKIN");
    need(kBook, MATUMISYOUKIN, "MATUMISYOUKIN");
    need(kDepr, SYOUKINKEI, "SYOUKINKEI");
    need(kOrdinary, FUTUSYOUKIN, "FUTUSYOUKIN");
    need(kOrdinary, WARISYOUKIN, "WARISYOUKIN");
    need(kBase, KISOKIN, "KISOKIN");
    need(kRate, SYOURITU, "SYOURITU");
    need(kRevised, KAITEISYUTOKUKAGAKU, "KAITEISYUTOKUKAGAKU");
    need(kRevised, ISINPKAITEISYUTOKUKAGAKU, "ISINPKAITEISYUTOKUKAGAKU");
    need(kRevised, KAITEISYUTOKUKAGAKU_INPUT, "KAITEISYUTOKUKAGAKU_INPUT");
    need(kGuarantee, ZANKAHOSYOUGAKU, "ZANKAHOSYOUGAKU");
    optional(TEIRITU250, "TEIRITU250");
    optional(TEIRITU200, "TEIRITU200");
    optional(SYUTOKUKAGAKUCHOSEI, "SYUTOKUKAGAKUCHOSEI");
  }

  void Read(TSisanRec& r) const {
    r.KNAME = KNAME ? KNAME->AsString() : std::string();
    r.MEISYOU = MEISYOU ? MEISYOU->AsString() : std::string();
    r.SYUTODATE = SYUTODATE ? SYUTODATE->AsDate() : TDate{};
    r.SYOUKIKANSTR = Int(SYOUKIKANSTR);
    r.SYOUKIKANEND = Int(SYOUKIKANEND);
    r.TAIYOUYY = Int(TAIYOUYY);
    r.SYUTOKIN = Amt(SYUTOKIN);
    r.MATUMISYOUKIN = Amt(MATUMISYOUKIN);
    r.SYOUKINKEI = Amt(SYOUKINKEI);
    r.FUTUSYOUKIN = Amt(FUTUSYOUKIN);
    r.WARISYOUKIN = Amt(WARISYOUKIN);
    r.KISOKIN = Amt(KISOKIN);
    r.SYOURITU = Amt(SYOURITU);
    r.KAITEISYUTOKUKAGAKU = Amt(KAITEISYUTOKUKAGAKU);
    r.ISINPKAITEISYUTOKUKAGAKU = Int(ISINPKAITEISYUTOKUKAGAKU);
    r.KAITEISYUTOKUKAGAKU_INPUT = Amt(KAITEISYUTOKUKAGAKU_INPUT);
    r.ZANKAHOSYOUGAKU = Amt(ZANKAHOSYOUGAKU);
    // This reports whether the column exists in the result, not whether the record holds a value.
    r.HasTEIRITU250 = TEIRITU250.has_value();
    r.TEIRITU250 = Int(TEIRITU250);
    r.TEIRITU200 = Int(TEIRITU200);
    r.SYUTOKUKAGAKUCHOSEI = Amt(SYUTOKUKAGAKUCHOSEI);
  }

 private:
  static int64_t Int(const std::optional<fb::TField>& f) { return f ? f->AsInteger() : 0; }
  static Amount Amt(const std::optional<fb::TField>& f) { return f ? f->AsAmount() : Amount{}; }

  std::optional<fb::TField> KNAME, MEISYOU, SYUTODATE, SYOUKIKANSTR, SYOUKIKANEND, TAIYOUYY, SYUTOKIN,
      MATUMISYOUKIN, SYOUKINKEI, FUTUSYOUKIN, WARISYOUKIN, KISOKIN, SYOURITU, KAITEISYUTOKUKAGAKU,
      ISINPKAITEISYUTOKUKAGAKU, KAITEISYUTOKUKAGAKU_INPUT, ZANKAHOSYOUGAKU, TEIRITU250, TEIRITU200,
      SYUTOKUKAGAKUCHOSEI;
};

using TRowMaker = void (*)(const TSisanRec&, const TScheduleContext&, const std::vector<std::string>&,
                           std::vector<std::string>&);

// Runs one step's open query to its end, appending a row per record. `onRecord` sees each
// record after its row was made (the lump-sum totals).
template <class OnRecord>
void ReadSchedule(fb::TIBQuery& q, unsigned groups, TRowMaker make, const TScheduleContext& c,
                  THojinZeiGenka19DataMake::TSchedule& s, OnRecord onRecord) {
  // Fields are resolved once here; each loop pass then only reads values from them.
  const TSisanReader reader(q, groups);
  TSisanRec rec;
  // The same row buffer is handed to every make call and to Append.
  std::vector<std::string> row;
  for (; !q.Eof(); q.Next()) {
    reader.Read(rec);
    make(rec, c, s.Codes, row);
    s.Rows.Append(row);
    // The hook runs after Append, so it only sees records whose row is already stored.
    onRecord(rec);
  }
}

void NoRecordHook(const TSisanRec&) {}

}  // namespace

std::string THojinZeiGenka19DataMake::GetFormCode(int number) const {
  // A number outside 1 to 6 gives an empty code.
  return number >= 1 && number <= 6 ? kIds[number - 1].formCode : "";
}

std::string THojinZeiGenka19DataMake::GetBlockName(int number, int part) const {
  if (number < 1 || number > 6) return "";
  if (part == 0) return kIds[number - 1].block;
  // Part 1 of schedule 5 is the empty string from kIds, and any part other than 0 or 1 is empty
  // too.
  if (part == 1) return kIds[number - 1].secondPart;
  return "";
}

THojinZeiGenka19DataMake::TSchedule& THojinZeiGenka19DataMake::ScheduleOf(int number) {
  switch (number) {
    case 1: return Teigaku;
    case 2: return Teiritu;
    case 3: return Lease;
    case 4: return Kintou;
    case 5: return Shougaku;
    // Any number other than 1 to 5, including 6 and out-of-range values, maps to Ikkatu.
    default: return Ikkatu;
  }
}

namespace {
void PrepareSchedule(THojinZeiGenka19DataMake::TSchedule& s, int number) {
  // Codes are set first, because the row store is sized to one column per code.
  s.Codes = ScheduleFieldCodes(number);
  s.Rows.Reset(s.Codes.size());
}
}  // namespace

void THojinZeiGenka19DataMake::MakeTeigaku() {
  PrepareSchedule(Teigaku, 1);
  TOpenQuery q(UserQuery(), MethodQuery(1));
  q->Open();
  ReadSchedule(*q, kNames | kDate | kPeriod | kLife | kCost | kBook | kDepr | kOrdinary | kBase | kRate,
               MakeTeigakuRow, ContextFromAccInfo(), Teigaku, NoRecordHook);
  // Status only ever moves to 1 here; a step without rows leaves it as MakeData set it.
  if (Teigaku.Rows.RowCount() > 0) Status = 1;
}

void THojinZeiGenka19DataMake::MakeTeiritu() {
  PrepareSchedule(Teiritu, 2);
  TOpenQuery q(UserQuery(), MethodQuery(2));
  q->Open();
  ReadSchedule(*q,
               kNames | kDate | kPeriod | kLife | kCost | kBook | kDepr | kOrdinary | kBase | kRate | kRevised |
                   kOptional,
               MakeTeirituRow, ContextFromAccInfo(), Teiritu, NoRecordHook);
  if (Teiritu.Rows.RowCount() > 0) Status = 1;
}

void THojinZeiGenka19DataMake::MakeKintou() {
  PrepareSchedule(Kintou, 4);
  // Schedule 4 reads method code 3. Schedule numbers and method codes differ, as MakeLease shows
  // with schedule 3 and code 6.
  TOpenQuery q(UserQuery(), MethodQuery(3));
  q->Open();
  ReadSchedule(*q, kNames | kDate | kPeriod | kLife | kDepr | kBase, MakeKintouRow, ContextFromAccInfo(), Kintou,
               NoRecordHook);
  if (Kintou.Rows.RowCount() > 0) Status = 1;
}

void THojinZeiGenka19DataMake::MakeShougaku() {
  PrepareSchedule(Shougaku, 5);
  // Unlike the other steps, this one also filters on acquisition date, keeping records from KISHU
  // through KIMATU inclusive.
  TOpenQuery q(UserQuery(), {"SELECT KS.*,K.KNAME FROM KS_SISAN KS",
                             "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)", "WHERE (KS.GSHOUHOU=5)",
                             "AND (KS.SYUTODATE>=:KIKAN1 AND KS.SYUTODATE<=:KIKAN2)",
                             "ORDER BY KS.KANRI,KS.REC"});
  // The context is built once and serves both the parameters and the row maker.
  const TScheduleContext c = ContextFromAccInfo();
  q->ParamByName("KIKAN1").SetDate(c.KISHU);
  q->ParamByName("KIKAN2").SetDate(c.KIMATU);
  q->Open();
  ReadSchedule(*q, kNames | kDate | kCost, MakeShougakuRow, c, Shougaku, NoRecordHook);
  if (Shougaku.Rows.RowCount() > 0) Status = 1;
}

void THojinZeiGenka19DataMake::MakeIkkatu() {
  PrepareSchedule(Ikkatu, 6);
  // The second-part codes and values are reset before any query runs, so an empty run keeps no
  // values from an earlier run.
  IkkatuToukiCodes = IkkatuToukiFieldCodes();
  IkkatuToukiValues.clear();
  TOpenQuery q(UserQuery(), MethodQuery(4));
  q->Open();
  const TScheduleContext c = ContextFromAccInfo();
  Amount total;  // exact four-decimal sum of the base amounts
  ReadSchedule(*q, kPeriod | kDepr | kBase, MakeIkkatuRow, c, Ikkatu,
               [&](const TSisanRec& r) { total += r.KISOKIN; });
  if (Ikkatu.Rows.RowCount() > 0) {
    // The second-part values are computed only when schedule 6 has rows; otherwise they stay empty
    // and WriteData skips the whole form.
    IkkatuToukiValues = MakeIkkatuTouki(total, c);
    Status = 1;
  }
}

void THojinZeiGenka19DataMake::MakeLease() {
  PrepareSchedule(Lease, 3);
  // Schedule 3 reads method code 6.
  TOpenQuery q(UserQuery(), MethodQuery(6));
  q->Open();
  ReadSchedule(*q, kNames | kDate | kPeriod | kLife | kCost | kOrdinary | kGuarantee, MakeLeaseRow,
               ContextFromAccInfo(), Lease, NoRecordHook);
  if (Lease.Rows.RowCount() > 0) Status = 1;
}

int THojinZeiGenka19DataMake::MakeData(IXmlDoc& doc) {
  // Stays 3 when no step produces rows and nothing fails.
  Status = 3;
  // Set only when this call opened the transaction, so a transaction the caller already had is
  // neither committed nor rolled back here.
  fb::TIBTransaction* started = nullptr;
  auto fail = [&](const std::string& kindLine, const std::string& message) {
    if (started != nullptr) {
      try {
        // The reads are committed even on failure. If that commit throws, a rollback is tried and
        // its own error is swallowed.
        if (started->InTransaction()) started->Commit();
      } catch (const std::exception&) {
        // Only reads happened; a failed commit at this point changes nothing the user can act on.
        try { started->Rollback(); } catch (...) {}
      }
    }
    // Partial rows of every schedule are dropped, so nothing from the failed run stays held.
    for (int n = 1; n <= 6; ++n) ScheduleOf(n).Rows.Release();
    IkkatuToukiValues.clear();
    // The box text is the kind line, then the message, then two "\r" breaks.
    Messages().MessageDlg(kindLine + message + "\r" + "\r", MsgKind::Error, MsgButtons::OK);
    Status = 16;
    return Status;
  };

  try {
    fb::TIBTransaction& tr = UserTransaction();
    if (!tr.InTransaction()) {
      tr.StartTransaction();
      // Recorded only after StartTransaction succeeds, so a failed start is never committed by
      // fail.
      started = &tr;
    }
    // The steps run in this fixed order, and the first exception skips every later step.
    MakeTeigaku();
    MakeTeiritu();
    MakeKintou();
    MakeShougaku();
    MakeIkkatu();
    MakeLease();
    if (started != nullptr) {
      // If Commit throws, started is still set, so fail tries to commit again and then rolls back.
      started->Commit();
      started = nullptr;
    }
  } catch (const fb::EIBError& e) {
    return fail("ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r", e.Message());
  } catch (const std::exception& e) {
    return fail("例外エラー\r", e.what());
  } catch (...) {
    return fail("例外エラー\r", "");
  }

  // Writing runs outside the try, so an error while writing reaches the caller instead of becoming
  // status 16.
  WriteData(doc);
  return Status;
}

void THojinZeiGenka19DataMake::WriteData(IXmlDoc& doc) {
  const XmlNode data = doc.AddNode(0, "DATA");
  std::string value;  // one buffer for every field text
  for (int n = 1; n <= 6; ++n) {
    TSchedule& s = ScheduleOf(n);
    const size_t rows = s.Rows.RowCount();
    // A schedule with no rows gets no form element at all.
    if (rows == 0) continue;
    const XmlNode form = doc.AddNode(data, GetFormCode(n));
    const std::string block = GetBlockName(n, 0);
    for (size_t i = 0; i < rows; ++i) {
      // Each row element carries its 1-based number as "line".
      const XmlNode row = doc.AddNode(form, block, "line", std::to_string(i + 1));
      for (size_t f = 0; f < s.Codes.size(); ++f) {
        value.assign(s.Rows.Field(i, f));
        doc.AddTextNode(row, s.Codes[f], value);
      }
    }
    // Only schedules 3 and 6 write a second block. The second-part names of schedules 1, 2 and 4
    // in kIds are not used here.
    if (n == 3) {
      const XmlNode other = doc.AddNode(form, GetBlockName(3, 1));
      doc.AddTextNode(other, "LEASE_BIKOU_UP", "");
      doc.AddTextNode(other, "LEASE_BIKOU_DW", "");
    }
    if (n == 6) {
      const XmlNode touki = doc.AddNode(form, GetBlockName(6, 1));
      for (size_t f = 0; f < IkkatuToukiCodes.size(); ++f)
        doc.AddTextNode(touki, IkkatuToukiCodes[f], IkkatuToukiValues.at(f));
    }
    // Written rows are not needed again; giving them back keeps the peak low while the
    // writer produces the file.
    s.Rows.Release();
  }
}

}  // namespace zel
