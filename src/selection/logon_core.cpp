/*
 * Logs an operator on to the system database and lists operators and logged-on users for
 * selection. LogonAttempt validates the code, checks server settings in mode 1, reconnects, runs
 * LOGONUSERTEST in one transaction and, when num is 0 or 1, fills the operator fields of
 * AppSettings from OPERATOR in a second. Copies of the password are wiped after use and again in
 * the failure handler, and WithoutSecret masks it in any engine text shown. TUserList::Execute
 * reports and returns false on failure, while TLoginUserListOnDef::Execute reports and rethrows.
 */
#include "selection/logon_core.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "config/local_settings.h"
#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/error_dialogs.h"
#include "database/error_report.h"
#include "database/ib_error_messages.h"
#include "database/settings_store.h"
#include "platform/ascii_text.h"
#include "platform/message_seam.h"

namespace zel {

const char* const kLogonWrongCodeText =
    "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";

namespace {

// Overwrites a secret in place, so the freed buffer holds nothing of it.
void Wipe(std::string& secret) {
  // explicit_bzero is not dropped as a dead store by the optimiser, as a plain memset before clear
  // could be.
  if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

// Trims only spaces, then requires the whole rest to be a base-10 number within int32: " 1234 "
// gives 1234, while "12a", "" or "3000000000" give false.
bool ParseCode(const std::string& text, long long& code) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return false;
  const std::string t = text.substr(b, e - b);
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  if (errno != 0 || end != t.c_str() + t.size() || v > 2147483647LL || v < -2147483648LL) return false;
  code = v;
  return true;
}

// The engine may quote a value it could not convert; a password never reaches a log or a box.
std::string WithoutSecret(std::string text, std::string_view secret) {
  // An empty secret would match everywhere, so the text is returned as is; the search resumes
  // after the inserted "***" (p + 3), so a secret made of asterisks cannot loop.
  if (secret.empty()) return text;
  for (size_t p = text.find(secret); p != std::string::npos; p = text.find(secret, p + 3))
    text.replace(p, secret.size(), "***");
  return text;
}

void ShowConnectFailure(const std::vector<std::string>& lines) {
  TMessage2InfoRec rec;
  PrepareMessage2Info(rec, 0);  // warning
  // Lines beyond the record's capacity are dropped.
  for (size_t i = 0; i < lines.size() && i < rec.lines.size(); ++i) rec.lines[i].text = lines[i];
  Messages().MessageBox2(rec);
}

std::vector<std::string> ConnectFailureLines(const std::exception& e, int mode) {
  if (const auto* ib = dynamic_cast<const fb::EIBError*>(&e)) {
    // For the two engine codes tested here the box lists likely causes, local ones for mode 0 and
    // server ones otherwise; any other engine error shows its number and message.
    if (ib->IBErrorCode() == 335544344 || ib->IBErrorCode() == 335544721) {
      if (mode == 0)
        return {"ログイン処理に失敗しました。以下の理由が考えられます。", "１）データファイルが見つからない。",
                "２）別のプロセスがデータファイルを使用中。"};
      return {"ログイン処理に失敗しました。以下の理由が考えられます。",
              "１）サーバー上でFireBirdサービスが起動しているか確認して下さい。",
              "２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。",
              "３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。"};
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "(IBXエラーコード:%lld) ", static_cast<long long>(ib->IBErrorCode()));
    return {"財務システムデータベースの接続処理に失敗しました。", "[例外内容]",
            buf + IBErrorMessage(ib->IBErrorCode(), ib->SQLCode())};
  }
  return {"財務システムデータベースの接続処理に失敗しました。", "[例外内容]", e.what()};
}

}  // namespace

TLogonResult LogonAttempt(int mode, const std::string& codeText, std::string_view password) {
  TLogonResult result;
  auto& s = AppSettings();
  // Any mode other than 1 is treated as mode 0.
  s.connectMode = mode == 1 ? 1 : 0;
  s.operatorId = 0;

  // 1. The connection values of the chosen mode.
  ReadLocalSection(s.connectMode);

  // 2. Codes 0 to 9 are reserved for system users: refused without asking the database.
  long long code = 0;
  // An unparsable code is refused exactly like 0..9, before any database work; focusCode is set
  // here and for num -1.
  if (!ParseCode(codeText, code) || code <= 9) {
    Messages().MessageDlg(kLogonWrongCodeText, MsgKind::Error, MsgButtons::OK);
    result.focusCode = true;
    return result;
  }

  // 3. A server needs its host name and the data path on it.
  if (s.connectMode == 1) {
    if (s.hostName.empty()) {
      Messages().MessageDlg("データサーバーのコンピュータ名が設定されていません。\r"
                            "[サーバー設定]ボタンを押して正しい情報を入力して下さい。",
                            MsgKind::Error, MsgButtons::OK);
      // Returns without setting outcome; only the success path and the exception handler assign
      // it.
      return result;
    }
    if (s.sysDataDir.empty()) {
      Messages().MessageDlg("データサーバー上のデータパスが設定されていません。\r"
                            "[サーバー設定]ボタンを押して正しい情報を入力して下さい。",
                            MsgKind::Error, MsgButtons::OK);
      return result;
    }
  }

  // 4. Reconnect the system database with the values just read.
  TDM& dm = DM();
  try {
    // An open connection is closed first so fnAccDefConnected uses the values ReadLocalSection
    // just loaded.
    if (dm.IBDatabaseDEF.Connected()) dm.IBDatabaseDEF.Close();
    if (!dm.fnAccDefConnected(s.hostName, false))
      throw std::runtime_error("システムデータベースに接続できませんでした。");
  } catch (const std::exception& e) {
    ShowConnectFailure(ConnectFailureLines(e, s.connectMode));
    return result;
  }

  // 5-7. The logon procedure decides; its record is what DeleteLogonInfo removes at the end.
  std::optional<TTransactionScope> tx;
  // password is a view and cannot be wiped here; pw is the copy that can.
  std::string pw(password);
  auto q = CreateQuery("ACCDEF");
  try {
    if (!q) throw std::runtime_error("クエリーの作成に失敗しました。");
    tx.emplace(*q->Transaction);
    s.operatorId = 0;
    q->SQL = {"SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)"};
    q->ParamByName("PCNAME").SetString(s.computerName);
    q->ParamByName("GROUPID").SetInteger(s.groupId);
    q->ParamByName("OPCODE").SetInteger(code);
    q->ParamByName("APPVERSION").SetInteger(2);
    fb::TParam& pwParam = q->ParamByName("PASWORD");
    pwParam.SetString(pw);
    // pw is wiped once the parameter holds it, and the parameter text right after Open, so only
    // the query run sees the password.
    Wipe(pw);
    q->Open();
    Wipe(pwParam.text);
    pwParam.Clear();
    int num = -1, loginCode = 0, jobLevel = 0;
    // With no row num stays -1 and is answered as a wrong code or password.
    if (!q->Eof()) {
      num = static_cast<int>(q->FieldByName("NUM").AsInteger());
      loginCode = static_cast<int>(q->FieldByName("LOGINCODE").AsInteger());
      jobLevel = static_cast<int>(q->FieldByName("JOBLEVEL").AsInteger());
    }
    q->Close();
    // Committed before num is checked, so the procedure's work stays in the database also when it
    // refuses the logon.
    tx->Commit();
    result.num = num;

    if (num == -3) {
      Messages().MessageDlg("指定したユーザーは既にシステムへログインしているため、ログインできませんでした。",
                            MsgKind::Error, MsgButtons::OK);
      return result;
    }
    if (num == -1) {
      Messages().MessageDlg(kLogonWrongCodeText, MsgKind::Error, MsgButtons::OK);
      result.focusCode = true;
      return result;
    }
    // Any num other than -3, -1, 0 and 1 returns without a message, leaving result.num for the
    // caller.
    if (num != 0 && num != 1) return result;

    // Success: the operator fields of the settings record.
    s.operatorId = static_cast<int64_t>(s.groupId) * 10000 + loginCode;
    s.operatorCode = loginCode;
    s.jobLevel = jobLevel;
    // Reset before the optional reads, so a failed read leaves them empty or false rather than
    // holding a previous operator's values.
    s.operatorName.clear();
    s.officeFlag = false;
    s.myNumberFlag = false;
    s.approverFlag = false;
    TTransactionScope tx2(*q->Transaction);
    // Each OPERATOR read catches its own exception, so missing columns do not fail the logon.
    try {
      q->SQL = {"SELECT OPNAME,JIMUSHO,OKINIIRI FROM OPERATOR", "WHERE GROUPID=:GROUPID", "AND OPCODE=:OPCODE"};
      q->ParamByName("GROUPID").SetInteger(s.groupId);
      q->ParamByName("OPCODE").SetInteger(loginCode);
      q->Open();
      if (!q->Eof()) {
        s.operatorName = q->FieldByName("OPNAME").AsString();
        s.officeFlag = q->FieldByName("JIMUSHO").AsInteger() == 1;
      }
      q->Close();
    } catch (const std::exception&) {
      q->Close();  // an older table: the fields stay empty
    }
    try {
      q->SQL = {"SELECT MYNUMBER_ADM,SHONIN FROM OPERATOR", "WHERE (GROUPID=:GROUPID) AND (OPCODE=:OPCODE)"};
      q->ParamByName("GROUPID").SetInteger(s.groupId);
      q->ParamByName("OPCODE").SetInteger(loginCode);
      q->Open();
      if (!q->Eof()) {
        s.myNumberFlag = q->FieldByName("MYNUMBER_ADM").AsInteger() == 1;
        s.approverFlag = q->FieldByName("SHONIN").AsInteger() == 1;
      }
      q->Close();
    } catch (const std::exception&) {
      q->Close();  // without the newest columns both flags stay 0
    }
    tx2.Commit();
    // The connect mode is written back only after a complete success.
    WriteLocalConnectMode(s.connectMode);
    result.outcome = TLogonOutcome::Success;
    return result;
  } catch (const std::exception& e) {
    // Wiped again because the exception may come before the normal wipe lines ran.
    Wipe(pw);
    if (q && q->HasParam("PASWORD")) {
      Wipe(q->ParamByName("PASWORD").text);
      q->ParamByName("PASWORD").Clear();
    }
    if (q) {
      try {
        q->Close();
      } catch (...) {
      }
    }
    if (tx) tx->Rollback();
    const std::string text = FormatText("ログイン処理に失敗しました。\r%sを終了します。", {s.appDisplayName});
    if (const auto* ib = dynamic_cast<const fb::EIBError*>(&e)) {
      // The engine message is rebuilt with the password masked, keeping SQL code, engine code and
      // codes, before it is reported.
      fb::EIBError clean(WithoutSecret(ib->Message(), password), ib->SQLCode(), ib->IBErrorCode());
      clean.codes = ib->codes;
      ReportIBError(clean, "TLogonBox.OKBtnClick", text, true);
    } else {
      ShowErrorDetail(text, WithoutSecret(e.what(), password), MsgKind::Error);
    }
    result.outcome = TLogonOutcome::Failed;
    return result;
  }
}

// ---------------------------------------------------------------------------
bool TUserList::Execute(int groupId, bool approversOnly, const std::string& firstEntry, bool quoted) {
  // Cleared first, so after a failure Items and Lines hold only what was read before the error.
  Items.clear();
  Lines.clear();
  auto q = CreateQuery("ACCDEF");
  if (!q) return false;
  std::optional<TTransactionScope> tx;
  try {
    tx.emplace(*q->Transaction);
    // Closes before reassigning SQL so each retry starts from a closed query.
    auto build = [&](bool newest) {
      std::vector<std::string> sql = {
          newest ? "SELECT O.GROUPID,O.OPCODE,O.OPNAME,O.JOBLEVEL,L.NAME,O.PASWORD,O.DATAPAS,O.JIMUSHO,O.OKINIIRI,O.KANSA,O.MYNUMBER_ADM,O.SHONIN"
                 : "SELECT O.GROUPID,O.OPCODE,O.OPNAME,O.JOBLEVEL,L.NAME,O.PASWORD,O.DATAPAS,O.JIMUSHO,O.OKINIIRI,O.KANSA,0 AS MYNUMBER_ADM,0 AS SHONIN",
          "FROM OPERATOR O", "INNER JOIN LEVELNAME L ON (O.JOBLEVEL=L.LEVELNO)",
          "WHERE (O.GROUPID=:GROUPID) AND (O.OPCODE>=10)"};
      // The approver filter needs SHONIN, so only the newest query gets it.
      if (newest && approversOnly) sql.push_back("AND (SHONIN>0)");
      sql.push_back("ORDER BY O.OPCODE");
      q->Close();
      q->SQL = sql;
      q->ParamByName("GROUPID").SetInteger(groupId);
      q->Open();
    };
    // Older system databases lack the two newest columns: retry without them.
    bool opened = false, newest = true;
    try {
      build(true);
      opened = true;
    } catch (const fb::EIBError&) {
      newest = false;
      // Up to three tries with the older column list; each EIBError is swallowed and a last
      // failure becomes the runtime_error below.
      for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        try {
          build(false);
          opened = true;
        } catch (const fb::EIBError&) {
        }
      }
    }
    if (!opened) throw std::runtime_error("OPERATORテーブル参照クエリーの作成エラー");

    auto addLine = [&](int code, const std::string& name) {
      char buf[32];
      if (quoted) {
        // Code 12 and name X give "\"12\"\t\"X\"" when quoted and "12:X" otherwise.
        std::snprintf(buf, sizeof buf, "\"%d\"", code);
        Lines.push_back(std::string(buf) + "\t\"" + name + "\"");
      } else {
        std::snprintf(buf, sizeof buf, "%d:", code);
        Lines.push_back(buf + name);
      }
    };
    // The optional first entry has code 0 and only GROUPID and OPNAME set; Items and Lines are
    // always pushed together, so their indexes stay aligned.
    if (!firstEntry.empty()) {
      TUserRec first;
      first.GROUPID = groupId;
      first.OPNAME = firstEntry;
      Items.push_back(first);
      addLine(0, firstEntry);
    }
    for (; !q->Eof(); q->Next()) {
      TUserRec r;
      r.GROUPID = static_cast<int>(q->FieldByName("GROUPID").AsInteger());
      r.OPCODE = static_cast<int>(q->FieldByName("OPCODE").AsInteger());
      r.OPNAME = q->FieldByName("OPNAME").AsString();
      r.JOBLEVEL = static_cast<int>(q->FieldByName("JOBLEVEL").AsInteger());
      r.LEVELNAME = q->FieldByName("NAME").AsString();
      // The password is only tested for emptiness and wiped; the record keeps just HasPassword.
      std::string pw = q->FieldByName("PASWORD").AsString();
      r.HasPassword = !pw.empty();
      Wipe(pw);
      r.DATAPAS = static_cast<int>(q->FieldByName("DATAPAS").AsInteger());
      r.JIMUSHO = static_cast<int>(q->FieldByName("JIMUSHO").AsInteger());
      r.OKINIIRI = static_cast<int>(q->FieldByName("OKINIIRI").AsInteger());
      r.KANSA = static_cast<int>(q->FieldByName("KANSA").AsInteger());
      r.MYNUMBER_ADM = static_cast<int>(q->FieldByName("MYNUMBER_ADM").AsInteger());
      r.SHONIN = static_cast<int>(q->FieldByName("SHONIN").AsInteger());
      // Without the approver column nobody is an approver: an approver list stays empty.
      if (approversOnly && !newest) continue;
      addLine(r.OPCODE, r.OPNAME);
      Items.push_back(std::move(r));
    }
    q->Close();
    tx->Commit();
    return true;
  } catch (const std::exception& e) {
    if (q) {
      try {
        q->Close();
      } catch (...) {
      }
    }
    if (tx) tx->Rollback();
    ReportOperationError(e, "TUserList.Execute", "ユーザーリストの取得に失敗しました。");
  }
  return false;
}

