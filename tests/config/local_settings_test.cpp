/*
 * Tests the local settings profile file named by AppSettings().localSettingsFile. It checks how
 * the APPLICATION, LOCAL and SERVER sections are created, read into the global AppSettings() and
 * written back. Start-up reading creates a default file when none exists and rewrites an empty
 * LOCAL section. It also returns a client with no host name to stand-alone mode after an
 * information message. The fixture resets AppSettings() around every test and installs a scripted
 * message seam, so any message a test did not Expect fails TearDown. Credential defaults come from
 * DefaultDbCredentials, and environment variables can override them.
 */
#include "config/local_settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "config/db_credentials.h"
#include "database/app_settings.h"
#include "database/sjis.h"
#include "platform/env_guard.h"
#include "platform/profile_file.h"
#include "platform/scripted_message_seam.h"
#include "support/temp_dir.h"

using namespace zel;
using zel::test::EnvGuard;
using zel::test::ReadFileBytes;
using zel::test::TempDir;
using zel::test::WriteFileBytes;

namespace {

class LocalSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unsetting the credential variables makes the defaults come from the built-in values rather
    // than the caller's environment.
    env.Unset("ZELMORA_DB_USER").Unset("ZELMORA_DB_PASSWORD");
    AppSettings() = TAppSettings{};
    AppSettings().appDisplayName = "連動";
    // Every function under test finds the file through this setting, so it must point into the
    // temporary directory before any call.
    AppSettings().localSettingsFile = file.string();
    AppSettings().sysDataDir = "/data/root/data";
  }
  void TearDown() override {
    // Any message shown without a matching Expect is recorded here and fails the test.
    EXPECT_TRUE(seam.unexpected().empty()) << seam.unexpected().front();
    AppSettings() = TAppSettings{};
  }
  TempDir dir;
  std::filesystem::path file = dir / "zdzaimu.ini";
  EnvGuard env;
  TScriptedMessageSeam seam;
  // Declared after seam, so the seam is already constructed when it is installed for the test's
  // lifetime.
  TScopedMessageSeam installed{seam};
};

}  // namespace

TEST_F(LocalSettings, MissingFileIsCreatedWithDefaults) {
  // An unrelated file in the directory shows that only the named settings file counts as existing.
  WriteFileBytes(dir / "unrelated", "");
  std::string msg;
  ASSERT_TRUE(ReadLocalSettingsAtStartup(msg));
  TProfileFile f(file.string());
  // The sections come out in the order APPLICATION, LOCAL, SERVER. The default window is 1024 by
  // 738 at the origin, with CONNECT 0.
  EXPECT_EQ(f.ReadSectionNames(), (std::vector<std::string>{"APPLICATION", "LOCAL", "SERVER"}));
  EXPECT_EQ(f.ReadSection("APPLICATION"),
            (std::vector<std::string>{"TOP=0", "LEFT=0", "WIDTH=1024", "HEIGHT=738", "CONNECT=0"}));
  EXPECT_EQ(f.ReadString("LOCAL", "HOSTNAME", "x"), "");
  EXPECT_EQ(f.ReadString("LOCAL", "SYSDIR"), "/data/root/data");
  EXPECT_EQ(f.ReadString("LOCAL", "USER"), "ZOLDER");
  EXPECT_EQ(f.ReadString("SERVER", "GOGLOBAL"), "NO");
  // The password stays in the form the suite reads, in a file only its owner may read.
  EXPECT_EQ(f.ReadString("LOCAL", "PASSWORD"), "mantis");
  // The created file's permission bits are 0600, so only its owner can read or write it.
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(AppSettings().dbUser, "ZOLDER");
  EXPECT_EQ(AppSettings().dbPassword, "mantis");
  EXPECT_EQ(AppSettings().groupId, 10000);
}

