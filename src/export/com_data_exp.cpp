/*
 * Prepares one tax-data export and writes the shared XML header parts. The constructor finds the
 * running program and the suite's common and ini folders, and reads the installed product's name
 * and version from the registry. It then fixes this build's kind constants and loads the kind's
 * remembered settings from Zelmora.ini. The destructor or Destroy saves those settings back.
 * SetSystemNode must run before SetBasicNode, because it creates the REPORT root that SetBasicNode
 * adds to.
 */
#include "export/com_data_exp.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "config/app_info.h"
#include "platform/message_seam.h"
#include "platform/os.h"
#include "platform/profile_file.h"
#include "platform/registry.h"

namespace zel {
namespace {

std::string NativeSeparators(std::string p) {
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

std::string StripSlashes(std::string p) {
  while (!p.empty() && p.front() == '/') p.erase(0, 1);
  while (!p.empty() && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

// A kind not listed here gives "", and then both LoadIniSettings and SaveIniSettings do nothing.
std::string ExportKindSection(const std::string& kind) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"HJ", "HOJINZEI"},     {"HJ_G", "HOJINZEI_G"},     {"SY", "SYOUHIZEI"},
      {"UG", "UTIWAKESYO"},   {"UG_G", "GAIKYOUSYO"},     {"ST", "SYOTOKUZEI"},
      {"ST_G", "SYOTOKUZEI_G"}, {"RC", "RENKETUNOUZEI"}, {"RC_G", "RENKETUNOUZEI_G"},
  };
  for (const auto& [k, s] : kinds)
    if (kind == k) return s;
  return {};
}

TComDataExport::TComDataExport(const std::string& programPath, const std::string& exportFile, int functionId) {
  // 1. The running program.
  std::string exe = programPath.empty() ? os::ExePath() : programPath;
  auto slash = exe.find_last_of('/');
  ExeName = UpperAscii(slash == std::string::npos ? exe : exe.substr(slash + 1));
  // For example, "/opt/z/app" gives ExeName "APP" and ExeDir "/opt/z", "/app" gives ExeDir "/",
  // and a bare "app" gives ".".
  ExeDir = slash == std::string::npos ? "." : (slash == 0 ? "/" : exe.substr(0, slash));
  ExeDrive = os::DriveOf(ExeDir);

  // 2. The suite's common folder and its ini folder. A folder that cannot be created is
  // not reported here: the settings then read as empty and their write fails at the end.
  std::string common = os::CommonAppDataDir();
  if (common.empty()) common = ExeDir;
  while (common.size() > 1 && common.back() == '/') common.pop_back();
  // A HomeDir such as "\Zel\" becomes "Zel". Without stripping the leading slash, the join could
  // produce an absolute or doubled path.
  std::string home = StripSlashes(NativeSeparators(AppInfo().Zaimu.HomeDir));
  CommonDir = home.empty() ? common : os::JoinPath(common, home);
  IniDir = os::JoinPath(CommonDir, "ini");
  std::error_code ec;
  std::filesystem::create_directories(IniDir, ec);

  // 3. The installed suite.
  ProgramName = GetSuiteRegistryValue(12, "Product");
  // Both values come from the newest-listed suite subkey whose name contains the suite key
  // followed by "12". Either value is "" when no such subkey exists.
  ProgramVer = GetSuiteRegistryValue(12, "Version");

  // 4. The kind of this build.
  RequiredVersion = "12.0.0";
  Caption = "法人税のゼルモラ（平成21年度版 以降） from " + ProgramName + "（減価償却）";
  TargetName = "法人税のゼルモラ（減価償却）";
  Kind = "HJ_G";
  StartFunctionId = functionId;
  GyoumuPrefix = "HJ19";
  FormatVersion = 1;
  // Without a start function, FunctionId is 1, which selects the first branch of SetBasicNode for
  // ST14.
  FunctionId = StartFunctionId != 0 ? StartFunctionId : 1;
  ConnectedProgramVer = "12.0.0";
  // "ST" is tested before "SY", and this build's "HJ_G" contains neither, so ProductGroup is 1.
  ProductGroup = Kind.find("ST") != std::string::npos ? 2 : Kind.find("SY") != std::string::npos ? 0 : 1;
  DataVerMajor = "12";

  // 5.-6. Data fields start empty; Sime 99 is month end.
  Sime = 99;
  ExportFile = exportFile;

  // 7.
  LoadIniSettings();
}

TComDataExport::~TComDataExport() {
  // Destroy sets destroyed_, so its save is not repeated here. The destructor shows any save error
  // in a message rather than letting it leave the destructor.
  if (destroyed_) return;
  try {
    SaveIniSettings();
  } catch (const std::exception& e) {
    Messages().MessageDlg(e.what(), MsgKind::Error, MsgButtons::OK);
  }
}

void TComDataExport::Destroy() {
  destroyed_ = true;
  // Unlike the destructor, Destroy lets a failed save throw to its caller.
  SaveIniSettings();
}

std::string TComDataExport::IniFileName() const { return os::JoinPath(IniDir, "Zelmora.ini"); }

void TComDataExport::LoadIniSettings() {
  std::string section = ExportKindSection(Kind);
  if (section.empty()) return;
  try {
    TProfileFile ini(IniFileName(), false);
    DataName = ini.ReadString(section, "DATA", "");
    KomonsakiName = ini.ReadString(section, "KOMONSAKI", "");
    // The EXPORTFILE key is used only without a start function; otherwise the export file passed
    // to the constructor is kept.
    if (StartFunctionId == 0) ExportFile = ini.ReadString(section, "EXPORTFILE", "");
  } catch (const EProfileFileError&) {
    // An unreadable settings file reads as empty, like a missing one.
    DataName.clear();
    KomonsakiName.clear();
    if (StartFunctionId == 0) ExportFile.clear();
  }
}

void TComDataExport::SaveIniSettings() {
  std::string section = ExportKindSection(Kind);
  if (section.empty()) return;
  std::unique_ptr<TProfileFile> ini;
  try {
    ini = std::make_unique<TProfileFile>(IniFileName(), false);
  } catch (const EProfileFileError&) {
    throw EProfileFileError(IniFileName() + " に書き込めません", IniFileName());
  }
  ini->WriteString(section, "DATA", DataName);
  ini->WriteString(section, "KOMONSAKI", KomonsakiName);
  // All three keys are written before UpdateFile, so a failure at UpdateFile leaves the file as it
  // was before this save.
  if (StartFunctionId == 0) ini->WriteString(section, "EXPORTFILE", ExportFile);
  ini->UpdateFile();
}

std::string TComDataExport::GetSuiteRegistryValue(int version, const std::string& valueName) const {
  const TAppInfoRec& info = AppInfo();
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(info.Application.RegKey)) return {};
  char digits[16];
  // "%.2d" gives at least two digits: 12 becomes "12" and 5 becomes "05". The subkey match is
  // case-insensitive because both sides are lowercased.
  std::snprintf(digits, sizeof digits, "%.2d", version);
  std::string word = LowerAscii(info.Zaimu.RegKey) + digits;
  auto names = reg.GetKeyNames();
  // The subkeys are scanned from last to first, and the first match is opened and read. A match
  // that cannot be opened ends the search with "" instead of trying earlier ones.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (LowerAscii(*it).find(word) == std::string::npos) continue;
    std::string base = info.Application.RegKey;
    while (!base.empty() && base.back() == '\\') base.pop_back();
    if (!reg.OpenKeyReadOnly(base + "\\" + *it)) return {};
    return reg.ReadString(valueName);
  }
  return {};
}

