#pragma once
// TDM, the data module: the one owner of the framework's connections, transactions and
// shared queries (system database, user database of the selected data set, file-manager
// database), reached through DM(). Window-free: its two deferred actions go through
// IDeferredScheduler, which the window layer implements with timers, and the steps that
// belong to other units (data information, data verification, application end) are hook
// slots those units fill.
//
// Operations report database failures through ReportIBError and other failures through
// ShowErrorDetail, and answer their failure value; every operation starts the transaction
// it needs when it is not active and commits only what it started.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/error_report.h"
#include "database/fb/fb.h"

namespace zel {

// Runs an action once, after the current event has finished (the window layer uses a
// single-shot timer of `delayMs`). Without a scheduler the action runs at once.
class IDeferredScheduler {
 public:
  virtual ~IDeferredScheduler() = default;
  virtual void Schedule(int delayMs, std::function<void()> action) = 0;
};

// The transaction rule of every data-module operation: start the transaction when it is
// not active and end only what was started here. Not committed by the end of the scope
// (a failed commit included) means rolled back.
class TTransactionScope {
 public:
  explicit TTransactionScope(fb::TIBTransaction& tr);
  ~TTransactionScope();
  TTransactionScope(const TTransactionScope&) = delete;
  TTransactionScope& operator=(const TTransactionScope&) = delete;
  bool Started() const { return started_; }
  void Commit();
  void Rollback() noexcept;

 private:
  fb::TIBTransaction& tr_;
  bool started_ = false;
  bool done_ = false;
};

// The reporting half of the pattern: a database error goes to ReportIBError(tag, message,
// recover), any other to ShowErrorDetail(message, its text) as an error box.
void ReportOperationError(const std::exception& error, const std::string& tag,
                          const std::string& message, bool recover = true);

// Protocol of the validation service: the engine of this computer or a server over TCP.
enum class TProtocol { Local, TCP };

// The design-time state of one of the module's timers.
struct TDeferredTimer {
  bool Enabled = false;
  int Interval = 100;
  std::intptr_t Tag = 0;  // TimerFormClose: the window to close
};

class TDM {
 public:
  TDM();
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  // ---- Components -------------------------------------------------------------------
  fb::TIBDatabase IBDatabaseDEF;          // system database
  fb::TIBTransaction IBTransactionDEF;    // read_committed, rec_version, nowait
  fb::TIBDatabase IBDatabaseDAT;          // user database of the selected data set
  fb::TIBTransaction IBTransactionDAT;    // read_committed, rec_version, nowait
  fb::TIBTransaction IBTransactionDATSS;  // concurrency, nowait (snapshot reads)
  fb::TIBQuery IBQSysDefGet;              // system database
  fb::TIBQuery IBQSysDefPut;
  fb::TIBQuery QueryDef;
  fb::TIBSQL IBSQLDEF;
  fb::TIBQuery IBQACC1;                   // user database
  fb::TIBDatabase IBFileMan;              // file-manager database
  fb::TIBTransaction IBTransFileMan;
  fb::TIBQuery IBQueryFileMan;
  fb::TIBSQL IBSQLFileMan;
  TDeferredTimer TimerFormClose;
  TDeferredTimer TimerSyoriKidou;

  // ---- Hook slots (filled by the units that own the steps) ----------------------------
  // Data verification of a data folder: 1 good, 0 damaged (the wizard installs it).
  std::function<int(const std::string& host, const std::string& folder, bool quiet)> DataVerifyHook;
  // The group-scope setting "データ破損チェック区" (1 = check); unset reads as 1.
  std::function<int()> DataDamageCheckSetting;
  // fnAccDatConnected with markInUse: mark the connected data set in use (status 2).
  std::function<void(const std::string& host, const std::string& folder)> MarkDataInUse;
  // AccDatDisconnect with markFree/refreshList, while the user database is still connected.
  std::function<void(const std::string& folder, bool markFree, bool refreshList)> ReleaseDataInfo;
  // The framework's process-launch hook: opens a named dialog with parameter lines.
  std::function<void(const std::string& dialogName, bool modal, const std::string& params)> ProcessLaunchHook;
  // Posts the close message to a window (TimerFormClose).
  std::function<void(std::intptr_t window)> PostWindowClose;
  // True when a font of this name is installed (operator preferences).
  std::function<bool(const std::string& fontName)> FontExists;
  void SetScheduler(IDeferredScheduler* scheduler) { scheduler_ = scheduler; }

