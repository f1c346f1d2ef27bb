#pragma once
// The field-by-field content of the six schedules: one register record in, one row of
// texts out, in the block's field-code order. Kept apart from the query so the placement
// rules can be checked without a database.
#include <cstdint>
#include <string>
#include <vector>

#include "database/amount.h"
#include "database/tdate.h"

namespace zel {

// The KS_SISAN columns (and KAMOKUMST.KNAME) one asset contributes; a NULL or a missing
// optional column reads as 0.
struct TSisanRec {
  std::string KNAME;
  std::string MEISYOU;
  TDate SYUTODATE{};
  int64_t SYOUKIKANSTR = 0;
  int64_t SYOUKIKANEND = 0;
  int64_t TAIYOUYY = 0;
  Amount SYUTOKIN{};        // A
  Amount MATUMISYOUKIN{};   // B
  Amount SYOUKINKEI{};      // D
  Amount FUTUSYOUKIN{};     // F
  Amount WARISYOUKIN{};     // W
  Amount KISOKIN{};         // K
  Amount SYOURITU{};        // R, four decimals
  bool HasTEIRITU250 = false;
  int64_t TEIRITU250 = 0;
  int64_t TEIRITU200 = 0;
  Amount SYUTOKUKAGAKUCHOSEI{};
  Amount KAITEISYUTOKUKAGAKU{};
  int64_t ISINPKAITEISYUTOKUKAGAKU = 0;
  Amount KAITEISYUTOKUKAGAKU_INPUT{};
  Amount ZANKAHOSYOUGAKU{};
};

// The data-set settings the schedules use.
struct TScheduleContext {
  TDate KISHU;
  TDate KIMATU;
  int MonthCount = 12;    // months to KIMATU - months to KAISI + 1
  int FiscalMonths = 12;  // length of the business year KISHU..KIMATU in months (1..12)
  int SDAI_HASUU1 = 0;    // rounding kind of the lump-sum amount
};

// Field codes of a block in file order: number 1..6 as the schedule numbers; empty for
// any other number.
std::vector<std::string> ScheduleFieldCodes(int number);
std::vector<std::string> IkkatuToukiFieldCodes();

// Each maker fills `row` (resized to codes.size()) for one record; codes are the block's
// field codes. Makers that read SYUTODATE raise EScheduleDataError (code 4) for an empty one.
void MakeTeigakuRow(const TSisanRec& r, const TScheduleContext& c,
                    const std::vector<std::string>& codes, std::vector<std::string>& row);
// Also raises EScheduleDataError naming the asset when a new asset's useful life has no
// row in the rate tables (outside 0..100 years).
void MakeTeirituRow(const TSisanRec& r, const TScheduleContext& c,
                    const std::vector<std::string>& codes, std::vector<std::string>& row);
void MakeLeaseRow(const TSisanRec& r, const TScheduleContext& c,
                  const std::vector<std::string>& codes, std::vector<std::string>& row);
void MakeKintouRow(const TSisanRec& r, const TScheduleContext& c,
                   const std::vector<std::string>& codes, std::vector<std::string>& row);
void MakeShougakuRow(const TSisanRec& r, const TScheduleContext& c,
                     const std::vector<std::string>& codes, std::vector<std::string>& row);
void MakeIkkatuRow(const TSisanRec& r, const TScheduleContext& c,
                   const std::vector<std::string>& codes, std::vector<std::string>& row);
// The nine IKKATU_TOUKI texts for the sum T of the lump-sum base amounts: T, the month
// count of the fiscal year and RoundAmount(SDAI_HASUU1, T x months / 36) twice.
std::vector<std::string> MakeIkkatuTouki(Amount total, const TScheduleContext& c);

}  // namespace zel
