/*
 * Drives the TComDataExport base through a minimal subclass, with the registry and the common
 * application data folder redirected to a temporary directory by environment variables. The
 * constructor derives the executable fields and reads the product from the registry. For its kind,
 * it also reads the remembered settings from Zelmora.ini. SetSystemNode, SetBasicNode and
 * ExportData then build the XML envelope in that order, and Destroy or the destructor writes the
 * settings back to the kind's section. The teardown fails on any message box that was not
 * expected.
 */
#include "export/com_data_exp.h"

#include <gtest/gtest.h>

#include "config/app_info.h"
#include "database/sjis.h"
#include "platform/env_guard.h"
#include "platform/profile_file.h"
#include "platform/scripted_message_seam.h"
#include "support/temp_dir.h"

using namespace zel;
using zel::sjis::ToSjis;
using zel::test::EnvGuard;
using zel::test::ReadFileBytes;
using zel::test::TempDir;
using zel::test::WriteFileBytes;

namespace {

class TTestExport : public TComDataExport {
 public:
  using TComDataExport::TComDataExport;
  // Adds a fixed DATA element so the envelope has known content after BASIC.
  void ExportData(TXmlSaveDoc& doc) override {
    XmlNode data = doc.AddNode(ReportNode, "DATA");
    doc.AddTextNode(data, "X", "1");
  }
};

class ComDataExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is an ini file whose sections name the subkeys, written in Shift_JIS. The
    // Velatra12 section carries a higher version but must not be picked.
    env.Set("ZELMORA_COMMON_APPDATA", (dir / "common").string())
        .Set("ZELMORA_REGISTRY", (dir / "registry.ini").string());
    AppInfo() = BuiltInAppInfo();
    WriteFileBytes(dir / "registry.ini", ToSjis(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\ZolderZaimu12]\r\n"
        "Product=ゾルダー財務\r\nVersion=12.0.1\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\ZolderZaimu11]\r\n"
        "Product=old\r\nVersion=11.0.0\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\ZolderZaimu12Test]\r\n"
        "Product=ゾルダー財務 検証版\r\nVersion=12.5.0\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\Velatra12]\r\n"
        "Version=99.0.0\r\n"));
  }
  void TearDown() override {
    // Any box shown without a matching Expect fails the test. Resetting AppInfo undoes edits such
    // as a changed RegKey.
    EXPECT_TRUE(seam.unexpected().empty()) << seam.unexpected().front();
    AppInfo() = BuiltInAppInfo();
  }
  std::filesystem::path IniFile() const { return dir / "common/trelix/zolderzaimu/ini/Zelmora.ini"; }
  // Writes the envelope and DATA as the wizard's finish does and returns the file bytes.
  std::string Envelope(TComDataExport& exp) {
    // Same order as the finish step: SYSTEM, then BASIC, then DATA, which the expected bytes below
    // rely on.
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    exp.SetSystemNode(doc);
    exp.SetBasicNode(doc);
    exp.ExportData(doc);
    auto out = dir / "out.xml";
    doc.SaveToFile(out.string());
    return ReadFileBytes(out);
  }

  TempDir dir;
  EnvGuard env;
  TScriptedMessageSeam seam;
  TScopedMessageSeam installed{seam};
};

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";

}  // namespace

TEST_F(ComDataExport, CreationFillsTheKindAndReadsTheLaterRegistrySubkey) {
  TTestExport exp("/opt/zel/bin/zelmora_rendo", "", 0);
  // The name is the executable's name upper-cased and without its folder, and the drive is "/".
  // The settings folder exists once the constructor returns.
  EXPECT_EQ(exp.ExeName, "ZELMORA_RENDO");
  EXPECT_EQ(exp.ExeDir, "/opt/zel/bin");
  EXPECT_EQ(exp.ExeDrive, "/");
  EXPECT_EQ(exp.CommonDir, (dir / "common/trelix/zolderzaimu").string());
  EXPECT_TRUE(std::filesystem::is_directory(exp.IniDir));
  EXPECT_EQ(exp.ProgramName, "ゾルダー財務 検証版");  // ZolderZaimu12Test is listed after ZolderZaimu12
  EXPECT_EQ(exp.ProgramVer, "12.5.0");
  EXPECT_EQ(exp.Caption, "法人税のゼルモラ（平成21年度版 以降） from ゾルダー財務 検証版（減価償却）");
  EXPECT_EQ(exp.TargetName, "法人税のゼルモラ（減価償却）");
  EXPECT_EQ(exp.Kind, "HJ_G");
  EXPECT_EQ(exp.GyoumuPrefix, "HJ19");
  EXPECT_EQ(exp.FunctionId, 1);
  EXPECT_EQ(exp.RequiredVersion, "12.0.0");
  EXPECT_EQ(exp.ProductGroup, 1);
  EXPECT_EQ(exp.DataVerMajor, "12");
  EXPECT_EQ(exp.Sime, 99);
  // GetSuiteRegistryValue looks up the subkey for the given major number. A missing subkey or
  // value gives an empty string.
  EXPECT_EQ(exp.GetSuiteRegistryValue(11, "Product"), "old");
  EXPECT_EQ(exp.GetSuiteRegistryValue(13, "Product"), "");
  EXPECT_EQ(exp.GetSuiteRegistryValue(12, "NoSuchValue"), "");
}

