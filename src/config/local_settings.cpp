/*
 * Reads and writes the local connection settings file through TProfileFile, moving values between
 * its [APPLICATION], [LOCAL] and [SERVER] sections and the connection fields of AppSettings(). The
 * readers normalise what they take in: user names are upper-cased, passwords lower-cased, and
 * backslashes in a local folder become '/'. Missing account values fall back to
 * DefaultDbCredentials(). The writers that put the account keys into the file also restrict its
 * mode to the owner.
 */
#include "config/local_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/db_credentials.h"
#include "database/app_settings.h"
#include "platform/ascii_text.h"
#include "platform/message_seam.h"
#include "platform/profile_file.h"

namespace zel {
namespace {

// Only lsServer selects [SERVER]; any other number reads [LOCAL].
const char* SectionName(int section) { return section == lsServer ? "SERVER" : "LOCAL"; }
const char* YesNo(bool b) { return b ? "YES" : "NO"; }

// Local paths use the native separator whichever one the file was written with.
std::string NativeFolder(std::string p) {
  // For example, C:\data\zd becomes C:/data/zd.
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Upper case only where it cannot change the folder's meaning: a drive-letter path of a
// Windows server. A POSIX path is case-sensitive and stays as written.
std::string UpperDrivePath(const std::string& p) {
  // For example, c:\zd\data becomes C:\ZD\DATA, while /srv/zd stays as written because its second
  // character is not ':'.
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')))
    return UpperAscii(p);
  return p;
}

// Each empty field is filled on its own, so a set user keeps its value when only the password was
// empty.
void FillMissingCredentials() {
  auto& s = AppSettings();
  if (s.dbUser.empty() || s.dbPassword.empty()) {
    TDbCredentials d = DefaultDbCredentials();
    if (s.dbUser.empty()) s.dbUser = d.user;
    if (s.dbPassword.empty()) s.dbPassword = d.password;
  }
}

// Writes one section's six keys from the given values plus the account held in the settings, then
// restricts the settings file's mode.
void WriteSectionKeys(TProfileFile& f, const char* section, const std::string& host, bool global, bool group,
                      const std::string& sysDir) {
  const auto& s = AppSettings();
  f.WriteString(section, "HOSTNAME", host);
  f.WriteString(section, "GOGLOBAL", YesNo(global));
  f.WriteString(section, "GROUP", YesNo(group));
  f.WriteString(section, "SYSDIR", sysDir);
  f.WriteString(section, "USER", s.dbUser);
  f.WriteString(section, "PASSWORD", s.dbPassword);
  ProtectLocalSettingsFile(s.localSettingsFile);
}

}  // namespace

void ProtectLocalSettingsFile(const std::string& path) {
  // The file carries the database password in the form the suite's other programs read, so
  // it is kept readable by its owner only; a replaced file keeps this mode.
  if (path.empty()) return;
  // O_CREAT makes the file when it is missing so its mode can be set before any content exists.
  // fchmod is still needed because open's mode argument only applies to a newly created file. If
  // open fails, nothing happens.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
}

bool CreateDefaultLocalSettings() {
  auto& s = AppSettings();
  // Stand-alone mode keeps no host name, so the default [LOCAL] section gets an empty HOSTNAME.
  if (s.connectMode == 0) s.hostName.clear();
  FillMissingCredentials();
  try {
    TProfileFile f(s.localSettingsFile, false);
    f.EraseSection("DATABASE");
    f.EraseSection("MAINFORM");
    f.WriteString("APPLICATION", "TOP", "0");
    f.WriteString("APPLICATION", "LEFT", "0");
    f.WriteString("APPLICATION", "WIDTH", "1024");
    f.WriteString("APPLICATION", "HEIGHT", "738");
    // The default file always says CONNECT=0, whatever the current connection mode is;
    // ReadLocalSettingsAtStartup relies on this when it starts over.
    f.WriteString("APPLICATION", "CONNECT", "0");
    WriteSectionKeys(f, "LOCAL", s.hostName, s.goGlobal, s.group, s.sysDataDir);
    // [SERVER] is written with an empty host and system folder, plus the account.
    WriteSectionKeys(f, "SERVER", "", false, false, "");
    f.UpdateFile();
  } catch (const EProfileFileError&) {
    return false;
  }
  return true;
}

void WriteCurrentLocalSection() {
  const auto& s = AppSettings();
  TProfileFile f(s.localSettingsFile, false);
  // connectMode 1 writes [SERVER]; any other value writes [LOCAL].
  WriteSectionKeys(f, s.connectMode == 1 ? "SERVER" : "LOCAL", s.hostName, s.goGlobal, s.group, s.sysDataDir);
  f.UpdateFile();
}

int ReadLocalSection(int section) {
  auto& s = AppSettings();
  TDbCredentials d = DefaultDbCredentials();
  TProfileFile f(s.localSettingsFile, false);
  const char* sec = SectionName(section);
  // Here GOGLOBAL must be exactly "YES". GROUP is not read from the file; the flag is cleared
  // below.
  s.hostName = f.ReadString(sec, "HOSTNAME", "");
  s.goGlobal = f.ReadString(sec, "GOGLOBAL", "NO") == "YES";
  s.sysDataDir = UpperDrivePath(f.ReadString(sec, "SYSDIR", ""));
  if (section == lsLocal) s.sysDataDir = NativeFolder(s.sysDataDir);
  s.dbUser = UpperAscii(f.ReadString(sec, "USER", d.user));
  s.dbPassword = LowerAscii(f.ReadString(sec, "PASSWORD", d.password));
  s.group = false;
  return 1;
}

void ResetLocalSection(int section) {
  ReadLocalSection(section);
  auto& s = AppSettings();
  s.sysDataDir = UpperDrivePath(s.sysDataDir);
}

int ReadLocalConnectMode() {
  TProfileFile f(AppSettings().localSettingsFile, false);
  // Only exactly 1 means client mode; 0, 2 or a missing key all give 0.
  return f.ReadInteger("APPLICATION", "CONNECT", 0) == 1 ? 1 : 0;
}

void WriteLocalConnectMode(int mode) {
  TProfileFile f(AppSettings().localSettingsFile, false);
  // Any mode other than 1 is written as 0.
  f.WriteString("APPLICATION", "CONNECT", std::to_string(mode == 1 ? 1 : 0));
  f.UpdateFile();
}

bool ReadLocalSettingsAtStartup(std::string& lastInitMessage) {
  auto& s = AppSettings();
  // Built once before the loop, so every failure path returns the same text, which names the
  // application's display name.
  const std::string failText = FormatText("アプリケーションの初期設定がおこなわれていないため\r%sを終了します。", {s.appDisplayName});
  struct stat st {};
  bool exists = ::stat(s.localSettingsFile.c_str(), &st) == 0;
  try {
    // At most two passes: the only path that loops sets connectMode to 0 and exists to false. The
    // second pass then either fails to write the default file or returns at the stand-alone
    // branch.
    for (;;) {
      if (!exists && !CreateDefaultLocalSettings()) {
        lastInitMessage = failText;
        return false;
      }
      // Joins every line of [LOCAL] and trims blanks, so a section holding only blank text counts
      // as empty. Each call opens the file afresh, so the check after CreateDefaultLocalSettings
      // sees what was just written.
      auto localIsEmpty = [&] {
        std::string all;
        for (const auto& l : TProfileFile(s.localSettingsFile, false).ReadSection("LOCAL")) all += l;
        return TrimBlanks(all).empty();
      };
      if (localIsEmpty()) {
        // If [LOCAL] is still empty after the default file is rewritten, start-up ends instead of
        // looping.
        if (!CreateDefaultLocalSettings() || localIsEmpty()) {
          lastInitMessage = failText;
          return false;
        }
      }
      TProfileFile f(s.localSettingsFile, false);
      TDbCredentials d = DefaultDbCredentials();
      s.hostName = f.ReadString("LOCAL", "HOSTNAME", "");
      // Compared upper-cased, so "yes", "Yes" and "YES" all set the flag.
      s.goGlobal = UpperAscii(f.ReadString("LOCAL", "GOGLOBAL", "")) == "YES";
      s.group = UpperAscii(f.ReadString("LOCAL", "GROUP", "")) == "YES";
      s.sysDataDir = NativeFolder(f.ReadString("LOCAL", "SYSDIR", ""));
      // A file without an account (written by hand) gets the installation's default one
      // rather than an empty user that can never log on.
      std::string user = f.ReadString("LOCAL", "USER", "");
      std::string password = f.ReadString("LOCAL", "PASSWORD", "");
      s.dbUser = UpperAscii(user.empty() ? d.user : user);
      s.dbPassword = LowerAscii(password.empty() ? d.password : password);

      // In stand-alone mode (any mode but 1), the host and global flag are cleared and the group
      // id becomes 10000 whatever the file says. The group flag keeps the value read.
      if (s.connectMode != 1) {
        s.hostName.clear();
        s.goGlobal = false;
        s.groupId = 10000;
        return true;
      }
      // In client mode with a host, the global and group flags are cleared and the group id
      // becomes 10000.
      if (!s.hostName.empty()) {
        s.goGlobal = false;
        s.group = false;
        s.groupId = 10000;
        return true;
      }
      Messages().MessageDlg("データベースサーバーのコンピュータ名が設定されていません。\r初期設定画面を開きます。",
                            MsgKind::Information, MsgButtons::OK);
      // The default file says CONNECT=0; going on in client mode would come back here forever.
      s.connectMode = 0;
      // Forces the default file to be rewritten on the next pass; with connectMode now 0, that
      // rewrite also clears the host.
      exists = false;
    }
  } catch (const EProfileFileError&) {
    // A profile-file error on either pass, including one inside the lambda, ends start-up with the
    // same message.
    lastInitMessage = failText;
    return false;
  }
}

}  // namespace zel
