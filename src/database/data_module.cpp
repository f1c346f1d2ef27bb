#include "database/data_module.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/app_settings.h"
#include "database/error_dialogs.h"
#include "platform/ascii_text.h"
#include "platform/os.h"

namespace zel {

namespace fs = std::filesystem;

namespace {

// The single instance behind DM(); CreateDM makes it and DestroyDM releases it.
std::unique_ptr<TDM> g_dm;

// Engine error codes compared with IBErrorCode(). After a failed user connection, kFileIOError
// suppresses the data-verify hook. In AccDatValidate, both codes count as a passing result.
constexpr int64_t kFileIOError = 335544344;
constexpr int64_t kBadAttachParams = 335544325;

// A local path: the native separator between folder and file.
std::string JoinLocal(const std::string& folder, const std::string& file) {
  // An empty folder yields the bare file name, and a trailing '/' is not doubled; "/data" plus
  // "zdacc.fdb" gives "/data/zdacc.fdb".
  if (folder.empty()) return file;
  if (folder.back() == '/') return folder + file;
  return folder + "/" + file;
}

// A path on a server keeps the server's own separator: "\" when the folder has one.
std::string JoinServer(const std::string& folder, const std::string& file) {
  // The separator is chosen from the folder text: "D:\Zel" gives "D:\Zel\zdacc.fdb", while
  // "/srv/zel" is joined with '/'.
  char sep = folder.find('\\') != std::string::npos ? '\\' : '/';
  if (folder.empty()) return file;
  if (folder.back() == sep) return folder + file;
  return folder + sep + file;
}

// Attaches one of the module's databases under a name with the given connection parameters.
void OpenDatabase(fb::TIBDatabase& db, const std::string& name, std::vector<std::string> params) {
  // Params is replaced as a whole before Open, so parameters from an earlier attach on the same
  // object never carry over.
  db.SQLDialect = 3;
  db.DatabaseName = name;
  db.Params = std::move(params);
  db.Open();
}

// Disconnect that cannot leave a half-dead attachment behind.
void SafeClose(fb::TIBDatabase& db) {
  try {
    db.Close();
  } catch (...) {
    // The Close error is not passed on; ForceClose runs in its place.
    db.ForceClose();
  }
}

}  // namespace

// ---- the operation pattern ---------------------------------------------------------------

TTransactionScope::TTransactionScope(fb::TIBTransaction& tr) : tr_(tr) {
  // Starts a transaction only when none is active. An already running transaction is joined, and
  // started_ stays false, so Commit and Rollback leave it to its owner.
  if (!tr_.InTransaction()) {
    tr_.StartTransaction();
    started_ = true;
  }
}

TTransactionScope::~TTransactionScope() {
  // Rolls back whenever Commit was not reached, for example when an exception leaves the try block
  // between the SQL and tr.Commit().
  if (!done_) Rollback();
}

void TTransactionScope::Commit() {
  if (started_ && tr_.InTransaction()) tr_.Commit();
  done_ = true;  // only now: a commit that fails is rolled back like any other failure
}

void TTransactionScope::Rollback() noexcept {
  // Marked done first, so the destructor never rolls back a second time.
  done_ = true;
  if (!started_) return;
  try {
    if (tr_.InTransaction()) tr_.Rollback();
  } catch (...) {
    // The connection may be gone; the error that brought us here is the one to report.
  }
}

void ReportOperationError(const std::exception& error, const std::string& tag,
                          const std::string& message, bool recover) {
  // Engine errors go to ReportIBError with the tag and the recover flag. Any other exception shows
  // its what() text, and both tag and recover are then unused.
  if (const auto* ib = dynamic_cast<const fb::EIBError*>(&error))
    ReportIBError(*ib, tag, message, recover);
  else
    ShowErrorDetail(message, error.what(), MsgKind::Error);
}

// -----------------------------------------------------------------------------------------

TDM::TDM()
    : IBTransactionDEF(&IBDatabaseDEF),
      IBTransactionDAT(&IBDatabaseDAT),
      IBTransactionDATSS(&IBDatabaseDAT),
      IBQSysDefGet(&IBDatabaseDEF, &IBTransactionDEF),
      IBQSysDefPut(&IBDatabaseDEF, &IBTransactionDEF),
      QueryDef(&IBDatabaseDEF, &IBTransactionDEF),
      IBSQLDEF(&IBDatabaseDEF, &IBTransactionDEF),
      IBQACC1(&IBDatabaseDAT, &IBTransactionDAT),
      IBTransFileMan(&IBFileMan),
      IBQueryFileMan(&IBFileMan, &IBTransFileMan),
      IBSQLFileMan(&IBFileMan, &IBTransFileMan),
      alive_(std::make_shared<bool>(true)) {
  // IBTransactionDATSS shares the user database but uses concurrency (snapshot) isolation; all
  // four transactions use nowait, so a lock conflict fails at once instead of waiting.
  const std::vector<std::string> rc = {"read_committed", "rec_version", "nowait"};
  IBDatabaseDEF.DefaultTransaction = &IBTransactionDEF;
  IBTransactionDEF.Params = rc;
  IBDatabaseDAT.DefaultTransaction = &IBTransactionDAT;
  IBTransactionDAT.Params = rc;
  IBTransactionDATSS.Params = {"concurrency", "nowait"};
  IBFileMan.DefaultTransaction = &IBTransFileMan;
  IBTransFileMan.Params = rc;
}

TDM::~TDM() {
  *alive_ = false;
  CloseAll();
}

void TDM::CloseAll() {
  // Closes the user and file-manager databases before the system database; databases that are not
  // connected are skipped.
  for (fb::TIBDatabase* db : {&IBDatabaseDAT, &IBFileMan, &IBDatabaseDEF}) {
    if (db->Connected()) SafeClose(*db);
  }
}

// ---- names ---------------------------------------------------------------------------

bool TDM::IsRemote(const std::string& host) const {
  const auto& s = AppSettings();
  return s.connectMode != 0 && !host.empty() && host != "127.0.0.1";
}

std::string TDM::SysDatabaseName(const std::string& host) const {
  const auto& s = AppSettings();
  std::string h = host.empty() ? s.hostName : host;
  // Example: host "srv" with sysDataDir "D:\Zel" gives "srv:D:\Zel\zdaccdef.fdb"; locally it is
  // sysDataDir joined with '/'.
  if (IsRemote(h)) return h + ":" + JoinServer(s.sysDataDir, s.dataDefFile);
  return JoinLocal(s.sysDataDir, s.dataDefFile);
}

std::string TDM::UserDatabaseName(const std::string& host, const std::string& folder) const {
  const auto& s = AppSettings();
  std::string h = host.empty() ? s.hostName : host;
  std::string f = folder.empty() ? s.selectedDataPath : folder;
  if (IsRemote(h)) return h + ":" + JoinServer(f, s.dataFile);
  return JoinLocal(f, s.dataFile);
}

std::string TDM::FileManDatabaseName(const std::string& host) const {
  const auto& s = AppSettings();
  std::string h = host.empty() ? s.hostName : host;
  if (IsRemote(h)) return h + ":" + JoinServer(s.sysDataDir, "zdfileman.fdb");
  return JoinLocal(s.sysDataDir, "zdfileman.fdb");
}

std::vector<std::string> TDM::ConnectionParams() const {
  const auto& s = AppSettings();
  // AccDatInConnection and AccDatValidate take elements 0 and 1 as user and password, so this
  // order must stay.
  return {"user_name=" + s.dbUser, "password=" + s.dbPassword, "lc_ctype=SJIS_0208"};
}

// ---- connections -----------------------------------------------------------------------

bool TDM::fnAccDefConnected(const std::string& host, bool showErrors) {
  static const char* kMsg = "システムデータベースの接続処理に失敗しました。";
  std::string h = host.empty() ? AppSettings().hostName : host;
  // Returns true for an existing attachment without comparing its host with h.
  if (IBDatabaseDEF.Connected()) return true;
  try {
    OpenDatabase(IBDatabaseDEF, SysDatabaseName(h), ConnectionParams());
    return IBDatabaseDEF.Connected();
  } catch (const fb::EIBError& e) {
    // With showErrors false, the exception goes to the caller; otherwise it is reported and the
    // result is false.
    if (!showErrors) throw;
    ReportIBError(e, "TDM.fnAccDefConnected", kMsg, false);
  } catch (const std::exception& e) {
    if (!showErrors) throw;
    ShowErrorDetail(kMsg, e.what());
  }
  return false;
}

bool TDM::fnAccDatConnected(const std::string& host, const std::string& folder, bool markInUse) {
  static const char* kMsg =
      "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または "
      "使用中の可能性がありますので接続パスを確認して下さい。";
  const auto& s = AppSettings();
  std::string h = host.empty() ? s.hostName : host;
  std::string f = folder.empty() ? s.selectedDataPath : folder;
  try {
    // At most one user database at a time: the previous one goes first.
    if (IBDatabaseDAT.Connected()) SafeClose(IBDatabaseDAT);
    OpenDatabase(IBDatabaseDAT, UserDatabaseName(h, f), ConnectionParams());
    // The in-use hook runs only after a successful open, and only when markInUse is set and the
    // hook is assigned.
    if (markInUse && MarkDataInUse) MarkDataInUse(h, f);
    return IBDatabaseDAT.Connected();
  } catch (const fb::EIBError& e) {
    ReportIBError(e, "TDM.fnAccDatConnected", kMsg, false);
    // Any engine error except kFileIOError runs the quiet, non-forced verify hook, which still
    // obeys the damage-check setting.
    if (e.IBErrorCode() != kFileIOError) CallDataVerifyHook(h, f, false, true);
  } catch (const std::exception& e) {
    ShowErrorDetail(kMsg, e.what());
  }
  return false;
}

bool TDM::AccDatDisconnect(const std::string& folder, bool markFree, bool refreshList) {
  std::string f = folder.empty() ? AppSettings().selectedDataPath : folder;
  // The release hook runs while the database is still attached. Its failure is shown, but the
  // disconnect goes ahead and true is returned.
  if ((markFree || refreshList) && ReleaseDataInfo) {
    try {
      ReleaseDataInfo(f, markFree, refreshList);
    } catch (const std::exception& e) {
      ShowErrorDetail("データ情報の更新に失敗しました。", e.what());
    }
  }
  if (IBDatabaseDAT.Connected()) SafeClose(IBDatabaseDAT);
  // Cleared so the credentials no longer sit in the connection object after a disconnect.
  IBDatabaseDAT.Params.clear();
  return true;
}

bool TDM::fnFileManConnected(const std::string& host) {
  const auto& s = AppSettings();
  try {
    // Stand-alone mode checks the local file. Client mode asks the server's FExist procedure,
    // which needs the system database. A missing file returns false before any attach.
    bool exists = s.connectMode == 0 ? fs::exists(JoinLocal(s.sysDataDir, "zdfileman.fdb"))
                                     : ServerFileOperation("FExist", JoinServer(s.sysDataDir, "zdfileman.fdb"));
    if (!exists) return false;
    std::string h = host.empty() ? s.hostName : host;
    if (IBFileMan.Connected()) return true;
    OpenDatabase(IBFileMan, FileManDatabaseName(h), ConnectionParams());
    return IBFileMan.Connected();
  } catch (...) {
    // Every failure, including an attach error, becomes a silent false.
    return false;
  }
}

bool TDM::AccDatInConnection(int kind, const std::string& host, bool keepOwn, const std::string& folder) {
  static const char* kMsg = "データベースの使用情報の取得に失敗しました。";
  const auto& s = AppSettings();
  std::string h = host.empty() ? s.hostName : host;
  if (TrimBlanks(folder).empty()) return false;
  const int mode = s.connectMode;
  const bool remote = IsRemote(h);
  std::string file = kind == 0 ? s.dataDefFile : s.dataFile;
  // Both the target and each name reported by the engine pass through this same normalisation:
  // canonical form for local paths, ASCII lower case, then the short-name form. The comparison is
  // therefore like with like.
  auto normal = [&](const std::string& p) {
    std::string n = p;
    if (!remote) {
      // The engine reports the names it expanded: compare local paths in that form.
      std::error_code ec;
      fs::path c = fs::weakly_canonical(fs::path(p), ec);
      n = ec ? fs::path(p).lexically_normal().string() : c.string();
    }
    return ShortDbPath(LowerAscii(n), mode);
  };
  std::string target = normal(remote ? JoinServer(folder, file) : JoinLocal(folder, file));

  fb::TIBDatabase& own = kind == 0 ? IBDatabaseDEF : IBDatabaseDAT;
  // Unless keepOwn is set, this module's own attachment is closed during the query so it is not
  // counted among the attachments. It is reopened at the end.
  const bool reconnect = !keepOwn && own.Connected();
  bool result = false;
  try {
    if (reconnect) SafeClose(own);
    const auto params = ConnectionParams();
    auto names = fb::TIBDatabase::AttachedDatabases(remote ? h : "", {params[0], params[1]});
    for (const auto& n : names) {
      if (normal(n) == target) {
        result = true;
        break;
      }
    }
  } catch (const std::exception& e) {
    ReportOperationError(e, "TDM.AccDatInConnection", kMsg);
    result = false;
  }
  // Reopens with the parameters still held in own.Params. A failure is reported with recover true
  // and does not change result.
  if (reconnect && !own.Connected()) {
    try {
      own.Open();
    } catch (const fb::EIBError& e) {
      ReportIBError(e, "TDM.AccDatInConnection", kMsg, true);
    }
  }
  return result;
}

std::string TDM::ShortDbPath(const std::string& path, int mode) {
  if (mode == 0) {
    std::string shortName = os::ShortPathName(path);
    return shortName.empty() ? path : shortName;
  }
  // Uses the server's conversion procedure, which needs the system database.
  std::string shortName = ServerLongToShortFileName(path);
  // A failed conversion must not make every unconvertible name compare equal.
  return shortName.empty() ? path : shortName;
}

bool TDM::AccDatValidate(TProtocol protocol, const std::string& host, const std::string& databasePath) {
  const bool wasConnected = IBDatabaseDAT.Connected();
  // The module's own user attachment is closed while the engine validates the file.
  if (wasConnected) SafeClose(IBDatabaseDAT);
  try {
    const auto params = ConnectionParams();
    auto lines = fb::TIBDatabase::ValidateDatabase(protocol == TProtocol::TCP ? host : "", databasePath,
                                                   {params[0], params[1]});
    // Sound only when every output line is blank; an empty list also counts as sound.
    bool sound = std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return TrimBlanks(l).empty(); });
    // Reopened only on this success path; after an exception the user database stays closed.
    if (wasConnected) IBDatabaseDAT.Open();
    return sound;
  } catch (const fb::EIBError& e) {
    // Only these two codes return true; every other engine error returns false.
    return e.IBErrorCode() == kBadAttachParams || e.IBErrorCode() == kFileIOError;
  } catch (...) {
    return false;
  }
}