void TLoginUserListOnDef::Execute(int groupId, long long excludeOpcode) {
  Items.clear();
  Lines.clear();
  auto q = CreateQuery("ACCDEF");
  // Unlike TUserList::Execute, a missing query throws instead of returning false.
  if (!q) throw std::runtime_error("クエリーの作成に失敗しました。");
  std::optional<TTransactionScope> tx;
  try {
    tx.emplace(*q->Transaction);
    q->SQL = {"SELECT L.OPERATORCODE,L.PCNAME,O.OPNAME FROM LOGONUSERLIST L",
              "INNER JOIN OPERATOR O ON(L.GROUPID=O.GROUPID AND L.OPERATORCODE=O.OPCODE)",
              "WHERE L.GROUPID=:GROUPID", "AND L.OPCODE<>:OPCODE",
              "GROUP BY L.OPERATORCODE,L.PCNAME,O.OPNAME", "ORDER BY L.OPERATORCODE"};
    q->ParamByName("GROUPID").SetInteger(groupId);
    // Rows whose L.OPCODE equals excludeOpcode are left out.
    q->ParamByName("OPCODE").SetInteger(excludeOpcode);
    q->Open();
    for (; !q->Eof(); q->Next()) {
      TLoginUserRec r;
      r.OPERATORCODE = static_cast<int>(q->FieldByName("OPERATORCODE").AsInteger());
      r.PCNAME = q->FieldByName("PCNAME").AsString();
      r.OPNAME = q->FieldByName("OPNAME").AsString();
      char buf[32];
      std::snprintf(buf, sizeof buf, "%d:", r.OPERATORCODE);
      Lines.push_back(buf + r.OPNAME);
      Items.push_back(std::move(r));
    }
    q->Close();
    tx->Commit();
  } catch (const std::exception& e) {
    try {
      q->Close();
    } catch (...) {
    }
    if (tx) tx->Rollback();
    ReportOperationError(e, "TLoginUserListOnDef.Execute", "ログインユーザーリストの取得に失敗しました。");
    // After the report the exception is rethrown, so the caller must handle it and Items and Lines
    // may hold a partial list.
    throw;
  }
}

}  // namespace zel