TEST_F(ComDataExport, MissingRegistryLeavesProgramEmpty) {
  env.Set("ZELMORA_REGISTRY", (dir / "none.ini").string());
  TTestExport exp("/x/prog", "", 0);
  EXPECT_EQ(exp.ProgramName, "");
  EXPECT_EQ(exp.ProgramVer, "");
  // The key is read from AppInfo at each call, so after this change the lookup misses even with
  // the registry file restored.
  AppInfo().Application.RegKey = "\\SOFTWARE\\ELSEWHERE";
  env.Set("ZELMORA_REGISTRY", (dir / "registry.ini").string());
  EXPECT_EQ(exp.GetSuiteRegistryValue(12, "Version"), "");
}

TEST_F(ComDataExport, StartedByTheUserRemembersTheExportFile) {
  WriteFileBytes(IniFile(), ToSjis("[Foreign]\r\nA=1\r\n[HOJINZEI_G]\r\nDATA=set1\r\nKOMONSAKI=旧商事\r\n"
                                   "EXPORTFILE=/home/u/old.xml\r\n"));
  {
    // Started with no file and function 0, the export takes DATA, KOMONSAKI and EXPORTFILE from
    // the kind's section.
    TTestExport exp("/x/prog", "", 0);
    EXPECT_EQ(exp.DataName, "set1");
    EXPECT_EQ(exp.KomonsakiName, "旧商事");
    EXPECT_EQ(exp.ExportFile, "/home/u/old.xml");
    exp.KomonsakiName = "株式会社　R&D～";
    exp.ExportFile = "/home/u/new.xml";
    exp.JigyouNendoFrom = TDate::FromYMD(2019, 4, 1);
    exp.JigyouNendoTo = TDate::FromYMD(2020, 3, 31);
    // As with every text the writer takes, "&" is escaped twice and appears as "&amp;amp;". The
    // dates come out as yyyymmdd.
    EXPECT_EQ(Envelope(exp),
              kHeader + std::string("<REPORT><SYSTEM><GYOUMUPREFIX>HJ19</GYOUMUPREFIX><VERSION>1</VERSION>"
                                    "<FUNCTIONID>1</FUNCTIONID><CONNECTEDPROGRAMVER>12.0.0</CONNECTEDPROGRAMVER>"
                                    "<PROGRAMNAME>") +
                  ToSjis("ゾルダー財務 検証版") + "</PROGRAMNAME><PROGRAMVER>12.5.0</PROGRAMVER></SYSTEM>"
                  "<BASIC><KOMONSAKINAME>" + ToSjis("株式会社　R&amp;amp;D～") + "</KOMONSAKINAME>"
                  "<JIGYOUNENDOFROM>20190401</JIGYOUNENDOFROM><JIGYOUNENDOTO>20200331</JIGYOUNENDOTO></BASIC>"
                  "<DATA><X>1</X></DATA></REPORT>\r\n");
  }
  // Leaving the block ran the destructor, which stored the new file and name, kept DATA and left
  // the foreign section alone.
  TProfileFile ini(IniFile().string());
  EXPECT_EQ(ini.ReadString("HOJINZEI_G", "EXPORTFILE"), "/home/u/new.xml");
  EXPECT_EQ(ini.ReadString("HOJINZEI_G", "KOMONSAKI"), "株式会社　R&D～");
  EXPECT_EQ(ini.ReadString("HOJINZEI_G", "DATA"), "set1");
  EXPECT_EQ(ini.ReadString("Foreign", "A"), "1");
}