bool TDM::AccDatDropDatabase(const std::string& host, const std::string& folder) {
  static const char* kMsg = "ユーザーデータベースの削除処理に失敗しました。\r接続パスを確認して下さい。";
  // An empty folder is refused here, where UserDatabaseName would otherwise fall back to
  // selectedDataPath.
  if (folder.empty()) return false;
  std::string h = host.empty() ? AppSettings().hostName : host;
  try {
    fb::TIBDatabase db;
    // The same name rule as the connection: "127.0.0.1" is this computer's file.
    OpenDatabase(db, UserDatabaseName(h, folder), ConnectionParams());
    db.DropDatabase();
    return true;
  } catch (const std::exception& e) {
    ReportOperationError(e, "TDM.AccDatDropDatabase", kMsg);
  }
  return false;
}

int TDM::CallDataVerifyHook(const std::string& host, const std::string& folder, bool force, bool quiet) {
  if (!force) {
    // Without force, the hook runs only when the setting is 1, and a missing setting function
    // counts as 1. A skipped or missing hook returns 1.
    int setting = DataDamageCheckSetting ? DataDamageCheckSetting() : 1;
    if (setting != 1) return 1;
  }
  if (!DataVerifyHook) return 1;
  return DataVerifyHook(host, folder, quiet);
}

