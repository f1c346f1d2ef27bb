/*
 * Exercises the ini file class and the free profile functions against Shift_JIS files. Section and
 * key names match regardless of case, and lines the class does not understand are kept. Writes
 * rewrite the whole file with CRLF line ends, either at once or, with writeThrough off, on
 * UpdateFile. Failures raise EProfileFileError naming the file. Files are set up with
 * WriteFileBytes and checked byte for byte with ReadFileBytes.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include "database/sjis.h"
#include "support/temp_dir.h"

using zel::EProfileFileError;
using zel::TProfileFile;
using zel::sjis::ToSjis;
using zel::test::ReadFileBytes;
using zel::test::TempDir;
using zel::test::WriteFileBytes;

namespace {

// A file written by another program of the suite: LF line ends, a comment, a foreign
// section, blanks around names and values, and Shift_JIS text whose trail byte is 0x5C.
const char kForeign[] =
    "; kept as it stands\n"
    "[Other]\n"
    "X = 1\n"
    "\n"
    "[Local]\n"
    "  HostName =  srv01  \n"
    "Name=ソフト表示\n"
    "garbage line\n"
    "\n"
    "[Tail]\n"
    "Y=2\n";

}  // namespace

TEST(ProfileFile, ReadsSectionsAndKeysIgnoringCase) {
  TempDir dir;
  auto path = dir / "a.ini";
  WriteFileBytes(path, ToSjis(kForeign));
  TProfileFile f(path.string());
  EXPECT_TRUE(f.Exists());
  // Blanks around the key and the value are trimmed when reading.
  EXPECT_EQ(f.ReadString("LOCAL", "HOSTNAME"), "srv01");
  EXPECT_EQ(f.ReadString("local", "name"), "ソフト表示");
  EXPECT_EQ(f.ReadString("LOCAL", "missing", "def"), "def");
  EXPECT_EQ(f.ReadString("NoSection", "X", "d"), "d");
  // ReadSection returns every non-blank line of the section, trimmed and with no blanks around the
  // equals sign, including lines that have no equals sign. ReadSectionKeys keeps only the lines
  // that have one.
  EXPECT_EQ(f.ReadSection("Local"), (std::vector<std::string>{"HostName=srv01", "Name=ソフト表示", "garbage line"}));
  EXPECT_EQ(f.ReadSectionKeys("Local"), (std::vector<std::string>{"HostName", "Name"}));
  EXPECT_EQ(f.ReadSectionNames(), (std::vector<std::string>{"Other", "Local", "Tail"}));
}

TEST(ProfileFile, WritesBackWholeKeepingForeignLinesInShiftJisWithCrLf) {
  TempDir dir;
  auto path = dir / "a.ini";
  WriteFileBytes(path, ToSjis(kForeign));
  TProfileFile f(path.string());
  f.WriteString("LOCAL", "HOSTNAME", "新サーバ～");  // existing key: replaced in place
  f.WriteString("local", "USER", "ZOLDER");          // new key: after the last line of the section
  f.WriteString("NEW", "K", " v ");                  // new section at the end, value trimmed
  // Only the rewritten key loses its spacing. The comment, "X = 1" and the blank lines keep their
  // form, and only their line ends change to CRLF.
  const std::string expected =
      "; kept as it stands\r\n"
      "[Other]\r\n"
      "X = 1\r\n"
      "\r\n"
      "[Local]\r\n"
      "HostName=新サーバ～\r\n"
      "Name=ソフト表示\r\n"
      "garbage line\r\n"
      "USER=ZOLDER\r\n"
      "\r\n"
      "[Tail]\r\n"
      "Y=2\r\n"
      "[NEW]\r\n"
      "K=v\r\n";
  EXPECT_EQ(ReadFileBytes(path), ToSjis(expected));
  TProfileFile again(path.string());
  EXPECT_EQ(again.ReadString("local", "hostname"), "新サーバ～");
  EXPECT_EQ(again.ReadString("new", "k"), "v");
}

TEST(ProfileFile, SectionOperations) {
  TempDir dir;
  auto path = dir / "b.ini";
  WriteFileBytes(path, "[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nz=9\r\n[a]\r\nk3=3\r\n");
  // With writeThrough false, changes stay in memory until UpdateFile.
  TProfileFile f(path.string(), /*writeThrough=*/false);
  f.DeleteKey("a", "K1");
  EXPECT_EQ(f.ReadSection("A"), (std::vector<std::string>{"k2=2"}));
  // WriteSection replaces the section's lines, and reading trims the blanks around the equals
  // sign.
  f.WriteSection("B", {"x=1", " y = 2 "});
  EXPECT_EQ(f.ReadSection("b"), (std::vector<std::string>{"x=1", "y=2"}));
  f.EraseSection("A");  // both spellings go
  EXPECT_EQ(f.ReadSectionNames(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nz=9\r\n[a]\r\nk3=3\r\n");  // not yet written
  f.UpdateFile();
  EXPECT_EQ(ReadFileBytes(path), "[B]\r\nx=1\r\ny = 2\r\n");  // lines kept as given, trimmed
}

TEST(ProfileFile, ReadIntegerAcceptsOnlyDecimal) {
  TempDir dir;
  auto path = dir / "c.ini";
  WriteFileBytes(path, "[S]\r\na=120\r\nb= -7 \r\nc=abc\r\nd=\r\ne=12x\r\nf=99999999999\r\ng=+3\r\n");
  TProfileFile f(path.string());
  struct Case { const char* key; int expected; };
  // Any text that is not a whole decimal in int range gives the default 5: letters, a trailing
  // letter, an empty value and 99999999999 all fall back. Surrounding blanks and a leading plus
  // are accepted.
  for (const Case& c : {Case{"a", 120}, {"b", -7}, {"c", 5}, {"d", 5}, {"e", 5}, {"f", 5}, {"g", 3}, {"none", 5}})
    EXPECT_EQ(f.ReadInteger("S", c.key, 5), c.expected) << c.key;
}

TEST(ProfileFile, MissingFileReadsEmptyAndIsCreatedOnWrite) {
  TempDir dir;
  auto path = dir / "new.ini";
  TProfileFile f(path.string());
  EXPECT_FALSE(f.Exists());
  EXPECT_TRUE(f.ReadSectionNames().empty());
  // The free functions create the missing file with a single section and read it back ignoring
  // case.
  zel::WritePrivateProfileString("APPLICATION", "CONNECT", "0", path.string());
  EXPECT_EQ(ReadFileBytes(path), "[APPLICATION]\r\nCONNECT=0\r\n");
  EXPECT_EQ(zel::GetPrivateProfileInt("application", "connect", 7, path.string()), 0);
}

// The folder does not exist, so the write fails. what() is the path followed by a fixed message,
// FileName() returns the path alone, and no file is left behind.
TEST(ProfileFile, FailedWriteNamesTheFileAndLeavesNothing) {
  TempDir dir;
  auto path = dir / "no-such-folder" / "x.ini";
  TProfileFile f(path.string());
  try {
    f.WriteString("S", "K", "V");
    FAIL() << "no error";
  } catch (const EProfileFileError& e) {
    EXPECT_EQ(std::string(e.what()), path.string() + " に書き込めません");
    EXPECT_EQ(e.FileName(), path.string());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A directory stands where the file should be, so it cannot be read and the constructor itself
// throws.
TEST(ProfileFile, UnreadableFileRaises) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder.ini");
  EXPECT_THROW(TProfileFile((dir / "folder.ini").string()), EProfileFileError);
}
