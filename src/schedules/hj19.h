#pragma once
// THojinZeiGenka19DataMake: turns the fixed-asset register (KS_SISAN joined to KAMOKUMST) of
// the connected data set into the DATA element of the intermediate file, one block per
// depreciation schedule 別表十六(一), (二), (四), (六), (七), (八) and one row per asset.
//
// All schedules are read first and written only when every one of them was read, so a
// failure anywhere leaves the writer untouched.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "schedules/com_rendo.h"
#include "schedules/hj19_rows.h"
#include "schedules/schedule_rows.h"
#include "schedules/xml_doc.h"

namespace zel {

// A register value the schedules cannot use (an asset without acquisition date, a useful
// life without a rate-table row). Carries the export path's message / detail / code triple;
// the builder's own handler turns it into its "例外エラー" box.
class EScheduleDataError : public std::runtime_error {
 public:
  EScheduleDataError(const std::string& message, std::string detail, int code)
      : std::runtime_error(message), Detail(std::move(detail)), Code(code) {}
  std::string Message() const { return what(); }
  std::string Detail;
  int Code;
};

// Schedule numbers: 1 straight-line, 2 declining-balance, 3 lease, 4 deferred,
// 5 small-amount, 6 lump-sum.
class THojinZeiGenka19DataMake : public TZaimuDataLoad {
 public:
  THojinZeiGenka19DataMake() = default;

  // Form code of a schedule number ("HJK160119" …); "" for a number outside 1..6.
  virtual std::string GetFormCode(int number) const;
  // Block name of a schedule number and part (0 rows, 1 second part); "" when there is none.
  virtual std::string GetBlockName(int number, int part) const;
  // Reads every schedule inside the user-database transaction and writes DATA below the
  // document element. Returns 1 (rows written), 3 (no asset; an empty DATA is written) or
  // 16 (reading failed: a box was shown and nothing was written).
  virtual int MakeData(IXmlDoc& doc);

  // 3 at the start of MakeData, 1 once a step produced a row, 16 after a failure.
  int Status = 0;

  // A schedule's field codes (copied from the constant tables by its step) and its rows.
  struct TSchedule {
    std::vector<std::string> Codes;
    TScheduleRows Rows;
  };
  TSchedule Teigaku;    // TEIGAKU_MEISAI_19, 61 fields
  TSchedule Teiritu;    // TEIRITU_MEISAI_19, 69 fields
  TSchedule Lease;      // LEASE_MEISAI, 60 fields
  TSchedule Kintou;     // KINTOUSHOUKYAKU_MEISAI, 17 fields
  TSchedule Shougaku;   // SHOUGAKU_MEISAI, 15 fields
  TSchedule Ikkatu;     // IKKATU_MEISAI, 15 fields
  std::vector<std::string> IkkatuToukiCodes;   // IKKATU_TOUKI, 9 codes
  std::vector<std::string> IkkatuToukiValues;  // their 9 texts

 protected:
  void MakeTeigaku();
  void MakeTeiritu();
  void MakeKintou();
  void MakeShougaku();
  void MakeIkkatu();
  void MakeLease();

 private:
  TSchedule& ScheduleOf(int number);
  void WriteData(IXmlDoc& doc);
};

}  // namespace zel