// ---- periphery ---------------------------------------------------------------------------

bool TDM::ServerFileOperation(const std::string& mode, const std::string& path1, const std::string& path2) {
  const std::string up = UpperAscii(mode);
  // The mode is matched without regard to case but is passed to the procedure as given; an unknown
  // mode returns false without touching the database.
  const bool fileOp = up == "FEXIST" || up == "FCOPY" || up == "FDEL";
  const bool dirOp = up == "DEXIST" || up == "MKDIR" || up == "RMDIR";
  if (!fileOp && !dirOp) return false;
  // Connects the system database on demand, with errors shown.
  if (!IBDatabaseDEF.Connected() && !fnAccDefConnected(AppSettings().hostName, true)) return false;
  try {
    TTransactionScope tr(IBTransactionDEF);
    fb::TIBSQL q(&IBDatabaseDEF, &IBTransactionDEF);
    if (fileOp) {
      q.SQL = {"SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)"};
      q.ParamByName("FILEPATH2").SetString(path2);
    } else {
      q.SQL = {"SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)"};
    }
    q.ParamByName("MODE").SetString(mode);
    q.ParamByName("FILEPATH1").SetString(path1);
    q.Open();
    // True only when a row comes back with WBOOL equal to 1.
    bool ok = !q.Eof() && q.FieldByName("WBOOL").AsInteger() == 1;
    q.Close();
    tr.Commit();
    return ok;
  } catch (const std::exception& e) {
    ReportOperationError(e, "TDM.ServerFileOperation", "サーバーへのファイル操作(" + mode + ")に失敗しました。");
  }
  return false;
}

