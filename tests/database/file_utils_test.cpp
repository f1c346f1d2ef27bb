/*
 * Tests the file and dialog helpers, with message boxes caught by a scripted seam instead of
 * shown. TScopedMessageSeam installs the seam for its scope, Expect queues the boxes that must
 * appear in order, and unexpected() and pending() report boxes that were not queued and queued
 * boxes that never came. The rest covers folder creation, the guard against root and system
 * folders, folder copy, move, rename and delete, sizes and appends, bit helpers, path lookups and
 * the buffered file stream.
 */
#include "database/buf_file_stream.h"
#include "database/error_dialogs.h"
#include "database/file_utils.h"
#include "platform/os.h"
#include "platform/scripted_message_seam.h"
#include "support/temp_dir.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace zel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(ErrorDialogs, ShowErrorDetailAndCommaLines) {
  TScriptedMessageSeam seam;
  TScopedMessageSeam scope(seam);
  // A message and a detail are joined by two CRs, the detail heading and one more CR; an empty
  // detail gives the message alone, and with both empty no box appears.
  seam.Expect(MsgKind::Error, "失敗しました。\r\r[詳細情報]\rdisk full")
      .Expect(MsgKind::Error, "\r\r[詳細情報]\rdetail only")
      .Expect(MsgKind::Warning, "only")
      .Expect(MsgKind::Error, "a\r\rb\r\r")
      .Expect(MsgKind::Error, "\rx\r")
      .Expect(MsgKind::Error, "\r");
  ShowErrorDetail("失敗しました。", "disk full");
  ShowErrorDetail("", "detail only");
  ShowErrorDetail("only", "", MsgKind::Warning);
  ShowErrorDetail("", "");  // shows nothing
  // Each comma-separated piece ends with a CR, so an empty input still gives one CR; the text
  // after the // piece does not appear.
  ShowCommaLines("a,,b,//dropped,text");
  ShowCommaLines(",x");
  ShowCommaLines("");
  // The streamed front() is evaluated only when the check fails, so an empty list is never read.
  EXPECT_TRUE(seam.unexpected().empty()) << seam.unexpected().front();
  EXPECT_EQ(seam.pending(), 0u);
  for (const auto& b : seam.boxes()) EXPECT_EQ(b.buttons, MsgButtons::OK);
}

TEST(FileUtils, ForceDirCreatesNestedFolders) {
  TempDir tmp;
  const std::string nested = (tmp / "a/b/c").string();
  // A trailing slash, a folder that exists already and the root all count as success.
  EXPECT_TRUE(ForceDir(nested + "/"));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(ForceDir(nested));  // exists already
  EXPECT_TRUE(ForceDir("/"));
  EXPECT_FALSE(ForceDir(""));
  test::WriteFileBytes(tmp / "file", "x");
  // Creation fails where a plain file occupies part of the path.
  EXPECT_FALSE(ForceDir((tmp / "file/sub").string()));  // a file stands in the way
}

