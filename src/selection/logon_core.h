#pragma once
// The logon without its window: the local settings of the chosen mode, the local checks,
// the reconnection of the system database and the database's logon procedure, which alone
// decides whether code and password are valid. The logon dialog calls LogonAttempt on OK;
// the headless command calls it directly.
//
// The password is handed as typed to the procedure; no copy of it outlives the call.
#include <string>
#include <string_view>
#include <vector>

namespace zel {

enum class TLogonOutcome {
  Success,  // the dialog closes with OK
  Refused,  // a box was shown (or none, for an unknown NUM); the dialog stays open
  Failed,   // an error during the logon: the dialog closes with cancel
};

struct TLogonResult {
  TLogonOutcome outcome = TLogonOutcome::Refused;
  bool focusCode = false;  // the dialog puts the focus on the code edit
  int num = 0;             // NUM of the logon procedure when it answered
};

// One logon attempt. mode: 0 stand-alone, 1 client of a database server (it becomes the
// connection mode at once). Boxes go through Messages().
TLogonResult LogonAttempt(int mode, const std::string& codeText, std::string_view password);

// The texts of the refusals (shared with the dialog's own checks).
extern const char* const kLogonWrongCodeText;

// ---- Operator lists ----

struct TUserRec {
  int GROUPID = 0;
  int OPCODE = 0;
  std::string OPNAME;
  int JOBLEVEL = 0;
  std::string LEVELNAME;
  bool HasPassword = false;  // the operator has a logon password (the text is not kept)
  int DATAPAS = 0;
  int JIMUSHO = 0, OKINIIRI = 0, KANSA = 0, MYNUMBER_ADM = 0, SHONIN = 0;
};

// The operators of one group (code 10 and above), for selection lists.
class TUserList {
 public:
  // firstEntry: an entry placed before the operators (code 0), e.g. "選択なし"; empty for none.
  // quoted: lines as "\"code\"\t\"name\"" instead of "code:name".
  // False (reported) on failure.
  bool Execute(int groupId, bool approversOnly = false, const std::string& firstEntry = {},
               bool quoted = false);

  std::vector<TUserRec> Items;
  std::vector<std::string> Lines;
};

struct TLoginUserRec {
  int OPERATORCODE = 0;
  std::string OPNAME;
  std::string PCNAME;
};

// The operators currently logged on in one group, except the operator id excludeOpcode
// (0 excludes nobody). Failures are reported and then passed on.
class TLoginUserListOnDef {
 public:
  void Execute(int groupId, long long excludeOpcode = 0);

  std::vector<TLoginUserRec> Items;
  std::vector<std::string> Lines;  // "code:name"
};

}  // namespace zel
