// Folders, names, registry file, named mutexes and the caller-window channel.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "database/sjis.h"
#include "platform/caller_window.h"
#include "platform/named_mutex.h"
#include "platform/os.h"
#include "platform/registry.h"
#include "platform/scripted_message_seam.h"
#include "env_guard.h"
#include "support/temp_dir.h"

using namespace zel;
using zel::test::EnvGuard;
using zel::test::TempDir;
using zel::test::WriteFileBytes;

// HOME points at a temporary folder and every override is unset, so each expected folder follows
// from this environment alone.
TEST(Os, FoldersFollowTheEnvironment) {
  TempDir dir;
  EnvGuard env;
  env.Set("HOME", dir.str())
      .Unset("XDG_DOCUMENTS_DIR")
      .Unset("XDG_DESKTOP_DIR")
      .Unset("XDG_DATA_HOME")
      .Unset("ZELMORA_COMMON_APPDATA")
      .Set("TMPDIR", (dir / "tmp/").string());
  EXPECT_EQ(os::DocumentsDir(), dir.str());  // no ~/Documents: the home folder
  // Once ~/Documents exists it is preferred to the home folder.
  std::filesystem::create_directory(dir / "Documents");
  EXPECT_EQ(os::DocumentsDir(), (dir / "Documents").string());
  // With no override the common data folder falls back to ~/.local/share. XDG_DATA_HOME takes over
  // from that, and ZELMORA_COMMON_APPDATA outranks both with its trailing slash dropped.
  EXPECT_EQ(os::CommonAppDataDir(), (dir / ".local/share").string());
  env.Set("XDG_DATA_HOME", "/xdg/data");
  EXPECT_EQ(os::CommonAppDataDir(), "/xdg/data");
  env.Set("ZELMORA_COMMON_APPDATA", "/common/");
  EXPECT_EQ(os::CommonAppDataDir(), "/common");
  // TMPDIR was set with a trailing slash, and TempDir returns it without one.
  EXPECT_EQ(os::TempDir(), (dir / "tmp").string());
  // With XDG_DESKTOP_DIR unset the desktop resolves to the home folder.
  EXPECT_EQ(os::DesktopDir(), dir.str());

  // RuntimeDir must create the nested folder it returns, as the is_directory check shows.
  env.Set("ZELMORA_RUNTIME_DIR", (dir / "run/deeper").string());
  EXPECT_EQ(os::RuntimeDir(), (dir / "run/deeper").string());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "run/deeper"));
}

TEST(Os, ExecutableAndNames) {
  EnvGuard env;
  env.Unset("ZELMORA_EXE_DIR");
  // Without the override ExePath names the running test binary. With ZELMORA_EXE_DIR set, ExeDir
  // is that folder without its slash, and ExePath keeps only the binary's file name under it:
  // /build/os_seam_test becomes /opt/zel/os_seam_test.
  std::string self = os::ExePath();
  EXPECT_NE(self.find("os_seam_test"), std::string::npos);
  env.Set("ZELMORA_EXE_DIR", "/opt/zel/");
  EXPECT_EQ(os::ExeDir(), "/opt/zel");
  EXPECT_EQ(os::ExePath(), "/opt/zel/" + self.substr(self.rfind('/') + 1));
  EXPECT_FALSE(os::ComputerName().empty());
  EXPECT_GT(os::OsMajorVersion(), 0);
  // Short names and drives have no counterpart here: the path comes back unchanged, and the drive
  // of an absolute path is the root.
  EXPECT_EQ(os::ShortPathName("/a b/c"), "/a b/c");
  EXPECT_EQ(os::DriveOf("/home/x"), "/");
}