TEST(FileUtils, GuardRefusesRootAndSystemFolder) {
  TempDir tmp;
  fs::create_directory(tmp / "keep");
  fs::create_symlink("/", tmp / "rootlink");
  // The paths are judged after normalising and resolving links: "//", "/usr/", "/usr/../usr",
  // "/tmp/.." and a link to / all land on a guarded folder. ASSERT stops the test before the
  // folder operations below, which would otherwise act on /.
  for (const std::string& p : std::vector<std::string>{"/", "//", "/usr", "/usr/", "/usr/../usr", "/tmp/..", (tmp / "rootlink").string()})
    ASSERT_TRUE(IsRootOrSystemDir(p)) << p;
  // Folders below a system folder, /tmp itself and an empty path are not guarded.
  for (const std::string& p : std::vector<std::string>{"/usr/share", "/tmp", (tmp / "keep").string(), std::string()})
    EXPECT_FALSE(IsRootOrSystemDir(p)) << p;

  TScriptedMessageSeam seam;
  TScopedMessageSeam scope(seam);
  const std::string keep = (tmp / "keep").string();
  // Each refused operation shows exactly one box: rename checks its source, copy its destination
  // and move its source.
  seam.Expect(MsgKind::Error, "ルート・システムディレクトリは、削除できません。</> \r")
      .Expect(MsgKind::Error, "ルート・システムディレクトリは、変更できません。</usr> \r")
      .Expect(MsgKind::Error, "指定ディレクトリ[" + keep + "->/usr]の複写・移動はできません。 \r")
      .Expect(MsgKind::Error, "指定ディレクトリ[/->" + keep + "]の複写・移動はできません。 \r");
  EXPECT_FALSE(DeleteFolder("/"));
  EXPECT_FALSE(RenameFolder("/usr", keep + "2"));
  EXPECT_FALSE(CopyFolder(keep, "/usr"));
  EXPECT_FALSE(MoveFolder("/", keep));
  EXPECT_TRUE(seam.unexpected().empty()) << seam.unexpected().front();
  EXPECT_EQ(seam.pending(), 0u);
  EXPECT_TRUE(fs::is_directory(keep));
}

TEST(FileUtils, FolderOperationsListingSizesAndBits) {
  TempDir tmp;
  test::WriteFileBytes(tmp / "src/sub/f.txt", "12345");
  fs::create_directory(tmp / "src/alpha");
  // Names come back sorted, not in creation order: sub was created before alpha.
  EXPECT_EQ(ListSubFolders((tmp / "src").string()), (std::vector<std::string>{"alpha", "sub"}));
  EXPECT_TRUE(ListSubFolders((tmp / "missing").string()).empty());

  ASSERT_TRUE(CopyFolder((tmp / "src").string(), (tmp / "copy").string()));
  EXPECT_EQ(FileSizeOf((tmp / "copy/sub/f.txt").string()), 5);
  ASSERT_TRUE(MoveFolder((tmp / "copy").string(), (tmp / "moved").string()));
  EXPECT_FALSE(fs::exists(tmp / "copy"));
  ASSERT_TRUE(RenameFolder((tmp / "moved").string(), (tmp / "renamed").string()));
  ASSERT_TRUE(DeleteFolder((tmp / "renamed").string()));
  EXPECT_FALSE(fs::exists(tmp / "renamed"));
  // Deleting a folder that no longer exists reports failure.
  EXPECT_FALSE(DeleteFolder((tmp / "renamed").string()));

  EXPECT_EQ(FileSizeOf((tmp / "none").string()), -1);
  // Directories have no size here: -1, as for a missing path.
  EXPECT_EQ(FileSizeOf(tmp.str()), -1);
  const std::string log = (tmp / "log.txt").string();
  EXPECT_TRUE(AppendTextToFile(log, "減価\r\n"));
  EXPECT_TRUE(AppendTextToFile(log, "a"));
  // Both appends land in the same file in order; the text is stored converted, four bytes for its
  // two characters, and CR LF is kept.
  EXPECT_EQ(test::ReadFileBytes(log), "\x8C\xB8\x89\xBF\r\na");
  // Appending does not create missing parent folders.
  EXPECT_FALSE(AppendTextToFile((tmp / "no/such/dir.txt").string(), "x"));

  // Bit numbers start at 1: bit 1 is the value 1, bit 32 the top bit, and bit 33 lies out of range
  // and leaves the value unchanged.
  EXPECT_EQ(SetBit(0, 1), 1u);
  EXPECT_EQ(SetBit(0, 32), 0x80000000u);
  EXPECT_EQ(SetBit(0xFF, 8, false), 0x7Fu);
  EXPECT_EQ(SetBit(5, 33), 5u);
  EXPECT_TRUE(TestBit(4, 3));
  EXPECT_FALSE(TestBit(4, 2));
  // Bit 0 is out of range, so it tests false even on an all-ones value.
  EXPECT_FALSE(TestBit(~0u, 0));
  EXPECT_GT(WindowsMajorVersion(), 0);
}

