#pragma once
// The application-wide settings record that every part of the framework reads: folders,
// connection values, the logged-on operator. Filled at start-up (initialisation, local
// connection settings), by the data selection and by the logon.
// Folder fields hold native paths without a trailing separator.
#include <cstdint>
#include <map>
#include <string>

namespace zel {

struct TAppSettings {
  // Identity and environment
  std::string appDisplayName;        // "" until the form is first shown
  int windowsMajorVersion = 0;       // OS major version
  int menuHeight = 0, captionHeight = 0, frameHeight = 0;
  int runMode = 0;                   // always 0 here
  std::string userName;              // OS user
  std::string computerName;          // "PCNAME-ERROR" when unreadable

  // Folders
  std::string exeDir, suiteDir, printDir, helpDir, sqlDir;
  std::string dataRoot, iniDir, logDir, tempDir;
  std::string personalDir, systemDir, workTempDir, eChoboTempDir;
  std::string sysDataDir;            // folder of the system and file-manager databases
  std::string selectedDataPath;      // folder of the chosen data set's user database
  std::string selectedListPath;      // data-list path of the chosen data set
  std::string localSettingsFile;     // data root + AppName + ".ini"

  // Connection
  std::string hostName;
  std::string dbUser;                // default from the database-credentials setting
  std::string dbPassword;            // never logged or shown
  int connectMode = 0;               // 0 stand-alone, 1 client of a database server
  bool goGlobal = false;             // GOGLOBAL of the local settings
  bool group = false;                // GROUP of the local settings
  int groupId = 10000;               // operator-code base / installation group id

  // Database file names (AppInfo.ini DataDefFile / DataFile)
  std::string dataDefFile = "zdaccdef.fdb";
  std::string dataFile = "zdacc.fdb";

  // Logged-on operator
  int64_t operatorId = 0;            // GROUPID*10000 + login code
  int operatorCode = 0;              // login code as entered
  std::string operatorName;
  int jobLevel = 0;
  bool officeFlag = false;
  bool myNumberFlag = false;
  bool approverFlag = false;
  bool sharedAuto = false;           // shared-data auto flag

  // Texts written into the error log; this application leaves them empty.
  std::string serialText, appVersionText, dataVersionText;

  // System version (newest VERSION row of the system database)
  int sysVerMajor = 0, sysVerMinor1 = 0, sysVerMinor2 = 0;

  // Operator preferences loaded from SYSDEF/SYSREG, by name, for the screens that use them.
  std::map<std::string, std::string> preferences;
  int eraDisplay = 0;                // 1 = show dates in era form

  // Font names for windows (copies of the wizard form's font)
  std::string fontName;

  // Operator preferences (SYSDEF) and system settings loaded after logon.
  bool editionFlag = false;          // OEM edition of the application information file
  bool adminMark = false;            // the logged-on operator carries the administrator mark
  int sysDefReserve2 = 0, sysDefReserve4 = 0;  // preference bit sets (bit n from 1)
  bool officeModeFlag = false;       // Reserve4 bit 4
  int threeWayDisplay = 0;           // 1 Reserve4 bit 5, else 2 bit 6, else 0
  std::string ownCompanyName, ownCompanyAddress, ownCompanyTel;  // SYSTEMINI row 10
  int ownCompanyReserve1 = 0, ownCompanyReserve2 = 0, ownCompanyReserve3 = 0;
  int permissionsNotChecked = 0;     // SYSTEMINI row 20 RESERVE1 (1: every operator is admin)
  int dataDamageCheck = 1;           // group-scope "データ破損チェック区"
  int serverDataPlace = 0;           // operator-scope "サーバのデータの場所"
  // The application's second font (the operator's preferred font when installed).
  std::string secondFontName;
  int secondFontSize = 0, secondFontStyle = 0, secondFontCharSet = 0;
};

// The one application-wide record.
TAppSettings& AppSettings();

}  // namespace zel