TEST_F(LocalSettings, DefaultFileKeepsForeignSectionsAndDropsOldOnes) {
  // DATABASE and MAINFORM are removed. The Shift_JIS-named section is kept with its value intact,
  // ahead of the three default sections.
  WriteFileBytes(file, sjis::ToSjis("[DATABASE]\r\nX=1\r\n[MAINFORM]\r\nY=2\r\n[会計]\r\nZ=財務\r\n"));
  ASSERT_TRUE(CreateDefaultLocalSettings());
  TProfileFile f(file.string());
  EXPECT_EQ(f.ReadSectionNames(), (std::vector<std::string>{"会計", "APPLICATION", "LOCAL", "SERVER"}));
  EXPECT_EQ(f.ReadString("会計", "Z"), "財務");
}

TEST_F(LocalSettings, StartupReadUpperCasesFlagsAndUsesNativeSeparators) {
  // Lower-case yes and a backslash path are given to check how start-up normalises them.
  WriteFileBytes(file, "[LOCAL]\r\nHOSTNAME=somehost\r\nGOGLOBAL=yes\r\nGROUP=yes\r\nSYSDIR=\\srv\\zel\\data\r\n"
                       "USER=zolder\r\nPASSWORD=Mantis\r\n");
  std::string msg;
  ASSERT_TRUE(ReadLocalSettingsAtStartup(msg));
  const auto& s = AppSettings();
  EXPECT_TRUE(s.group);         // "yes" counts at start-up
  EXPECT_FALSE(s.goGlobal);     // cleared for stand-alone use
  EXPECT_EQ(s.hostName, "");    // cleared for stand-alone use
  EXPECT_EQ(s.sysDataDir, "/srv/zel/data");
  // The lower-case user name in the file comes back upper-cased.
  EXPECT_EQ(s.dbUser, "ZOLDER");
  EXPECT_EQ(s.dbPassword, "mantis");
}

TEST_F(LocalSettings, SectionReadWantsExactYes) {
  WriteFileBytes(file, "[LOCAL]\r\nGOGLOBAL=yes\r\nSYSDIR=/srv/Zel/data\r\n[SERVER]\r\nHOSTNAME=db1\r\nGOGLOBAL=YES\r\n"
                       "SYSDIR=c:/zolderzaimu/data\r\nGROUP=YES\r\n");
  AppSettings().group = true;
  // Unlike start-up, ReadLocalSection treats a flag as set only for the exact text YES. Here
  // lower-case yes clears goGlobal, and the absent GROUP key clears the group flag set just
  // before.
  EXPECT_EQ(ReadLocalSection(lsLocal), 1);
  EXPECT_FALSE(AppSettings().goGlobal);
  EXPECT_FALSE(AppSettings().group);
  EXPECT_EQ(AppSettings().sysDataDir, "/srv/Zel/data");  // a POSIX path keeps its letter case
  EXPECT_EQ(AppSettings().dbUser, "ZOLDER");             // missing keys: the installation's account
  EXPECT_EQ(AppSettings().dbPassword, "mantis");
  // Loading SERVER honours its YES flags. Its drive-letter SYSDIR comes back upper-cased, while
  // the POSIX path above kept its case.
  ResetLocalSection(lsServer);
  EXPECT_TRUE(AppSettings().goGlobal);
  EXPECT_EQ(AppSettings().hostName, "db1");
  EXPECT_EQ(AppSettings().sysDataDir, "C:/ZOLDERZAIMU/DATA");  // the server's path as it wrote it
}

TEST_F(LocalSettings, EmptyLocalSectionIsRewritten) {
  // A LOCAL section holding only blank space counts as empty. Rewriting it fills in defaults and
  // leaves the Keep section alone.
  WriteFileBytes(file, "[LOCAL]\r\n  \r\n[Keep]\r\nA=1\r\n");
  std::string msg;
  ASSERT_TRUE(ReadLocalSettingsAtStartup(msg));
  TProfileFile f(file.string());
  EXPECT_EQ(f.ReadString("LOCAL", "USER"), "ZOLDER");
  EXPECT_EQ(f.ReadString("Keep", "A"), "1");
}