std::string TDM::ServerLongToShortFileName(const std::string& path) {
  static const char* kMsg = "サーバーからのファイル名の変換(LongToShort)に失敗しました。";
  if (!IBDatabaseDEF.Connected() && !fnAccDefConnected(AppSettings().hostName, true)) return {};
  try {
    TTransactionScope tr(IBTransactionDEF);
    fb::TIBSQL q(&IBDatabaseDEF, &IBTransactionDEF);
    q.SQL = {"SELECT SHORTNAME FROM LONGTOSHORTFILENAME(:LONGNAME)"};
    q.ParamByName("LONGNAME").SetString(path);
    q.Open();
    // No row gives "", the same as an error, and ShortDbPath then falls back to the long path.
    std::string r = q.Eof() ? std::string() : TrimBlanks(q.FieldByName("SHORTNAME").AsString());
    q.Close();
    tr.Commit();
    return r;
  } catch (const std::exception& e) {
    ReportOperationError(e, "TDM.ServerLongToShortFileName", kMsg);
  }
  return {};
}

bool TDM::DirExists(const std::string& path) {
  if (AppSettings().connectMode == 0) {
    std::error_code ec;
    // The error_code overloads turn file-system errors into false instead of exceptions.
    return fs::is_directory(path, ec);
  }
  return ServerFileOperation("DExist", path);
}

