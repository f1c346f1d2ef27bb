#pragma once
// The window-free steps of one linkage run, shared by the headless export command and the
// wizard: start-up guards, application information, export-kind set-up, application
// initialisation, logon, connecting a data folder with the wizard's checks, handing the data
// set's values to the exporter, and the release at the end. Boxes go through the message
// seam; every step answers false after its own box.
#include <memory>
#include <string>

#include "export/hj_genka_export.h"
#include "platform/named_mutex.h"

namespace zel {

class TRendoSession {
 public:
  TRendoSession();
  ~TRendoSession();  // Release()
  TRendoSession(const TRendoSession&) = delete;
  TRendoSession& operator=(const TRendoSession&) = delete;

  // Refuses while the accounting suite ("CORVINA000"), its tools ("CORVINA_TOOLS") or another
  // wizard ("ZELMORA_RENDO") runs; otherwise holds "ZELMORA_RENDO" for the session's life.
  bool AcquireStartupGuards();

  // AppInfo.ini of the program's folder into the application information record; the three
  // fatal texts of the reader's results.
  bool ReadAppInfo();

  // Creates the exporter (program path, export file, function number) and checks the
  // installed suite version against the exporter's required version.
  bool SetUpExportKind(const std::string& exportFile, int functionId);

  // Fills the application settings record (folders, connection values), reads the local
  // connection settings and creates the data module.
  bool InitializeApplication();

  // Logon of operator `code` with `password` in connection mode 0 or 1, then the operator's
  // preferences (fnGetSysDef) and the era table. The password is not kept.
  bool Logon(int connectMode, const std::string& code, const std::string& password);

  // Connects the data set in folder (marked in use), reads its settings and checks the
  // operator's right and the data version against the exporter's required version.
  bool ConnectData(const std::string& folder);

  // The check of the output path on leaving "page4": refuses (warning box, false) a text
  // without a file name and a file directly under the system drive ("/" here).
  static bool CheckExportFile(const std::string& text);

  // The exporter's fields as leaving "page2" and the summary step set them; exportFile
  // becomes ExportFile (a bare name goes to the document folder).
  void FillExporter(const std::string& exportFile);

  // Releases the data set, deletes the logon record and disconnects. Safe to call twice.
  void Release();

  THojinZeiGenkaDataExport* Exporter() { return exporter_.get(); }
  bool DataConnected() const { return dataConnected_; }
  bool LoggedOn() const { return loggedOn_; }
  // Document folder: the user's documents folder, or the program's folder when there is none.
  const std::string& DocumentFolder() const { return documentFolder_; }

 private:
  void ReleaseData();

  TNamedMutex wizardMutex_;
  std::unique_ptr<THojinZeiGenkaDataExport> exporter_;
  std::string documentFolder_;
  bool ownsDM_ = false;  // the data module was created by this session
  bool loggedOn_ = false;
  bool dataConnected_ = false;
};

// Rendering of the confirmation of the wizard's data checks (line 1, line 2[, line 3]) in the
// framework's multi-line box; answers true for OK.
bool AskChooseAgain(const std::string& line1, const std::string& line2,
                    const std::string& line3 = {});

}  // namespace zel