// The mount table is given as text in the /proc/mounts format, so no real network mount is needed.
// The most specific mount point decides, which is why a local disk mounted inside the share yields
// no name. The \040 escape stands for a space in the mount point.
TEST(Os, UniversalNamesOfNetworkMounts) {
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "//fileserver/share /mnt/share cifs rw 0 0\n"
      "nas:/export/data /mnt/nfs nfs4 rw 0 0\n"
      "user@host:/srv /mnt/ssh\\040dir fuse.sshfs rw 0 0\n"
      "/dev/sdb1 /mnt/share/local ext4 rw 0 0\n";
  struct Case { const char* path; const char* expected; };
  const Case cases[] = {
      {"/mnt/share/zel/data", "//fileserver/share/zel/data"},
      {"/mnt/share", "//fileserver/share"},
      {"/mnt/nfs/a.fdb", "nas:/export/data/a.fdb"},
      {"/mnt/ssh dir/x", "user@host:/srv/x"},
      {"/mnt/share/local/x", ""},   // a local disk mounted inside the share
      {"/mnt/sharex/y", ""},        // only whole folder names match
      {"/home/x", ""},
  };
  // The path is streamed on failure so the failing case is named.
  for (const Case& c : cases) EXPECT_EQ(os::UniversalNameFromMounts(c.path, mounts), c.expected) << c.path;
  EXPECT_FALSE(os::IsNetworkPath("/"));
}

TEST(Registry, SubkeysInFileOrderAndValues) {
  TempDir dir;
  auto file = dir / "registry.ini";
  WriteFileBytes(file, sjis::ToSjis(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\ZolderZaimu12]\r\n"
      "Product=ゾルダー財務\r\n"
      "Version=12.0.3\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\Other\\Deep]\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\ZolderZaimu12Test]\r\n"
      "Version=12.9.9\r\n"));
  EnvGuard env;
  env.Set("ZELMORA_REGISTRY", file.string());
  TRegistry reg;
  // Key lookups ignore case and a leading backslash. TRELIX has no section of its own but exists
  // because deeper sections sit under it.
  EXPECT_FALSE(reg.OpenKeyReadOnly("\\SOFTWARE\\NOBODY"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\trelix"));  // implied by its subkeys
  // Only direct subkeys are listed, in file order and with the file's spelling. Deep, under Other,
  // is not listed separately.
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"ZolderZaimu12", "Other", "ZolderZaimu12Test"}));
  ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\TRELIX\\ZOLDERZAIMU12"));
  EXPECT_EQ(reg.ReadString("product"), "ゾルダー財務");
  EXPECT_TRUE(reg.ValueExists("Version"));
  // A missing value reads as an empty string rather than failing.
  EXPECT_EQ(reg.ReadString("Missing"), "");
  // ZolderZaimu12Test shares the leading letters but is a sibling, not a subkey.
  EXPECT_TRUE(reg.GetKeyNames().empty());

  // When the registry file does not exist, every key is absent.
  env.Set("ZELMORA_REGISTRY", (dir / "none.ini").string());
  TRegistry empty;
  EXPECT_FALSE(empty.KeyExists("\\SOFTWARE"));
}

// A forked child holds the lock so that its owner is a separate process. Two pipes order the
// steps: the child reports whether Create succeeded, then blocks until the parent has finished its
// checks.
TEST(NamedMutex, HeldByAnotherProcessUntilItEnds) {
  TempDir dir;
  EnvGuard env;
  env.Set("ZELMORA_RUNTIME_DIR", dir.str());
  // ZELMORA_RUNTIME_DIR points at a fresh folder, so nothing is held at the start.
  EXPECT_FALSE(TNamedMutex::IsHeld("CORVINA000"));

  int ready[2], finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TNamedMutex m;
    char c = m.Create("CORVINA000") ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(finish[0], &c, 1);
    _exit(0);  // no Release: the lock must go with the process
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_TRUE(TNamedMutex::IsHeld("CORVINA000"));
  // Names match whole: a different name with the same prefix is not held.
  EXPECT_FALSE(TNamedMutex::IsHeld("CORVINA_TOOLS"));
  TNamedMutex mine;
  // Creating a name held by another process returns false rather than blocking.
  EXPECT_FALSE(mine.Create("CORVINA000"));

  ASSERT_EQ(write(finish[1], "x", 1), 1);
  int status = 0;
  // After waitpid the child has ended without calling Release, so the lock must have gone with the
  // process.
  waitpid(child, &status, 0);
  EXPECT_FALSE(TNamedMutex::IsHeld("CORVINA000"));

  // The failed Create leaves mine free to take another name.
  ASSERT_TRUE(mine.Create("ZELMORA_RENDO"));
  EXPECT_TRUE(TNamedMutex::IsHeld("ZELMORA_RENDO"));  // also seen from this process
  mine.Release();
  EXPECT_FALSE(TNamedMutex::IsHeld("ZELMORA_RENDO"));
  for (int fd : {ready[0], ready[1], finish[0], finish[1]}) close(fd);
}