bool TDM::ForceDirectories(const std::string& path) {
  if (AppSettings().connectMode == 0) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Success is judged by the directory existing afterwards, so a directory that already existed
    // also gives true.
    return fs::is_directory(path, ec);
  }
  return ServerFileOperation("MkDir", path);
}

bool TDM::RemoveDir(const std::string& path) {
  if (AppSettings().connectMode == 0) {
    std::error_code ec;
    // fs::remove deletes only an empty directory; a non-empty one gives false.
    return fs::is_directory(path, ec) && fs::remove(path, ec);
  }
  return ServerFileOperation("RmDir", path);
}

bool TDM::FileExists(const std::string& path) {
  if (AppSettings().connectMode == 0) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
  }
  return ServerFileOperation("FExist", path);
}

bool TDM::DeleteFile(const std::string& path) {
  if (AppSettings().connectMode == 0) {
    std::error_code ec;
    // Also false when the file did not exist.
    return fs::remove(path, ec);
  }
  return ServerFileOperation("FDel", path);
}

bool TDM::MoveFile(const std::string& from, const std::string& to) {
  if (AppSettings().connectMode == 0) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // Across file systems: copy, then remove the source.
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) return false;
    return fs::remove(from, ec);
  }
  // The delete runs only after a successful copy.
  return ServerFileOperation("FCopy", from, to) && ServerFileOperation("FDel", from);
}