TEST_F(LocalSettings, ClientWithoutHostStartsOverWithDefaults) {
  WriteFileBytes(file, "[APPLICATION]\r\nCONNECT=1\r\n[LOCAL]\r\nHOSTNAME=\r\nUSER=ZOLDER\r\n");
  AppSettings().connectMode = 1;
  // connectMode 1 with an empty HOSTNAME must raise exactly this message. The seam fails the test
  // if the text differs or the message never appears.
  seam.Expect(MsgKind::Information, "データベースサーバーのコンピュータ名が設定されていません。\r初期設定画面を開きます。");
  std::string msg;
  ASSERT_TRUE(ReadLocalSettingsAtStartup(msg));
  EXPECT_EQ(seam.pending(), 0u);
  // The reset reaches both the in-memory mode and the CONNECT value stored in the file.
  EXPECT_EQ(AppSettings().connectMode, 0);
  EXPECT_EQ(ReadLocalConnectMode(), 0);
}

TEST_F(LocalSettings, ClientWithHostKeepsIt) {
  WriteFileBytes(file, "[LOCAL]\r\nHOSTNAME=dbhost\r\nGROUP=YES\r\n");
  AppSettings().connectMode = 1;
  std::string msg;
  ASSERT_TRUE(ReadLocalSettingsAtStartup(msg));
  EXPECT_EQ(AppSettings().hostName, "dbhost");
  // For a client with a host, group ends up false even though the file says YES.
  EXPECT_FALSE(AppSettings().group);
}

TEST_F(LocalSettings, FileThatCannotBeCreatedStopsWithTheMessage) {
  // The parent directory does not exist, so the default file cannot be written. Start-up then
  // fails with a message that includes the display name set in SetUp.
  AppSettings().localSettingsFile = (dir / "missing" / "zdzaimu.ini").string();
  std::string msg;
  EXPECT_FALSE(ReadLocalSettingsAtStartup(msg));
  EXPECT_EQ(msg, "アプリケーションの初期設定がおこなわれていないため\r連動を終了します。");
}

TEST_F(LocalSettings, CurrentSectionAndConnectRoundTrip) {
  ASSERT_TRUE(CreateDefaultLocalSettings());
  auto& s = AppSettings();
  s.connectMode = 1;
  s.hostName = "dbhost";
  s.goGlobal = true;
  s.sysDataDir = "C:\\ZOLDERZAIMU\\DATA";
  s.dbUser = "ZOLDER";
  s.dbPassword = "secret";
  // With connectMode 1 the current section is SERVER, so the values land there and LOCAL's
  // HOSTNAME stays empty. A true goGlobal is written as YES.
  WriteCurrentLocalSection();
  WriteLocalConnectMode(1);
  TProfileFile f(file.string());
  EXPECT_EQ(f.ReadString("SERVER", "HOSTNAME"), "dbhost");
  EXPECT_EQ(f.ReadString("SERVER", "GOGLOBAL"), "YES");
  EXPECT_EQ(f.ReadString("SERVER", "SYSDIR"), "C:\\ZOLDERZAIMU\\DATA");
  EXPECT_EQ(f.ReadString("LOCAL", "HOSTNAME"), "");
  EXPECT_EQ(f.ReadString("SERVER", "PASSWORD"), "secret");
  EXPECT_EQ(ReadLocalConnectMode(), 1);
  // Clearing every setting before reading back proves the password and the backslash path come
  // from the file, not from memory.
  s = TAppSettings{};
  s.localSettingsFile = file.string();
  ReadLocalSection(lsServer);
  EXPECT_EQ(s.dbPassword, "secret");
  EXPECT_EQ(s.sysDataDir, "C:\\ZOLDERZAIMU\\DATA");
}

TEST(DbCredentials, DefaultsAndOverrides) {
  EnvGuard env;
  env.Unset("ZELMORA_DB_USER").Unset("ZELMORA_DB_PASSWORD");
  EXPECT_EQ(DefaultDbCredentials().user, "ZOLDER");
  EXPECT_EQ(DefaultDbCredentials().password, "mantis");
  // When set, the two variables replace the built-in user and password.
  env.Set("ZELMORA_DB_USER", "OTHER").Set("ZELMORA_DB_PASSWORD", "pw2");
  EXPECT_EQ(DefaultDbCredentials().user, "OTHER");
  EXPECT_EQ(DefaultDbCredentials().password, "pw2");
}
