#pragma once
// AppInfo.ini: the installation's edition, the accounting suite's product names, registry
// keys, folder and file names and menu captions. Read once at start-up; read only.
#include <cstdint>
#include <string>

namespace zel {

struct TAppInfoRec {
  struct {
    std::string OEM, Since, RegKey, Ezu, EzuAlias;
    int32_t VerMajorDiff = 0, VerMinorDiff = 0, VerRevDiff = 0;
    std::string VerTest;
    int32_t SuitochoBlind = 0;
    std::string WebVelatoraServer, YojitsuServer;
  } Application;
  struct {
    std::string Name, ZipCode, Addr, TEL, FAX, Mail, URL;
  } Company;
  struct {
    std::string AppName, AppTitle, AppTitle_CL, RegKey, HomeDir, ShareDir, ServerDir, ServerTempDir;
    std::string DataDefFile, DataFile, DataBackupFile, DataInitFile, DataIniFile;
    int32_t DataListCnt = 120;
  } Zaimu;
  struct {
    std::string AppTitle, DataDir, WriteDirFmt;
  } EChobo;
  struct {
    std::string AppTitle, RegKey, HomeDir;
  } Velatra;
  struct {
    std::string AppTitle, RegKey, DataDir, DataBackupFile;
  } Suitocho;
  struct {
    std::string DataCon, DataCon01, DataCon02, DataCon03, DataConEzu01, DataConEzu02;
  } Menu;
};

// The built-in values, used when the file has no OEM value.
TAppInfoRec BuiltInAppInfo();

// Where AppInfo.ini is looked for: the folder of exePath, or $ZELMORA_APPINFO_DIR when set.
std::string AppInfoPath(const std::string& exePath);

// Reads AppInfo.ini for the program at exePath into rec:
//   1 every key read; 0 no file (rec untouched); -1 OEM missing or empty (rec = built-in
//   values); -10 the file exists but could not be read.
int ReadAppInfo(const std::string& exePath, TAppInfoRec& rec);

// The application-wide record, filled by the start-up (built-in values until then).
TAppInfoRec& AppInfo();

}  // namespace zel