bool TDM::CopyFile(const std::string& from, const std::string& to) {
  if (AppSettings().connectMode == 0) {
    std::error_code ec;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  }
  return ServerFileOperation("FCopy", from, to);
}

namespace {

// Whether the system tables list a table's fields, or the one field when field is given.
bool RelationFieldsExist(fb::TIBDatabase& db, fb::TIBTransaction& t, const std::string& table,
                         const std::string* field, const char* tag, const char* message) {
  try {
    TTransactionScope tr(t);
    fb::TIBSQL q(&db, &t);
    // A table counts as existing when it has at least one row here. Names are upper-cased before
    // binding to match the stored unquoted names.
    q.SQL = {"SELECT Count(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:Table_NAME"};
    if (field) q.SQL.push_back("AND RDB$FIELD_NAME=:Field_NAME");
    q.ParamByName("Table_NAME").SetString(UpperAscii(table));
    if (field) q.ParamByName("Field_NAME").SetString(UpperAscii(*field));
    q.Open();
    bool r = !q.Eof() && q.FieldByName("COUNT").AsInteger() > 0;
    q.Close();
    tr.Commit();
    return r;
  } catch (const std::exception& e) {
    // An error gives false, the same answer as absence.
    ReportOperationError(e, tag, message);
  }
  return false;
}

}  // namespace

bool TDM::fnExistence_Table(const std::string& table, bool userDb) {
  return RelationFieldsExist(userDb ? IBDatabaseDAT : IBDatabaseDEF, userDb ? IBTransactionDAT : IBTransactionDEF,
                             table, nullptr, "TDM.fnExistence_Table", "テーブルの確認に失敗しました。");
}

bool TDM::fnExistence_Field(const std::string& table, const std::string& field, bool userDb) {
  return RelationFieldsExist(userDb ? IBDatabaseDAT : IBDatabaseDEF, userDb ? IBTransactionDAT : IBTransactionDEF,
                             table, &field, "TDM.fnExistence_Field", "フィールドの確認に失敗しました。");
}

namespace {

int CountSiwake(TDM& dm, const std::string& where, const std::string& scode, const std::string& tag) {
  try {
    TTransactionScope tr(dm.IBTransactionDAT);
    fb::TIBSQL q(&dm.IBDatabaseDAT, &dm.IBTransactionDAT);
    // The where text comes only from the three fixed callers; scode is bound as a parameter. The
    // -1 on failure is distinct from a count of 0.
    std::string sql = "SELECT COUNT(*) AS RECCNT FROM SIWAKE WHERE " + where;
    if (!scode.empty()) sql += " AND (SCODE=:SCODE)";
    q.SQL = {sql};
    if (!scode.empty()) q.ParamByName("SCODE").SetString(scode);
    q.Open();
    int n = q.Eof() ? 0 : static_cast<int>(q.FieldByName("RECCNT").AsInteger());
    q.Close();
    tr.Commit();
    return n;
  } catch (const std::exception& e) {
    ReportOperationError(e, tag, "仕訳件数の取得に失敗しました。");
  }
  return -1;
}

}  // namespace

int TDM::GetYukouSiwakeCount(const std::string& scode) {
  return CountSiwake(*this, "(DELFLG=0)", scode, "TDM.GetYukouSiwakeCount");
}
int TDM::GetUpDelSiwakeCount(const std::string& scode) {
  return CountSiwake(*this, "((UPDFLG<>0) OR (DELFLG<>0))", scode, "TDM.GetUpDelSiwakeCount");
}
int TDM::GetSiwakeCount(const std::string& scode) { return CountSiwake(*this, "(1=1)", scode, "TDM.GetSiwakeCount"); }