TEST_F(ComDataExport, StartedByTheTaxApplicationLeavesTheRememberedFileAlone) {
  WriteFileBytes(IniFile(), "[HOJINZEI_G]\r\nEXPORTFILE=/home/u/old.xml\r\n");
  {
    // Given a file and a function id at creation, the export uses them instead of the remembered
    // file.
    TTestExport exp("/x/prog", "/tmp/called.xml", 5);
    EXPECT_EQ(exp.ExportFile, "/tmp/called.xml");
    EXPECT_EQ(exp.FunctionId, 5);
    exp.KomonsakiName = "新商事";
    std::string bytes = Envelope(exp);
    EXPECT_NE(bytes.find("<FUNCTIONID>5</FUNCTIONID>"), std::string::npos);
    exp.ExportFile = "/tmp/changed.xml";
    // Destroy stores the new name but not the changed file: with a file given at creation,
    // EXPORTFILE keeps its old value.
    exp.Destroy();
  }
  TProfileFile ini(IniFile().string());
  EXPECT_EQ(ini.ReadString("HOJINZEI_G", "EXPORTFILE"), "/home/u/old.xml");
  EXPECT_EQ(ini.ReadString("HOJINZEI_G", "KOMONSAKI"), "新商事");
}

TEST_F(ComDataExport, BasicNodeByPrefix) {
  struct Case {
    const char* prefix;
    int function;
    int kazei, uriage, kojin, hasuu;
    const char* basic;  // BASIC content after KOMONSAKINAME, or "" for code 256
  };
  const std::string fy = "<JIGYOUNENDOFROM>20240101</JIGYOUNENDOFROM><JIGYOUNENDOTO>20241231</JIGYOUNENDOTO>";
  // HJ13 and UG16 carry only the fiscal year, HJ21 adds a fixed PATTERN block, and the SY prefixes
  // map the tax settings. ST14 depends on the function id. An unknown prefix, or ST14 with
  // function 5, raises code 256.
  const Case cases[] = {
      {"HJ13", 1, 0, 0, 0, 0, "FY"},
      {"UG16", 1, 0, 0, 0, 0, "FY"},
      {"HJ21", 1, 0, 0, 0, 0,
       "FY<PATTERN><BS><CA><Doubtful>A2</Doubtful></CA><PPE><DepImp>B6</DepImp></PPE><IOA><Doubtful>C2</Doubtful>"
       "<DepImp>D6</DepImp></IOA></BS><PL><Sales>E3</Sales><Cos>F1</Cos><Sga>G1</Sga></PL></PATTERN>"},
      {"SY13", 1, 0, 0, 2, 0,
       "FY<HOUJINKOJINKUBUN>2</HOUJINKOJINKUBUN><KAZEIKUBUN>1</KAZEIKUBUN><KEIKASHOCHIKAZEISHISAN>2"
       "</KEIKASHOCHIKAZEISHISAN><URIAGEZEIGAKUKEISAN>1</URIAGEZEIGAKUKEISAN><SHIIREZEIGAKUKEISAN>1"
       "</SHIIREZEIGAKUKEISAN>"},
      {"SY31", 1, 1, 3, 1, 0,
       "FY<HOUJINKOJINKUBUN>1</HOUJINKOJINKUBUN><KAZEIKUBUN>2</KAZEIKUBUN><KEIKASHOCHIKAZEISHISAN>1"
       "</KEIKASHOCHIKAZEISHISAN><URIAGEZEIGAKUKEISAN>2</URIAGEZEIGAKUKEISAN><SHIIREZEIGAKUKEISAN>"
       "</SHIIREZEIGAKUKEISAN>"},
      {"ST14", 3, 0, 0, 0, 0, "<AOSIROKUBUN>1</AOSIROKUBUN>FY<SYOTOKUSYURUI>7</SYOTOKUSYURUI>"},
      {"ST14", 2, 0, 0, 0, 1, "FY<HASUU_SYOUKYAKU>3</HASUU_SYOUKYAKU>"},
      {"ST14", 4, 0, 0, 0, 2, "FY<HASUU_SYOUKYAKU>2</HASUU_SYOUKYAKU>"},
      {"ST14", 4, 0, 0, 0, 9, "FY<HASUU_SYOUKYAKU>1</HASUU_SYOUKYAKU>"},
      {"ST14", 5, 0, 0, 0, 0, ""},
      {"XX99", 1, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " function " + std::to_string(c.function));
    TTestExport exp("/x/prog", "/tmp/f.xml", c.function);
    // Kind becomes ST for the ST prefixes; the others keep the kind the constructor filled.
    exp.Kind = c.prefix[0] == 'S' && c.prefix[1] == 'T' ? "ST" : exp.Kind;
    exp.GyoumuPrefix = c.prefix;
    exp.KazeiKubun = c.kazei;
    exp.UriageZeigakuKeisan = c.uriage;
    exp.HoujinKojinKubun = c.kojin;
    exp.HasuuSyoukyaku = c.hasuu;
    exp.SyotokuSyurui = 7;
    exp.KomonsakiName = "K";
    exp.JigyouNendoFrom = TDate::FromYMD(2024, 1, 1);
    exp.JigyouNendoTo = TDate::FromYMD(2024, 12, 31);
    TXmlSaveDoc doc("1.0", "Shift_JIS");
    exp.SetSystemNode(doc);
    std::string want = c.basic;
    // When SetBasicNode raises, BASIC still holds the KOMONSAKINAME it wrote before the failure.
    if (want.empty()) {
      try {
        exp.SetBasicNode(doc);
        ADD_FAILURE() << "no error";
      } catch (const EDataExportError& e) {
        EXPECT_EQ(e.Code, 256);
        EXPECT_EQ(e.Message(), "業務Prefixが条件に加えられていません。");
        EXPECT_EQ(e.Detail, "SetBasicNode(BASICﾉｰﾄﾞを作成)");
      }
      want = "";
    } else {
      exp.SetBasicNode(doc);
      if (auto p = want.find("FY"); p != std::string::npos) want.replace(p, 2, fy);
    }
    doc.SaveToFile((dir / "b.xml").string());
    std::string bytes = ReadFileBytes(dir / "b.xml");
    // ExportData is not called here, so BASIC is the last element before REPORT closes.
    std::string basic = bytes.substr(bytes.find("<BASIC>"));
    EXPECT_EQ(basic, "<BASIC><KOMONSAKINAME>K</KOMONSAKINAME>" + want + "</BASIC></REPORT>\r\n");
  }
}

