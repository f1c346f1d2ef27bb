/*
 * Logs a database error, tells the user, and then either reconnects or ends the application.
 * ReportIBError writes both log lines and picks the shown text by error code. It then shows a
 * detail box or a fatal box, and finally calls the terminate hook when the fatal flag is set, or
 * Recover for a network failure when asked. The fatal flag and the hook are file-level state
 * shared by every call. Recover closes and reopens the system connection, then the user one, and a
 * failure ends the application through ConnectionLostAndEnd.
 */
#include "database/error_report.h"

#include <ctime>
#include <fstream>

#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/error_dialogs.h"
#include "database/ib_error_messages.h"
#include "database/sjis.h"
#include "platform/message_seam.h"

namespace zel {

namespace {

// Set by the internal-consistency error or by a connection that could not be re-established; only
// the test reset clears it.
bool g_fatal = false;
std::function<void()> g_terminate;

// Treated as fatal: the caller's message is replaced and the application is ended.
constexpr int64_t kInternalConsistency = 335544333;

const char* kRestartText =
    "\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示される場合があります）"
    "\rアプリケーションが終了しましたら再起動して下さい。\r";
const char* kStandAloneNote = "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r";
const char* kConnectionLost =
    "何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。";

// A connection lost while connecting (335544721) or in the middle of a session
// (335544726 reading, 335544727 writing).
bool IsNetworkFailure(int64_t code) { return code == 335544721 || code == 335544726 || code == 335544727; }

std::string OneLine(std::string s) {
  // Each error is exactly two log lines: line breaks inside the client's message become spaces.
  for (size_t i = 0; i < s.size(); ++i) {
    // A CR LF pair is first shortened to CR, so it becomes one space, not two.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') s.erase(i + 1, 1);
    if (s[i] == '\r' || s[i] == '\n') s[i] = ' ';
  }
  return s;
}

void WriteLog(const std::string& line1, const std::string& line2) {
  const auto& dir = AppSettings().logDir;
  if (dir.empty()) return;
  // Both lines are written as CP932 bytes with CR LF ends.
  const std::string bytes = sjis::ToSjis(line1) + "\r\n" + sjis::ToSjis(line2) + "\r\n";
  // The empty check above keeps dir.back() defined; a trailing slash is not doubled.
  const std::string base = dir + (dir.back() == '/' ? "" : "/") + "ErrFbAccess";
  // A log that cannot be written must not replace the report of the database error.
  {
    // The .log file accumulates every error, while the .txt file below is truncated to hold only
    // the latest; a file that fails to open is skipped.
    std::ofstream log(base + ".log", std::ios::binary | std::ios::app);
    if (log) log << bytes;
  }
  {
    std::ofstream txt(base + ".txt", std::ios::binary | std::ios::trunc);
    if (txt) txt << bytes;
  }
}

void ShowFatalBox(std::string text) {
  if (AppSettings().connectMode == 0) text += kStandAloneNote;
  Messages().MessageDlg(text, MsgKind::Error, MsgButtons::OK);
}

void ConnectionLostAndEnd() {
  SetFatalDisconnection();
  ShowFatalBox(std::string(kConnectionLost) + kRestartText);
  TerminateApplication();
}

// Re-establishes the system and user connections after a network failure.
void Recover() {
  if (!DMExists()) return;
  TDM& dm = DM();
  const auto& s = AppSettings();
  bool failed = false;
  // ForceClose is tried up to five times while the attachment still reports connected.
  for (int i = 0; i < 5 && dm.IBDatabaseDEF.Connected(); ++i) dm.IBDatabaseDEF.ForceClose();
  if (dm.IBDatabaseDEF.Connected()) {
    failed = true;
  } else {
    dm.fnAccDefConnected(s.hostName, true);
    if (!dm.IBDatabaseDEF.Connected()) failed = true;
  }
  // When no hook ends the process, ConnectionLostAndEnd returns and the user database below is
  // still handled.
  if (failed) ConnectionLostAndEnd();

  for (int i = 0; i < 5 && dm.IBDatabaseDAT.Connected(); ++i) dm.IBDatabaseDAT.ForceClose();
  // Only a user database that had been connected is connected again.
  if (!dm.IBDatabaseDAT.Params.empty()) {
    if (dm.IBDatabaseDAT.Connected()) {
      failed = true;
    } else {
      dm.fnAccDatConnected(s.hostName, s.selectedDataPath, false);
      if (!dm.IBDatabaseDAT.Connected()) failed = true;
    }
  }
  if (failed) ConnectionLostAndEnd();
}

}  // namespace

bool FatalDisconnection() { return g_fatal; }
void SetFatalDisconnection() { g_fatal = true; }
void ResetFatalDisconnectionForTesting() { g_fatal = false; }

void SetApplicationTerminateHook(std::function<void()> hook) { g_terminate = std::move(hook); }
void TerminateApplication() {
  if (g_terminate) g_terminate();
}

std::string ErrorLogLine1() {
  const auto& s = AppSettings();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &tm);
  // Without the data module the name part is empty, giving "host:" in the line.
  std::string dbName = DMExists() ? DM().IBDatabaseDAT.DatabaseName : std::string();
  return std::string(stamp) + "," + s.computerName + "," + std::to_string(s.operatorId) + ",Serial=" + s.serialText +
         ",AppVer=" + s.appVersionText + ",DBName=" + s.hostName + ":" + dbName + ",DataVer=" + s.dataVersionText;
}

std::string ErrorLogLine2(const fb::EIBError& error, const std::string& tag) {
  return "Error=" + tag + " [" + std::to_string(error.IBErrorCode()) + "] (" + std::to_string(error.SQLCode()) +
         ") " + IBErrorMessage(error.IBErrorCode(), error.SQLCode()) + "," + OneLine(error.Message());
}

void ReportIBError(const fb::EIBError& error, const std::string& tag, const std::string& message, bool recover) {
  // Once fatal, further reports are dropped entirely, log included.
  if (g_fatal) return;
  WriteLog(ErrorLogLine1(), ErrorLogLine2(error, tag));

  const int64_t code = error.IBErrorCode();
  const bool network = IsNetworkFailure(code);
  std::string text = message;
  // The caller's message gives way to the library's text for the code plus the restart
  // instructions.
  if (code == kInternalConsistency) {
    SetFatalDisconnection();
    text = IBErrorMessage(code, error.SQLCode()) + kRestartText;
  } else if (network) {
    text.clear();  // the caller's failure result, or the recovery below, is what the user sees
  }

  if (!text.empty()) {
    // Fatal text gets the plain box with the stand-alone note when connectMode is 0; other text
    // gets a detail box with the code, client message and mapped message.
    if (g_fatal) {
      ShowFatalBox(text);
    } else {
      std::string detail = "IBXエラーコード:" + std::to_string(code) + "\r" + error.Message() + "\r" +
                           IBErrorMessage(code, error.SQLCode());
      ShowErrorDetail(text, detail);
    }
  }

  // Reached as true only after the consistency error above, since an earlier fatal flag returns at
  // the top.
  if (g_fatal) {
    TerminateApplication();
    return;
  }
  // Only the three network codes trigger reconnection, and only when the caller asked for it.
  if (recover && network) Recover();
}

}  // namespace zel