bool TDM::SetJobControl(int jobNo, bool on) {
  const auto& s = AppSettings();
  try {
    TTransactionScope tr(IBTransactionDEF);
    fb::TIBSQL q(&IBDatabaseDEF, &IBTransactionDEF);
    // Delete and optional insert share one transaction. With on false, the job's row for the group
    // is cleared. With on true, it is replaced by the current operator, computer and time. A
    // failure rolls back both.
    q.SQL = {"DELETE FROM JOBCONTROL2 WHERE (GROUPID=:GROUPID) AND (JOBNO=:JOBNO)"};
    q.ParamByName("GROUPID").SetInteger(s.groupId);
    q.ParamByName("JOBNO").SetInteger(jobNo);
    q.ExecSQL();
    if (on) {
      q.SQL = {"INSERT INTO JOBCONTROL2(GROUPID,JOBNO,OPCODE,PCNAME,JOBTIME)",
               "VALUES(:GROUPID,:JOBNO,:OPCODE,:PCNAME,CURRENT_TIMESTAMP)"};
      q.ParamByName("GROUPID").SetInteger(s.groupId);
      q.ParamByName("JOBNO").SetInteger(jobNo);
      q.ParamByName("OPCODE").SetInteger(s.operatorId);
      q.ParamByName("PCNAME").SetString(s.computerName);
      q.ExecSQL();
    }
    tr.Commit();
    return true;
  } catch (const std::exception& e) {
    ReportOperationError(e, "TDM.SetJobControl", "ジョブ管理情報の更新に失敗しました。");
  }
  return false;
}