TEST_F(ComDataExport, KindsAndTheirSections) {
  EXPECT_EQ(ExportKindSection("HJ_G"), "HOJINZEI_G");
  EXPECT_EQ(ExportKindSection("UG_G"), "GAIKYOUSYO");
  EXPECT_EQ(ExportKindSection("RC"), "RENKETUNOUZEI");
  // Kind names are matched exactly, so lower case finds no section.
  EXPECT_EQ(ExportKindSection("hj_g"), "");
  {
    TTestExport exp("/x/prog", "", 0);
    // With no section for the kind, the destructor writes no settings file at all.
    exp.Kind = "ZZ";  // no section: nothing written
    exp.DataName = "d";
  }
  EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

TEST_F(ComDataExport, SettingsThatCannotBeWrittenAreReported) {
  // A plain file standing where the common folder belongs makes the settings folder impossible to
  // create.
  WriteFileBytes(dir / "common", "a file where the folder should be");
  std::string ini;
  {
    TTestExport exp("/x/prog", "", 0);
    ini = exp.IniFileName();
    // Creation still succeeds and finds no remembered file.
    EXPECT_EQ(exp.ExportFile, "");
    try {
      // Destroy reports the failed write by throwing. After that, the destructor shows no box,
      // which the teardown check would otherwise catch.
      exp.Destroy();
      ADD_FAILURE() << "no error";
    } catch (const EProfileFileError& e) {
      EXPECT_EQ(std::string(e.what()), ini + " に書き込めません");
    }
  }
  // Without Destroy, the destructor reports the same failure in a box instead of throwing.
  seam.Expect(MsgKind::Error, ini + " に書き込めません");
  { TTestExport exp("/x/prog", "", 0); }
  // The expected box was used up, so it was shown.
  EXPECT_EQ(seam.pending(), 0u);
}
