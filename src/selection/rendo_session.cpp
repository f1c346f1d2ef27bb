/*
 * Carries one linkage run through its window-free steps in the order a caller is expected to take
 * them: start-up guards, application information, export-kind set-up, application initialisation,
 * logon, data connection, filling the exporter and the release. State passes between steps through
 * the session's flags and exporter and through the shared application settings record: Logon
 * stores the connection mode that ConnectData reads, and ConnectData stores the selected path that
 * FillExporter and ReleaseData reuse. A failing step shows its box through the message seam and
 * answers false. Release undoes only what the flags record as done, and the destructor calls it
 * with any exception swallowed.
 */
#include "selection/rendo_session.h"

#include <filesystem>
#include <system_error>

#include "config/app_info.h"
#include "config/db_credentials.h"
#include "config/local_settings.h"
#include "database/acc_info.h"
#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/dates.h"
#include "database/error_dialogs.h"
#include "database/settings_store.h"
#include "database/versions.h"
#include "platform/ascii_text.h"
#include "platform/message_seam.h"
#include "platform/os.h"
#include "selection/logon_core.h"

namespace fs = std::filesystem;

namespace zel {
namespace {

// Last line of the confirmation that each refusing data check in ConnectData shows.
const char* kAskAgain = "データ選択画面を開き、別のデータを選択しますか？";

void ErrorBox(const std::string& text) { Messages().MessageDlg(text, MsgKind::Error, MsgButtons::OK); }

// "\" of the application information's folder names is the native separator here.
std::string NativeFolder(std::string s) {
  // Each backslash becomes '/' and leading separators are dropped, so "\A\B" becomes "A/B", a
  // relative name that is joined under the common data folder and the documents folder.
  for (auto& c : s)
    if (c == '\\') c = '/';
  while (!s.empty() && s.front() == '/') s.erase(s.begin());
  return s;
}

// Errors are kept in ec rather than thrown, and success is judged by whether the directory exists
// afterwards, so a folder that already exists also counts as success.
bool MakeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

}  // namespace

bool AskChooseAgain(const std::string& line1, const std::string& line2, const std::string& line3) {
  // The record is prepared for three lines on every call; a two-line call leaves the third text
  // empty.
  TMessage2InfoRec rec;
  PrepareMessage2Info(rec, 3);
  rec.lines[0].text = line1;
  rec.lines[1].text = line2;
  rec.lines[2].text = line3;
  return Messages().MessageBox2(rec) == mrOk;
}

TRendoSession::TRendoSession() = default;

TRendoSession::~TRendoSession() {
  // Any exception from Release is swallowed so that none leaves the destructor.
  try {
    Release();
  } catch (...) {
  }
}

bool TRendoSession::AcquireStartupGuards() {
  struct Guard {
    const char* name;
    const char* text;
  };
  const Guard guards[] = {
      {"CORVINA000", "ゾルダー財務が起動しています。同時に起動することは出来ません。"},
      {"CORVINA_TOOLS", "ゾルダー財務ツールが起動しています。同時に起動することは出来ません。"},
      {"ZELMORA_RENDO", "アプリケーションは既に起動しています。"},
  };
  // The guards are tested in order, and the first one held decides which box is shown.
  for (const auto& g : guards) {
    if (TNamedMutex::IsHeld(g.name)) {
      Messages().MessageDlg(g.text, MsgKind::Information, MsgButtons::OK);
      return false;
    }
  }
  // Between the test and the creation another wizard may have started: it then holds it.
  if (!wizardMutex_.Create("ZELMORA_RENDO")) {
    // guards[2] is the wizard's own entry, so a lost race shows the same text as a wizard found
    // running.
    Messages().MessageDlg(guards[2].text, MsgKind::Information, MsgButtons::OK);
    return false;
  }
  return true;
}

bool TRendoSession::ReadAppInfo() {
  const int r = zel::ReadAppInfo(os::ExePath(), AppInfo());
  // Reader results: 1 is success, 0 means the file is missing, -1 means a value is unreadable, and
  // any other value gets the generic text.
  if (r == 1) return true;
  if (r == 0)
    ErrorBox("アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\rアプリケーションを強制終了します。");
  else if (r == -1)
    ErrorBox("アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\rアプリケーションを強制終了します。");
  else
    ErrorBox("アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。\rアプリケーションを強制終了します。");
  return false;
}

bool TRendoSession::SetUpExportKind(const std::string& exportFile, int functionId) {
  exporter_ = std::make_unique<THojinZeiGenkaDataExport>(os::ExePath(), exportFile, functionId);
  // An empty TargetName is how the exporter reports that its start-up information could not be set
  // up.
  if (exporter_->TargetName.empty()) {
    ErrorBox("起動情報の初期化に失敗しました。アプリケーションを強制終了します。");
    return false;
  }
  if (!VersionCheck(exporter_->ProgramVer, exporter_->RequiredVersion)) {
    ErrorBox("このアプリケーションはインストールされている「" + AppInfo().Zaimu.AppTitle +
             "」のバージョンに対応していません。\rバージョン:" + exporter_->RequiredVersion +
             "以降をインストールしてください。\r\rアプリケーションを強制終了します。");
    return false;
  }
  // With no documents folder the program's folder is used; trailing '/' is trimmed, but a lone "/"
  // is kept.
  documentFolder_ = os::DocumentsDir();
  if (documentFolder_.empty()) documentFolder_ = os::ExeDir();
  while (documentFolder_.size() > 1 && documentFolder_.back() == '/') documentFolder_.pop_back();
  return true;
}

bool TRendoSession::InitializeApplication() {
  const std::string failure = "アプリケーションの初期化に失敗しました。\r%sを終了します。";
  // lastMessage starts as the generic text with an empty name and is replaced when a more specific
  // cause is known; ReadLocalSettingsAtStartup is handed it as well.
  std::string lastMessage = FormatText(failure, {""});
  bool ok = false;
  try {
    auto& s = AppSettings();
    const auto& info = AppInfo();
    s.appDisplayName.clear();
    s.windowsMajorVersion = os::OsMajorVersion();
    s.menuHeight = s.captionHeight = s.frameHeight = 0;
    s.runMode = 0;
    s.userName = os::UserName();
    s.computerName = os::ComputerName();
    s.exeDir = os::ExeDir();
    // The suite folder is the parent of the program's folder; print, help and sql are its
    // subfolders.
    s.suiteDir = fs::path(s.exeDir).parent_path().string();
    s.printDir = os::JoinPath(s.suiteDir, "print");
    s.helpDir = os::JoinPath(s.suiteDir, "help");
    s.sqlDir = os::JoinPath(s.suiteDir, "sql");
    const std::string common = os::CommonAppDataDir();
    if (common.empty()) {
      // The display name is empty here, since it was cleared above.
      lastMessage = FormatText(failure + "\rデータフォルダの取得に失敗しました。", {s.appDisplayName});
      throw std::runtime_error("no common application data folder");
    }
    const std::string home = NativeFolder(info.Zaimu.HomeDir);
    s.dataRoot = os::JoinPath(common, home);
    s.iniDir = os::JoinPath(s.dataRoot, "ini");
    s.logDir = os::JoinPath(s.dataRoot, "log");
    s.tempDir = os::JoinPath(s.dataRoot, "temp");
    // The results of creating these folders are not checked.
    for (const auto* d : {&s.iniDir, &s.logDir, &s.tempDir}) MakeFolder(*d);
    s.personalDir = os::JoinPath(documentFolder_.empty() ? os::DocumentsDir() : documentFolder_, home);
    MakeFolder(s.personalDir);
    s.systemDir = os::SystemDir();
    const std::string temp = os::TempDir();
    // When the system temp path is not a directory, both work temp folders stay empty.
    s.workTempDir = fs::is_directory(temp) ? temp : std::string();
    s.eChoboTempDir = s.workTempDir.empty() ? std::string() : os::JoinPath(s.workTempDir, info.EChobo.DataDir);
    s.sysDataDir = os::JoinPath(s.dataRoot, "data");
    s.selectedDataPath.clear();
    s.selectedListPath.clear();
    s.hostName = s.computerName;
    const auto cred = DefaultDbCredentials();
    s.dbUser = cred.user;
    s.dbPassword = cred.password;
    s.localSettingsFile = os::JoinPath(s.dataRoot, info.Zaimu.AppName + ".ini");
    // The data definition and data file names are replaced only when the application information
    // gives them.
    if (!info.Zaimu.DataDefFile.empty()) s.dataDefFile = info.Zaimu.DataDefFile;
    if (!info.Zaimu.DataFile.empty()) s.dataFile = info.Zaimu.DataFile;

    if (!ReadLocalSettingsAtStartup(lastMessage)) throw std::runtime_error("local settings");
    // A data module is created only when none exists, and ownsDM_ limits Release to destroying one
    // that this session created.
    if (!DMExists()) {
      CreateDM();
      ownsDM_ = true;
    }
    ok = true;
  } catch (...) {
    // Every failure ends in the one box below, as the wizard shows it.
  }
  if (!ok) Messages().MessageDlg(lastMessage, MsgKind::Error, MsgButtons::Yes);
  return ok;
}

bool TRendoSession::Logon(int connectMode, const std::string& code, const std::string& password) {
  AppSettings().appDisplayName = "ゼルモラ連動コンポーネント";
  // The connection mode is stored before the attempt; ConnectData later reads it to decide whether
  // to make the path absolute.
  AppSettings().connectMode = connectMode;
  if (LogonAttempt(connectMode, code, password).outcome != TLogonOutcome::Success) {
    // A refused logon leaves the system database to be disconnected.
    DM().CloseAll();
    return false;
  }
  // Set before the preferences are read, so the Release on failure also deletes the logon record.
  loggedOn_ = true;
  if (!fnGetSysDef()) {
    Release();
    return false;
  }
  // The result of reading the era table is not checked.
  fnGetGengo();
  return true;
}

bool TRendoSession::ConnectData(const std::string& folder) {
  auto& s = AppSettings();
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Only stand-alone mode (0) resolves the path locally. Trimming runs again after normalising:
  // "/d/x/." normalises to "/d/x/", which is trimmed to "/d/x".
  if (s.connectMode == 0 && !path.empty()) path = fs::absolute(path).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  s.selectedDataPath = path;
  s.selectedListPath = path;

  if (!DM().fnAccDatConnected(s.hostName, path, 1)) {
    AskChooseAgain("データの接続に失敗しました。", kAskAgain);
    return false;
  }
  // Set only after a successful connection, so each later failure can call ReleaseData to undo it.
  dataConnected_ = true;
  if (!fnGetAccInfo()) {
    AskChooseAgain("データの接続に失敗しました。", kAskAgain);
    ReleaseData();
    return false;
  }
  bool allowed = false;
  try {
    allowed = fnGetExistsOpeDefSisetu();
  } catch (const std::exception& e) {
    ShowErrorDetail("データ使用権限の問い合わせに失敗しました。", e.what());
    ReleaseData();
    return false;
  }
  if (!allowed) {
    AskChooseAgain("このデータを扱う権限がありません。", kAskAgain);
    ReleaseData();
    return false;
  }
  // Without an exporter the data must be at least version "12.0.0".
  const std::string required = exporter_ ? exporter_->RequiredVersion : "12.0.0";
  if (!VersionCheck(fnGetDataBaseVer(), required)) {
    AskChooseAgain("このプログラムで処理できるデータバージョンに達していません。",
                   "データバージョン:" + required + "以降のデータを選択して下さい。", kAskAgain);
    ReleaseData();
    return false;
  }
  return true;
}

bool TRendoSession::CheckExportFile(const std::string& text) {
  // Refuses an empty text, one ending in '/' and a path with no file name, such as "/tmp/dir/".
  if (text.empty() || text.back() == '/' || fs::path(text).filename().empty()) {
    Messages().MessageDlg("中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r",
                          MsgKind::Warning, MsgButtons::OK);
    return false;
  }
  const std::string folder = fs::path(text).parent_path().string();
  const std::string drive = os::DriveOf(text);
  auto withSep = [](std::string s) { return s.empty() || s.back() == '/' ? s : s + "/"; };
  // The protected root is there on every system this runs on, whatever the kernel's version
  // number says; the version test only ever spared Windows releases older than this platform.
  if (!folder.empty() && withSep(folder) == withSep(drive)) {
    Messages().MessageDlg("ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(" + drive + ")直下にﾌｧｲﾙは指定できません。\r" +
                              "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r",
                          MsgKind::Warning, MsgButtons::OK);
    return false;
  }
  return true;
}

void TRendoSession::FillExporter(const std::string& exportFile) {
  // Needs the exporter from SetUpExportKind and the data set's values read by ConnectData.
  auto& e = *exporter_;
  const auto& a = AccInfo();
  // Leaving "page2".
  e.DataFolder = AppSettings().selectedDataPath;
  e.KomonsakiName = a.SHOUGOU;
  e.Nendo = a.NENDO;
  e.JigyouNendoFrom = a.KISHU;
  e.JigyouNendoTo = a.KIMATU;
  e.Sime = a.SIME;
  e.PeriodStartNo = a.StartSlot;
  e.PeriodEndNo = a.EndSlot;
  e.PeriodLastNo = a.EndSlot;
  e.TaxExclusive = a.TAXDEFUH;
  e.KazeiKubun = a.TAXKANNI;
  e.TaxJigyou = a.TAXJIGYOU;
  e.UriageZeigakuKeisan = 0;
  e.HoujinKojinKubun = a.DATATYPE;
  e.CodeType = a.CODETYPE;
  e.SyotokuSyurui = 0;
  // Only for DATATYPE 2: CODETYPE 2 gives 3, CODETYPE 4 gives 4 and any other gives 1; every other
  // data type keeps 0.
  if (a.DATATYPE == 2) e.SyotokuSyurui = a.CODETYPE == 2 ? 3 : a.CODETYPE == 4 ? 4 : 1;
  // The summary step: the whole fiscal year, and the output path (a bare name goes to the
  // document folder).
  e.PeriodStartNo = a.StartSlot;
  e.PeriodEndNo = a.EndSlot;
  e.PeriodLastNo = a.EndSlot;
  // "bare.xml" has no parent path and becomes the document folder joined with "bare.xml".
  if (fs::path(exportFile).has_parent_path())
    e.ExportFile = exportFile;
  else
    e.ExportFile = os::JoinPath(documentFolder_, exportFile);
}

void TRendoSession::ReleaseData() {
  // Without a connected data set there is nothing to release, which makes a second call do
  // nothing.
  if (!dataConnected_) return;
  auto& s = AppSettings();
  auto& dm = DM();
  // A dropped connection is made again first so that the disconnect call can run on it.
  if (!dm.IBDatabaseDAT.Connected()) dm.fnAccDatConnected(s.hostName, s.selectedDataPath, 0);
  if (dm.IBDatabaseDAT.Connected()) dm.AccDatDisconnect(s.selectedDataPath, 1, 1);
  dataConnected_ = false;
}

void TRendoSession::Release() {
  if (DMExists()) {
    ReleaseData();
    if (loggedOn_) {
      auto& dm = DM();
      // The logon record is deleted only when the system database can be connected.
      if (dm.fnAccDefConnected(AppSettings().hostName, 1)) DeleteLogonInfo();
      loggedOn_ = false;
    }
    DM().CloseAll();
    if (ownsDM_) {
      DestroyDM();
      ownsDM_ = false;
    }
  }
  // The exporter writes its settings file when it goes.
  exporter_.reset();
  // Released last, so no other run can start before the exporter has written its settings file.
  wizardMutex_.Release();
}

}  // namespace zel
