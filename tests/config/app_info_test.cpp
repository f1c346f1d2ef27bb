/*
 * Tests ReadAppInfo, which fills a TAppInfoRec from an AppInfo.ini found either beside the given
 * program path or in the directory named by ZELMORA_APPINFO_DIR. The return value tells the cases
 * apart. It is 0 when no file is found, and the record is then left as it was. It is 1 when a file
 * with a non-empty OEM entry is read. It is -1 when OEM is missing or empty, and built-in values
 * then replace the file's. It is -10 when the file cannot be read. Each test sets or clears the
 * variable through EnvGuard, so the lookup does not depend on the caller's environment.
 */
#include "config/app_info.h"

#include <gtest/gtest.h>

#include "database/sjis.h"
#include "platform/env_guard.h"
#include "support/temp_dir.h"

using namespace zel;
using zel::test::EnvGuard;
using zel::test::TempDir;
using zel::test::WriteFileBytes;

namespace {
// Builds a program path inside dir. Only its directory matters, because ReadAppInfo looks for
// AppInfo.ini next to it.
std::string ExeIn(const TempDir& dir) { return (dir / "zelmora_rendo").string(); }
}  // namespace

TEST(AppInfo, MissingFileLeavesRecordUntouched) {
  TempDir dir;
  EnvGuard env;
  env.Unset("ZELMORA_APPINFO_DIR");
  TAppInfoRec rec;
  rec.Zaimu.AppName = "mine";
  EXPECT_EQ(ReadAppInfo(ExeIn(dir), rec), 0);
  EXPECT_EQ(rec.Zaimu.AppName, "mine");
}

TEST(AppInfo, OnlyOemGivesEmptyTextsAndIntegerDefaults) {
  TempDir dir;
  EnvGuard env;
  env.Unset("ZELMORA_APPINFO_DIR");
  WriteFileBytes(dir / "AppInfo.ini", "[Application]\r\nOEM=-\r\n");
  TAppInfoRec rec;
  // With OEM present, keys missing from the file read as empty text. DataListCnt falls back to
  // 120, and the flag and difference fields fall back to 0.
  ASSERT_EQ(ReadAppInfo(ExeIn(dir), rec), 1);
  EXPECT_EQ(rec.Application.OEM, "-");
  EXPECT_EQ(rec.Application.RegKey, "");
  EXPECT_EQ(rec.Zaimu.AppName, "");
  EXPECT_EQ(rec.Zaimu.HomeDir, "");
  EXPECT_EQ(rec.Menu.DataConEzu02, "");
  EXPECT_EQ(rec.Zaimu.DataListCnt, 120);
  EXPECT_EQ(rec.Application.VerMajorDiff, 0);
  EXPECT_EQ(rec.Application.SuitochoBlind, 0);
}

TEST(AppInfo, MissingOrEmptyOemGivesBuiltInValues) {
  // A missing OEM key and an empty OEM value both select the built-in record. The file's AppName
  // and DataListCnt are then discarded, and the stale AppName is overwritten.
  for (const char* app : {"[Application]\r\nSince=1999\r\n", "[Application]\r\nOEM=\r\n"}) {
    TempDir dir;
    EnvGuard env;
    env.Set("ZELMORA_APPINFO_DIR", dir.str());  // found through the override, not beside the program
    WriteFileBytes(dir / "AppInfo.ini", std::string(app) + "[Zaimu]\r\nAppName=other\r\nDataListCnt=7\r\n");
    TAppInfoRec rec;
    rec.Zaimu.AppName = "stale";
    ASSERT_EQ(ReadAppInfo("/nowhere/prog", rec), -1) << app;
    EXPECT_EQ(rec.Application.OEM, "-");
    EXPECT_EQ(rec.Application.RegKey, "\\SOFTWARE\\TRELIX");
    EXPECT_EQ(rec.Zaimu.AppName, "zdzaimu");
    EXPECT_EQ(rec.Zaimu.HomeDir, "trelix\\zolderzaimu");
    EXPECT_EQ(rec.Zaimu.DataListCnt, 120);
    EXPECT_EQ(rec.EChobo.WriteDirFmt, "zdz%.2dcd");
    EXPECT_EQ(rec.Menu.DataConEzu01, "Ｅｚｕ保存");
  }
}

TEST(AppInfo, ValuesAndIntegerConversion) {
  TempDir dir;
  EnvGuard env;
  env.Unset("ZELMORA_APPINFO_DIR");
  // The file is written in Shift_JIS while the expectations are decoded text, so values are
  // converted on reading. The lower-case section name and the spaces around oem are accepted. An
  // empty VerMajorDiff gives 0, and a non-numeric DataListCnt gives its default of 120.
  WriteFileBytes(dir / "AppInfo.ini", sjis::ToSjis(
      "[application]\r\noem = Varnholt\r\nVerMajorDiff=\r\nVerMinorDiff=-2\r\nSuitochoBlind=1\r\n"
      "YojitsuServer=budget.example\r\n"
      "[Zaimu]\r\nAppTitle=ゾルダー財務ソフト\r\nHomeDir=trelix\\zolderzaimu\r\nDataListCnt=abc\r\n"
      "[EChobo]\r\nAppTitle=電子帳簿\r\n"));
  TAppInfoRec rec;
  ASSERT_EQ(ReadAppInfo(ExeIn(dir), rec), 1);
  EXPECT_EQ(rec.Application.OEM, "Varnholt");
  EXPECT_EQ(rec.Application.VerMajorDiff, 0);
  EXPECT_EQ(rec.Application.VerMinorDiff, -2);
  EXPECT_EQ(rec.Application.SuitochoBlind, 1);
  EXPECT_EQ(rec.Application.YojitsuServer, "budget.example");
  EXPECT_EQ(rec.Zaimu.AppTitle, "ゾルダー財務ソフト");
  EXPECT_EQ(rec.Zaimu.HomeDir, "trelix\\zolderzaimu");
  EXPECT_EQ(rec.Zaimu.DataListCnt, 120);
  EXPECT_EQ(rec.EChobo.AppTitle, "電子帳簿");
  EXPECT_EQ(rec.Velatra.AppTitle, "");
}

TEST(AppInfo, UnreadableFileGivesMinusTen) {
  TempDir dir;
  EnvGuard env;
  env.Unset("ZELMORA_APPINFO_DIR");
  // A directory named AppInfo.ini exists but cannot be read as a file, which yields -10 rather
  // than the 0 of a missing file.
  std::filesystem::create_directory(dir / "AppInfo.ini");
  TAppInfoRec rec;
  EXPECT_EQ(ReadAppInfo(ExeIn(dir), rec), -10);
}
