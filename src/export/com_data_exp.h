#pragma once
// The export frame: which intermediate file is made and for whom. It carries the export
// kind's identity, the settings kept between runs in Zelmora.ini (read at creation, written
// at destruction) and the envelope of the file: REPORT with SYSTEM and BASIC. The DATA
// element comes from the kind's own exporter through ExportData.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "database/tdate.h"
#include "export/xml_save_doc.h"

namespace zel {

// The failure of the export path: message, detail and code. The wizard shows
// Message + "\r" + Detail + "\r".
class EDataExportError : public std::runtime_error {
 public:
  EDataExportError(const std::string& message, std::string detail, int code)
      : std::runtime_error(message), Detail(std::move(detail)), Code(code) {}
  std::string Message() const { return what(); }
  std::string Detail;
  int Code;
};

// Section of Zelmora.ini for an export kind ("HJ_G" -> "HOJINZEI_G"); "" for an unknown kind.
std::string ExportKindSection(const std::string& kind);

class TComDataExport {
 public:
  // programPath: the running program ("" = this process); exportFile: the path from the
  // command line ("" when the user started the wizard); functionId: from the command line
  // (0 when none). Reads the suite's registry values and Zelmora.ini.
  TComDataExport(const std::string& programPath, const std::string& exportFile, int functionId);
  // Writes Zelmora.ini unless Destroy() has; a failure then is shown as an error box, since
  // a destructor cannot pass it on.
  virtual ~TComDataExport();
  TComDataExport(const TComDataExport&) = delete;
  TComDataExport& operator=(const TComDataExport&) = delete;

  // Writes Zelmora.ini now; throws EProfileFileError ("<file> に書き込めません").
  // The destructor then writes nothing more.
  void Destroy();

  // DATA, KOMONSAKI and (only when StartFunctionId is 0) EXPORTFILE of the kind's section.
  void LoadIniSettings();
  void SaveIniSettings();  // throws EProfileFileError
  std::string IniFileName() const;  // IniDir + "/Zelmora.ini"

  // Creates the document element REPORT and writes SYSTEM; returns REPORT.
  XmlNode SetSystemNode(TXmlSaveDoc& doc);
  // Writes BASIC after SYSTEM; EDataExportError code 256 for a prefix it does not handle.
  void SetBasicNode(TXmlSaveDoc& doc);
  // Writes DATA (the kind's exporter). May raise EDataExportError.
  virtual void ExportData(TXmlSaveDoc& doc) = 0;

  // String value valueName of the last subkey of the suite's registry key whose lower-cased
  // name contains <Zaimu RegKey in lower case><version as two digits>; "" when none.
  std::string GetSuiteRegistryValue(int version, const std::string& valueName) const;

  // Identity of the program and folders (native paths).
  std::string ExeName;           // file name of the program, upper case
  std::string ExeDir;
  std::string ExeDrive;          // "/"
  std::string CommonDir;         // all-users application data / Zaimu HomeDir
  std::string IniDir;            // CommonDir/ini, created when missing
  // Identity of the kind.
  std::string Caption;
  std::string TargetName;
  std::string Kind;              // "HJ_G"
  int32_t StartFunctionId = 0;
  std::string GyoumuPrefix;      // "HJ19"
  int32_t FormatVersion = 1;
  int32_t FunctionId = 1;        // StartFunctionId, or 1 when that is 0
  std::string ConnectedProgramVer;
  std::string ProgramName;       // registry value "Product" of the suite, version 12
  std::string ProgramVer;        // registry value "Version"
  std::string RequiredVersion;   // "12.0.0"
  // Values of the chosen data set (filled by the wizard).
  std::string KomonsakiName;
  int32_t Nendo = 0;
  TDate JigyouNendoFrom;
  TDate JigyouNendoTo;
  int32_t Sime = 99;
  int32_t SyotokuSyurui = 0;
  int32_t HasuuSyoukyaku = 0;
  uint8_t UtiwakeFlag = 0;
  std::string DataFolder;
  std::string DataName;          // ini key DATA, written back unchanged
  int32_t PeriodStartNo = 0, PeriodEndNo = 0, PeriodLastNo = 0;
  int32_t TaxExclusive = 0;
  int32_t KazeiKubun = 0;
  int32_t TaxJigyou = 0;
  int32_t UriageZeigakuKeisan = 0;
  int32_t HoujinKojinKubun = 0;
  int32_t CodeType = 0;
  std::string ExportFile;
  int32_t ProductGroup = 1;      // 2 when Kind contains "ST", 0 when "SY", else 1
  std::string DataVerMajor;      // "12"

 protected:
  // REPORT, once SetSystemNode has run (0 before).
  XmlNode ReportNode = 0;

 private:
  bool destroyed_ = false;
};

}  // namespace zel