  // ---- Database names and parameters ---------------------------------------------------
  // Host "" means the host name of the settings; folder "" the selected data path.
  std::string SysDatabaseName(const std::string& host) const;
  std::string UserDatabaseName(const std::string& host, const std::string& folder) const;
  std::string FileManDatabaseName(const std::string& host) const;
  // "user_name=…", "password=…", "lc_ctype=SJIS_0208".
  std::vector<std::string> ConnectionParams() const;
  // True when names for host go through a server (mode non-zero and host not "127.0.0.1").
  bool IsRemote(const std::string& host) const;

  // ---- Connections ------------------------------------------------------------------
  // showErrors false lets a failure propagate (EIBError or std::exception), unlogged.
  bool fnAccDefConnected(const std::string& host = "", bool showErrors = true);
  bool fnAccDatConnected(const std::string& host, const std::string& folder, bool markInUse);
  bool AccDatDisconnect(const std::string& folder, bool markFree, bool refreshList);
  bool fnFileManConnected(const std::string& host = "");
  // kind 0 system database, 1 user database of folder.
  bool AccDatInConnection(int kind, const std::string& host, bool keepOwn, const std::string& folder);
  bool AccDatValidate(TProtocol protocol, const std::string& host, const std::string& databasePath);
  bool AccDatDropDatabase(const std::string& host, const std::string& folder);
  int CallDataVerifyHook(const std::string& host, const std::string& folder, bool force, bool quiet);
  std::string ShortDbPath(const std::string& path, int mode);
  // Disconnects everything (application end); errors are swallowed.
  void CloseAll();

  // ---- Periphery ------------------------------------------------------------------------
  // mode: "FExist", "FCopy", "FDel" (FILEOPERATION) or "DExist", "MkDir", "RmDir"
  // (DIRECTORYTEST), on the system database; true when WBOOL is 1.
  bool ServerFileOperation(const std::string& mode, const std::string& path1, const std::string& path2 = "");
  std::string ServerLongToShortFileName(const std::string& path);  // "" on failure
  // File operations: on this computer in stand-alone mode, through the server otherwise.
  bool DirExists(const std::string& path);
  bool ForceDirectories(const std::string& path);
  bool RemoveDir(const std::string& path);
  bool FileExists(const std::string& path);
  bool DeleteFile(const std::string& path);
  bool MoveFile(const std::string& from, const std::string& to);
  bool CopyFile(const std::string& from, const std::string& to);
  // Table / column of the user database (userDb) or the system database.
  bool fnExistence_Table(const std::string& table, bool userDb = true);
  bool fnExistence_Field(const std::string& table, const std::string& field, bool userDb = true);
  // Journal counts of the user database for an office ("" = all offices): valid entries,
  // changed or deleted entries, all entries. -1 on failure.
  int GetYukouSiwakeCount(const std::string& scode = "");
  int GetUpDelSiwakeCount(const std::string& scode = "");
  int GetSiwakeCount(const std::string& scode = "");
  // Menu job control: marks job jobNo as running (on) or free for the logged-on operator.
  bool SetJobControl(int jobNo, bool on);
  // Backup / restore of a database file: services on this computer (host "" or
  // "127.0.0.1"), otherwise the gbak tool with the credentials in its environment.
  bool BackupFDB(const std::string& host, const std::string& databasePath, const std::string& backupFile);
  bool RestoreFDB(const std::string& host, const std::string& backupFile, const std::string& databasePath);

  // ---- Deferred actions ----------------------------------------------------------------
  std::string SyoriKidouName;    // stored by the caller before enabling TimerSyoriKidou
  bool SyoriKidouModal = false;
  std::string SyoriKidouParams;
  void StartFormCloseTimer(std::intptr_t window);
  void StartSyoriKidouTimer(const std::string& dialogName, bool modal, const std::string& params);
  void TimerFormCloseTimer();
  void TimerSyoriKidouTimer();

 private:
  IDeferredScheduler* scheduler_ = nullptr;
  std::shared_ptr<bool> alive_;  // scheduled actions do nothing once the module is gone
  void Arm(TDeferredTimer& timer, void (TDM::*handler)());
};

// The one instance. CreateDM/DestroyDM are for the application (and tests); DM() requires
// that the module exists.
TDM& DM();
TDM& CreateDM();
void DestroyDM();
bool DMExists();

}  // namespace zel
