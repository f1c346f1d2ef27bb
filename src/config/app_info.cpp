/*
 * Supplies the installation's product, company, registry and folder names, either as built-in
 * literals or as the keys of AppInfo.ini found next to the program or in $ZELMORA_APPINFO_DIR.
 * ReadAppInfo reads every key into a fresh record and copies it into the caller's only once the
 * whole file has been read. A file whose OEM value is empty gives the caller the built-in record
 * instead. AppInfo() returns one process-wide record that holds the built-in values until
 * something assigns to it.
 */
#include "config/app_info.h"

#include <sys/stat.h>

#include "platform/os.h"
#include "platform/profile_file.h"

namespace zel {

// Every value is a fixed literal. The Zaimu folders are backslash-separated relative paths, and
// DataListCnt 120 is the same default ReadAppInfo uses when the key is missing.
TAppInfoRec BuiltInAppInfo() {
  TAppInfoRec r;
  auto& a = r.Application;
  a.OEM = "-";
  a.Since = "2009-2026";
  a.RegKey = "\\SOFTWARE\\TRELIX";
  a.Ezu = "Ｅｚｕキーステーション";
  a.EzuAlias = "Ｅｚｕ";
  a.WebVelatoraServer = "velatra.invalid";
  a.YojitsuServer = "yojitsu.invalid";
  // The maker's contact data: neutral placeholders (the wizard stops when these are used).
  auto& c = r.Company;
  c.Name = "(製造元)";
  c.ZipCode = "000-0000";
  c.Addr = "(所在地)";
  c.TEL = "00-0000-0000";
  c.FAX = "00-0000-0000";
  c.Mail = "support@example.invalid";
  c.URL = "https://example.invalid/";
  auto& z = r.Zaimu;
  z.AppName = "zdzaimu";
  z.AppTitle = "ゾルダー財務";
  z.AppTitle_CL = "顧問先版";
  z.RegKey = "ZOLDERZAIMU";
  z.HomeDir = "trelix\\zolderzaimu";
  z.ShareDir = "zolderzaimu";
  z.ServerDir = "\\zolderzaimu\\data";
  z.ServerTempDir = "\\zolderzaimu\\temp";
  z.DataDefFile = "zdaccdef.fdb";
  z.DataFile = "zdacc.fdb";
  z.DataBackupFile = "zdacc.fbk";
  z.DataInitFile = "acc%d.gbk";
  z.DataIniFile = "zdacc.ini";
  z.DataListCnt = 120;
  // Brace-initialisation fills each nested struct's strings in declaration order (here AppTitle,
  // DataDir, WriteDirFmt), so adding or reordering a field changes which value lands where.
  r.EChobo = {"電子帳簿", "zdzview", "zdz%.2dcd"};
  r.Velatra = {"経営ヴェラトラ", "VELATRA", "trelix\\zolderzaimu"};
  r.Suitocho = {"ゾルダー現金出納帳", "SUITOCHO", "cb_data", "zdcashbook.fbk"};
  r.Menu = {"データ通信", "データ送信", "データ受信", "通信設定", "Ｅｚｕ保存", "Ｅｚｕ復元"};
  return r;
}

// A non-empty $ZELMORA_APPINFO_DIR wins. Otherwise the folder part of exePath is used:
// "/opt/z/bin/app" gives "/opt/z/bin", "/app" gives "/" (the slash == 0 case), and a bare "app"
// gives ".".
std::string AppInfoPath(const std::string& exePath) {
  std::string dir = os::GetEnv("ZELMORA_APPINFO_DIR");
  if (dir.empty()) {
    auto slash = exePath.find_last_of('/');
    dir = slash == std::string::npos ? "." : exePath.substr(0, slash == 0 ? 1 : slash);
  }
  return os::JoinPath(dir, "AppInfo.ini");
}

int ReadAppInfo(const std::string& exePath, TAppInfoRec& rec) {
  std::string path = AppInfoPath(exePath);
  struct stat st {};
  // When the file cannot be found by stat, the function returns 0 before rec is touched.
  if (::stat(path.c_str(), &st) != 0) return 0;
  try {
    TProfileFile f(path, false);
    TAppInfoRec r;
    // Missing string keys read as empty strings; numbers fall back to the default given with each
    // call.
    auto s = [&](const char* sec, const char* key) { return f.ReadString(sec, key, ""); };
    auto n = [&](const char* sec, const char* key, int def) { return f.ReadInteger(sec, key, def); };

    r.Application.OEM = s("Application", "OEM");
    // OEM marks a filled file. An empty value stops the read before any other key and hands back
    // the built-in record with -1.
    if (r.Application.OEM.empty()) {
      rec = BuiltInAppInfo();
      return -1;
    }
    auto& a = r.Application;
    a.Since = s("Application", "Since");
    a.RegKey = s("Application", "RegKey");
    a.Ezu = s("Application", "Ezu");
    a.EzuAlias = s("Application", "EzuAlias");
    a.VerMajorDiff = n("Application", "VerMajorDiff", 0);
    a.VerMinorDiff = n("Application", "VerMinorDiff", 0);
    a.VerRevDiff = n("Application", "VerRevDiff", 0);
    a.VerTest = s("Application", "VerTest");
    a.SuitochoBlind = n("Application", "SuitochoBlind", 0);
    a.WebVelatoraServer = s("Application", "WebVelatoraServer");
    a.YojitsuServer = s("Application", "YojitsuServer");
    auto& c = r.Company;
    c.Name = s("Company", "Name");
    c.ZipCode = s("Company", "ZipCode");
    c.Addr = s("Company", "Addr");
    c.TEL = s("Company", "TEL");
    c.FAX = s("Company", "FAX");
    c.Mail = s("Company", "Mail");
    c.URL = s("Company", "URL");
    auto& z = r.Zaimu;
    z.AppName = s("Zaimu", "AppName");
    z.AppTitle = s("Zaimu", "AppTitle");
    z.AppTitle_CL = s("Zaimu", "AppTitle_CL");
    z.RegKey = s("Zaimu", "RegKey");
    z.HomeDir = s("Zaimu", "HomeDir");
    z.ShareDir = s("Zaimu", "ShareDir");
    z.ServerDir = s("Zaimu", "ServerDir");
    z.ServerTempDir = s("Zaimu", "ServerTempDir");
    z.DataDefFile = s("Zaimu", "DataDefFile");
    z.DataFile = s("Zaimu", "DataFile");
    z.DataBackupFile = s("Zaimu", "DataBackupFile");
    z.DataInitFile = s("Zaimu", "DataInitFile");
    z.DataIniFile = s("Zaimu", "DataIniFile");
    z.DataListCnt = n("Zaimu", "DataListCnt", 120);
    r.EChobo = {s("EChobo", "AppTitle"), s("EChobo", "DataDir"), s("EChobo", "WriteDirFmt")};
    r.Velatra = {s("Velatra", "AppTitle"), s("Velatra", "RegKey"), s("Velatra", "HomeDir")};
    r.Suitocho = {s("Suitocho", "AppTitle"), s("Suitocho", "RegKey"), s("Suitocho", "DataDir"),
                  s("Suitocho", "DataBackupFile")};
    r.Menu = {s("Menu", "DataCon"), s("Menu", "DataCon01"), s("Menu", "DataCon02"),
              s("Menu", "DataCon03"), s("Menu", "DataConEzu01"), s("Menu", "DataConEzu02")};
    // This is the only place rec is replaced, so an exception part-way through the read leaves the
    // caller's record as it was and returns -10.
    rec = std::move(r);
    return 1;
  } catch (const std::exception&) {
    return -10;
  }
}

// A function-local static, initialised once on the first call. Every caller gets a mutable
// reference to the same record.
TAppInfoRec& AppInfo() {
  static TAppInfoRec rec = BuiltInAppInfo();
  return rec;
}

}  // namespace zel