namespace {

// Runs gbak for a database on a server. The credentials travel in the child's environment
// (ISC_USER / ISC_PASSWORD), never on its command line.
bool RunGbak(const std::vector<std::string>& args, const std::string& logFile, std::string& log) {
  const auto& s = AppSettings();
  std::string exe = JoinLocal(s.exeDir, "gbak");
  // Prefers gbak in exeDir; otherwise execvp looks it up on PATH.
  if (s.exeDir.empty() || !fs::exists(exe)) exe = "gbak";
  std::vector<std::string> argv = {exe};
  argv.insert(argv.end(), args.begin(), args.end());
  // -y sends gbak's output to logFile, which is removed first so the log read afterwards comes
  // from this run only.
  argv.insert(argv.end(), {"-y", logFile});
  std::error_code ec;
  fs::remove(logFile, ec);
  pid_t pid = fork();
  if (pid < 0) return false;
  // The child sets the credentials, sends stdin, stdout and stderr to /dev/null, and exits with
  // 127 when exec fails.
  if (pid == 0) {
    setenv("ISC_USER", s.dbUser.c_str(), 1);
    setenv("ISC_PASSWORD", s.dbPassword.c_str(), 1);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  int status = 0;
  // Retries the wait when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::ifstream in(logFile, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  log = ss.str();
  // Success needs exit status 0 and no "ERROR" in the log; a failed exec gives 127 and so false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && log.find("ERROR") == std::string::npos;
}

bool ServiceOrGbak(bool backup, const std::string& host, const std::string& from, const std::string& to) {
  const auto& s = AppSettings();
  const std::string failText = backup ? "バックアップ中にエラーが発生しました。\r" : "リストア中にエラーが発生しました。\r";
  std::string h = host.empty() ? s.hostName : host;
  // The service API is used whenever the engine is on this computer; gbak is used only for a
  // remote server in client mode.
  const bool useService = s.connectMode == 0 || h.empty() || h == "127.0.0.1";
  try {
    if (useService) {
      std::vector<std::string> params = {"user_name=" + s.dbUser, "password=" + s.dbPassword};
      const std::string svcHost;  // the engine of this computer
      if (backup) fb::BackupDatabase(svcHost, from, to, params);
      // Like gbak -r on a server: an existing database is never overwritten.
      else fb::RestoreDatabase(svcHost, from, to, params, false);
      return true;
    }
    std::string log;
    std::string logFile = JoinLocal(s.workTempDir.empty() ? s.tempDir : s.workTempDir, "gbak.log");
    // Backup uses -g, which turns garbage collection off. Restore uses -bu 4096 page buffers and
    // -p 16384-byte pages, with the server-side path prefixed by the host.
    std::vector<std::string> args = backup ? std::vector<std::string>{"-b", "-g", h + ":" + from, to}
                                           : std::vector<std::string>{"-r", "-bu", "4096", "-p", "16384", from,
                                                                      h + ":" + to};
    if (RunGbak(args, logFile, log)) return true;
    // gbak's log text is appended to the failure message.
    ShowErrorDetail(failText + log, "");
  } catch (const std::exception& e) {
    ReportOperationError(e, backup ? "TDM.BackupFDB" : "TDM.RestoreFDB", failText);
  }
  return false;
}

}  // namespace

bool TDM::BackupFDB(const std::string& host, const std::string& databasePath, const std::string& backupFile) {
  return ServiceOrGbak(true, host, databasePath, backupFile);
}

bool TDM::RestoreFDB(const std::string& host, const std::string& backupFile, const std::string& databasePath) {
  return ServiceOrGbak(false, host, backupFile, databasePath);
}

// ---- deferred actions --------------------------------------------------------------------

void TDM::Arm(TDeferredTimer& timer, void (TDM::*handler)()) {
  // Enabled is set first, and each handler checks and clears it, so arming twice before it fires
  // runs the action once. Without a scheduler, the handler runs at once.
  timer.Enabled = true;
  if (!scheduler_) {
    (this->*handler)();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  scheduler_->Schedule(timer.Interval, [this, handler, alive] {
    // Runs only while the weak pointer still locks and the flag is true, so it never calls into a
    // destroyed or closing module.
    if (auto a = alive.lock(); a && *a) (this->*handler)();
  });
}

void TDM::StartFormCloseTimer(std::intptr_t window) {
  // The handler reads and clears Tag, so one close is posted per start.
  TimerFormClose.Tag = window;
  Arm(TimerFormClose, &TDM::TimerFormCloseTimer);
}

void TDM::StartSyoriKidouTimer(const std::string& dialogName, bool modal, const std::string& params) {
  // Only the latest request is kept; a second start before the timer fires overwrites the first.
  SyoriKidouName = dialogName;
  SyoriKidouModal = modal;
  SyoriKidouParams = params;
  Arm(TimerSyoriKidou, &TDM::TimerSyoriKidouTimer);
}

void TDM::TimerFormCloseTimer() {
  if (!TimerFormClose.Enabled) return;
  TimerFormClose.Enabled = false;
  if (TimerFormClose.Tag != 0) {
    std::intptr_t window = TimerFormClose.Tag;
    TimerFormClose.Tag = 0;
    if (PostWindowClose) PostWindowClose(window);
  }
}

void TDM::TimerSyoriKidouTimer() {
  if (!TimerSyoriKidou.Enabled) return;
  TimerSyoriKidou.Enabled = false;
  // Copies and clears the request before calling the hook, so the hook may start a new launch.
  std::string name = SyoriKidouName, params = SyoriKidouParams;
  bool modal = SyoriKidouModal;
  SyoriKidouName.clear();
  SyoriKidouParams.clear();
  SyoriKidouModal = false;
  if (ProcessLaunchHook) ProcessLaunchHook(name, modal, params);
}

// ---- the instance --------------------------------------------------------------------------

TDM& DM() {
  // Throws before CreateDM and after DestroyDM.
  if (!g_dm) throw std::logic_error("the data module has not been created");
  return *g_dm;
}

TDM& CreateDM() {
  // A second call returns the existing instance.
  if (!g_dm) g_dm = std::make_unique<TDM>();
  return *g_dm;
}

// Destroying the instance runs ~TDM, which closes every connection.
void DestroyDM() { g_dm.reset(); }

bool DMExists() { return g_dm != nullptr; }

}  // namespace zel