XmlNode TComDataExport::SetSystemNode(TXmlSaveDoc& doc) {
  // ReportNode is kept because SetBasicNode adds BASIC under it.
  ReportNode = doc.CreateRoot("REPORT", "");
  XmlNode sys = doc.AddNode(ReportNode, "SYSTEM");
  doc.AddTextNode(sys, "GYOUMUPREFIX", GyoumuPrefix);
  doc.AddTextNode(sys, "VERSION", std::to_string(FormatVersion));
  doc.AddTextNode(sys, "FUNCTIONID", std::to_string(FunctionId));
  doc.AddTextNode(sys, "CONNECTEDPROGRAMVER", ConnectedProgramVer);
  doc.AddTextNode(sys, "PROGRAMNAME", ProgramName);
  doc.AddTextNode(sys, "PROGRAMVER", ProgramVer);
  return ReportNode;
}

void TComDataExport::SetBasicNode(TXmlSaveDoc& doc) {
  XmlNode basic = doc.AddNode(ReportNode, "BASIC");
  doc.AddTextNode(basic, "KOMONSAKINAME", KomonsakiName);
  const std::string& p = GyoumuPrefix;
  auto fiscalYear = [&] {
    doc.AddTextNode(basic, "JIGYOUNENDOFROM", JigyouNendoFrom.ToYYYYMMDD());
    doc.AddTextNode(basic, "JIGYOUNENDOTO", JigyouNendoTo.ToYYYYMMDD());
  };
  // This build's prefix, HJ19, takes this branch and writes only the fiscal-year dates.
  if (p == "HJ16" || p == "HJ13" || p == "UG16" || p == "UG13" || p == "HJ18" || p == "HJ19") {
    fiscalYear();
  } else if (p == "HJ21" || p == "RC25") {
    fiscalYear();
    XmlNode pattern = doc.AddNode(basic, "PATTERN");
    XmlNode bs = doc.AddNode(pattern, "BS");
    XmlNode ca = doc.AddNode(bs, "CA");
    doc.AddTextNode(ca, "Doubtful", "A2");
    XmlNode ppe = doc.AddNode(bs, "PPE");
    doc.AddTextNode(ppe, "DepImp", "B6");
    XmlNode ioa = doc.AddNode(bs, "IOA");
    doc.AddTextNode(ioa, "Doubtful", "C2");
    doc.AddTextNode(ioa, "DepImp", "D6");
    XmlNode pl = doc.AddNode(pattern, "PL");
    doc.AddTextNode(pl, "Sales", "E3");
    doc.AddTextNode(pl, "Cos", "F1");
    doc.AddTextNode(pl, "Sga", "G1");
  } else if (p == "SY13" || p == "SY26" || p == "SY31") {
    fiscalYear();
    // SHIIREZEIGAKUKEISAN copies the sales choice only when KazeiKubun is 0; otherwise it is
    // written empty.
    std::string uriage = UriageZeigakuKeisan == 0 ? "1" : "2";
    doc.AddTextNode(basic, "HOUJINKOJINKUBUN", HoujinKojinKubun == 2 ? "2" : "1");
    doc.AddTextNode(basic, "KAZEIKUBUN", KazeiKubun == 0 ? "1" : "2");
    doc.AddTextNode(basic, "KEIKASHOCHIKAZEISHISAN", p == "SY13" ? "2" : "1");
    doc.AddTextNode(basic, "URIAGEZEIGAKUKEISAN", uriage);
    doc.AddTextNode(basic, "SHIIREZEIGAKUKEISAN", KazeiKubun != 0 ? "" : uriage);
  } else if (p == "ST14" && (FunctionId == 1 || FunctionId == 3)) {
    doc.AddTextNode(basic, "AOSIROKUBUN", "1");
    fiscalYear();
    doc.AddTextNode(basic, "SYOTOKUSYURUI", std::to_string(SyotokuSyurui));
  } else if (p == "ST14" && (FunctionId == 2 || FunctionId == 4)) {
    fiscalYear();
    // HasuuSyoukyaku 1 maps to "3", 2 maps to "2", and any other value maps to "1".
    const char* hasuu = HasuuSyoukyaku == 1 ? "3" : HasuuSyoukyaku == 2 ? "2" : "1";
    doc.AddTextNode(basic, "HASUU_SYOUKYAKU", hasuu);
  } else {
    // Any other prefix, or ST14 with a FunctionId outside 1–4, throws. The empty BASIC node has
    // already been added to the document by then.
    throw EDataExportError("業務Prefixが条件に加えられていません。", "SetBasicNode(BASICﾉｰﾄﾞを作成)", 256);
  }
}

}  // namespace zel
