#pragma once
// The key-value settings stores of the system and user databases and the operator's
// preferences: ACCREG / ACCREG_BLOB_BINARY (user database), SYSREG, SYSTEMINI, SYSDEF,
// GENGO and LOGONUSERLIST (system database).
//
// These are data-module operations; they live here as free functions working on the
// module reached through DM(), so data_module.{h,cpp} keeps only the connections.
// Each starts the transaction it needs when it is not active and commits only what it
// started.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "database/amount.h"
#include "database/data_module.h"
#include "database/fb/fb.h"
#include "database/tdate.h"

namespace zel {

// A typed value of the stores. Unassigned is the "value unset" of a failed read.
class TRegValue {
 public:
  using Storage = std::variant<std::monostate, std::string, bool, TDate, int64_t, Amount, double,
                               TDateTime>;
  TRegValue() = default;
  TRegValue(std::string s) : v_(std::move(s)) {}
  TRegValue(const char* s) : v_(std::string(s)) {}
  TRegValue(bool b) : v_(b) {}
  TRegValue(TDate d) : v_(d) {}
  TRegValue(int i) : v_(static_cast<int64_t>(i)) {}
  TRegValue(int64_t i) : v_(i) {}
  TRegValue(Amount a) : v_(a) {}
  TRegValue(double d) : v_(d) {}
  TRegValue(TDateTime dt) : v_(dt) {}

  bool IsUnassigned() const { return std::holds_alternative<std::monostate>(v_); }
  const Storage& storage() const { return v_; }

  // Lenient conversions, as the stores' variants convert: text parses, numbers format.
  std::string AsString() const;
  bool AsBool() const;
  int64_t AsInteger() const;
  int AsInt() const { return static_cast<int>(AsInteger()); }
  TDate AsDate() const;
  Amount AsAmount() const;
  double AsDouble() const;
  TDateTime AsDateTime() const;

 private:
  Storage v_;
};

// Conversions of the stored text (exposed for the stores and their tests).
// typeName is the stored type name ("文字", "論理", …). exactBool: SYSREG's exact "TRUE".
TRegValue RegTextToValue(const std::string& text, const std::string& typeName, bool exactBool);
// The text written for a value; nullopt when the type name is unknown (column left NULL).
std::optional<std::string> RegValueToText(const TRegValue& value, const std::string& typeName);

// Query factory: a query bound to the user database ("ACCDAT"; with snapshot to
// IBTransactionDATSS) or to the system database ("ACCDEF"); SQL empty. nullptr for any
// other name or when creation fails. The caller owns it.
std::unique_ptr<fb::TIBQuery> CreateQuery(const std::string& name, bool snapshot = false);

// ACCREG (user database). Database errors pass on to the caller (fb::EIBError).
TRegValue GetAccReg(const std::string& group, const std::string& code, const std::string& typeName,
                    const std::string& defaultText = "");
void PutAccReg(const std::string& group, const std::string& code, const std::string& typeName,
               const TRegValue& value);
void DeleteAccReg(const std::string& group, const std::string& code);

// ACCREG_BLOB_BINARY. Pictures ("画像", "BMP", "JPG") travel as file paths, memos
// ("メモ") as text. A missing row or an unknown type gives no value.
struct TAccRegBlob {
  std::string typeName;              // "画像" for every picture type
  std::optional<std::string> value;  // file path or memo text
};
TAccRegBlob GetAccRegBlob(const std::string& group, const std::string& key);
void PutAccRegBlob(const std::string& group, const std::string& key, const std::string& typeName,
                   const std::string& value);

// SYSREG (system database). Failures are reported; a failed read gives an unassigned value.
TRegValue funcGetSysReg(const std::string& code, const std::string& typeName, int64_t opcode,
                        const std::string& defaultText = "");
bool funcPutSysReg(const std::string& code, const std::string& typeName, int64_t opcode,
                   const TRegValue& value);
// Operator scope: OPCODE = the logged-on operator's id.
TRegValue funcGetOpeReg(const std::string& code, const std::string& typeName,
                        const std::string& defaultText = "");
bool funcPutOpeReg(const std::string& code, const std::string& typeName, const TRegValue& value);
// Group scope: OPCODE = group * 10000 + 9999.
int64_t GroupScopeOpcode();

// SYSTEMINI rows.
struct TSystemIniRec {
  int REC = 0;
  int RESERVE1 = 0, RESERVE2 = 0, RESERVE3 = 0, RESERVE4 = 0, RESERVE5 = 0;
  std::string SSTR;
};
// Reads row rec into the row record; false (reported) on error or when not exactly one row.
bool GetSysIni(int rec, TSystemIniRec& row);
bool SetSysIni(const TSystemIniRec& row);

// Operator preferences (SYSDEF) of the logged-on operator into AppSettings(); creates the
// row on the operator's first logon. Reports failures; false on failure.
bool fnGetSysDef();
// Writes AppSettings()'s preferences back to the operator's SYSDEF row.
bool fnPutSysDef();

// The era table from GENGO, newest first; the built-in eras when empty or on error.
void fnGetGengo();

// Removes the operator's logon record.
void DeleteLogonInfo();

}  // namespace zel