TEST(FileUtils, ShortAndNetworkPaths) {
  TempDir tmp;
  test::WriteFileBytes(tmp / "f.txt", "x");
  EXPECT_EQ(ShortPath((tmp / "f.txt").string()), (tmp / "f.txt").string());
  EXPECT_EQ(ShortPath(tmp.str()), tmp.str());
  for (const std::string& missing : {(tmp / "none.txt").string(), std::string()}) {
    try {
      // ADD_FAILURE lets the loop continue, so both missing inputs get checked.
      ShortPath(missing);
      ADD_FAILURE() << "no error for '" << missing << "'";
    } catch (const EFileNotFound& e) {
      EXPECT_STREQ(e.what(), "ファイルが見つかりません。");
    }
  }
  // A local path comes back as it is, also when it does not exist.
  if (os::IsNetworkPath(tmp.str())) GTEST_SKIP() << "the temp folder lies on a network file system";
  EXPECT_EQ(NetworkPath((tmp / "f.txt").string()), (tmp / "f.txt").string());
  EXPECT_EQ(NetworkPath((tmp / "none.txt").string()), (tmp / "none.txt").string());
}

TEST(BufFileStream, SearchesAFileInSmallStepsAndRefusesOverlargeReads) {
  TempDir tmp;
  std::string content(5000, '.');
  content.replace(3000, 6, "MARKER");
  const std::string file = (tmp / "data.bin").string();
  test::WriteFileBytes(file, content);

  // A requested size of 1 yields a 1024-byte buffer.
  TBufFileStream s(file, 1);
  EXPECT_EQ(s.BufferSize(), 1024);
  std::string read;
  char chunk[512];
  int64_t n;
  while ((n = s.Read(chunk, sizeof chunk)) > 0) read.append(chunk, static_cast<std::size_t>(n));
  EXPECT_EQ(read, content);
  EXPECT_EQ(s.Position(), 5000);

  char big[1025];
  try {
    // A single read larger than the buffer throws instead of returning part of the data.
    s.Read(big, sizeof big);
    FAIL() << "no error";
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "バッファの大きさを越えています。");
  }

  EXPECT_EQ(s.Seek(2990, TSeekOrigin::Beginning), 2990);
  EXPECT_EQ(s.Seek(10, TSeekOrigin::Current), 3000);
  ASSERT_EQ(s.Read(chunk, 6), 6);
  EXPECT_EQ(std::string(chunk, 6), "MARKER");
  // Seek returns the new position: 4 bytes before the end of 5000 is 4996, so only 4 bytes remain
  // to read.
  EXPECT_EQ(s.Seek(-4, TSeekOrigin::End), 4996);
  EXPECT_EQ(s.Read(chunk, 512), 4);

  EXPECT_THROW(TBufFileStream((tmp / "missing").string(), 1), EStreamError);
}

TEST(BufFileStream, WritesAtTheReadPosition) {
  TempDir tmp;
  const std::string file = (tmp / "rw.bin").string();
  test::WriteFileBytes(file, "abcdefghij");
  {
    TBufFileStream s(file, 1, TFileOpenMode::ReadWrite);
    char two[2];
    ASSERT_EQ(s.Read(two, 2), 2);  // the buffer has read ahead to the end
    // The write lands at the logical position 2, not at the position the read-ahead has reached,
    // and the next read sees the bytes that follow it.
    EXPECT_EQ(s.Write("XY", 2), 2);
    EXPECT_EQ(s.Position(), 4);
    ASSERT_EQ(s.Read(two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "ef");
  }
  // The stream was destroyed at the end of the block, so this reads what it left on disk.
  EXPECT_EQ(test::ReadFileBytes(file), "abXYefghij");
}

}  // namespace
}  // namespace zel