// Calls on the caller window become text lines sent to a listener socket. The socket file is named
// after the window number and lives in the runtime folder.
TEST(CallerWindow, LinesReachTheListener) {
  TempDir dir;
  EnvGuard env;
  env.Set("ZELMORA_RUNTIME_DIR", dir.str());
  TCallerWindow win(1234);
  EXPECT_FALSE(win.Disable());  // nobody listening: no error, nothing delivered
  {
    TCallerWindowListener listener(1234);
    EXPECT_EQ(listener.Path(), (dir / "window-1234.sock").string());
    EXPECT_TRUE(win.Disable());
    EXPECT_TRUE(win.BringToFront());
    EXPECT_TRUE(win.Enable());
    EXPECT_TRUE(win.PostMessage(1025, 1, 2));
    // The lines arrive in send order, and a post carries the message number and both parameters.
    for (const char* want : {"DISABLE", "FOREGROUND", "ENABLE", "POST 1025 1 2"})
      EXPECT_EQ(listener.Receive(5000).value_or("<none>"), want);
    // With a zero wait and nothing queued, Receive returns empty at once.
    EXPECT_FALSE(listener.Receive(0).has_value());
  }
  // Destroying the listener removes its socket file.
  EXPECT_FALSE(std::filesystem::exists(dir / "window-1234.sock"));
  // With window number 0 the call reports failure.
  EXPECT_FALSE(TCallerWindow(0).Enable());
}

// The scripted seam answers expected boxes in order and records every box it sees.
// TScopedMessageSeam routes Messages() to it for this scope.
TEST(ScriptedMessageSeam, AnswersExpectedBoxesAndRecordsOthers) {
  TScriptedMessageSeam seam;
  // The last argument of ExpectBox2 is the agree result the seam hands back through the record.
  seam.Expect(MsgKind::Confirmation, "続けますか？", mrYes).ExpectBox2("二行目", mrOk, true);
  TScopedMessageSeam installed(seam);
  EXPECT_EQ(Messages().MessageDlg("続けますか？", MsgKind::Confirmation, MsgButtons::YesNo), mrYes);
  TMessage2InfoRec rec;
  PrepareMessage2Info(rec, 2);
  rec.lines[0].text = "一行目";
  rec.lines[1].text = "二行目";
  EXPECT_EQ(Messages().MessageBox2(rec), mrOk);
  EXPECT_TRUE(rec.agreeResult);
  EXPECT_TRUE(seam.unexpected().empty());
  // The two-line box is recorded with its lines joined by a CR.
  EXPECT_EQ(seam.boxes()[1].text, "一行目\r二行目");

  // An unscripted confirmation is answered No and logged as its kind followed by its text.
  EXPECT_EQ(Messages().MessageDlg("消去しますか？", MsgKind::Confirmation, MsgButtons::YesNo), mrNo);
  ASSERT_EQ(seam.unexpected().size(), 1u);
  EXPECT_EQ(seam.unexpected()[0], "confirmation: 消去しますか？");
  seam.SetThrowOnUnexpected(true);
  // Once throwing is turned on, an unexpected box raises EUnexpectedBox instead of being answered.
  EXPECT_THROW(Messages().MessageDlg("x", MsgKind::Error, MsgButtons::OK), TScriptedMessageSeam::EUnexpectedBox);
}
