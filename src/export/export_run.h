#pragma once
// The export run shared by the wizard's finish and the headless command: writer, envelope,
// DATA, save. Window-free; boxes go through the message seam.
#include <functional>

namespace zel {

class TComDataExport;

enum TExportResult : int {
  erWritten = 1,  // the intermediate file was written
  erNotice = 3,   // stopped on a notice (codes 6, 16); nothing written
  erFailed = 4,   // failed; nothing written
};

// Creates the writer ("1.0", "Shift_JIS", no standalone), calls SetSystemNode, SetBasicNode
// and ExportData, and saves to exporter.ExportFile. An EDataExportError shows message + "\r"
// + detail + "\r" (information for codes 6 and 16, error otherwise); any other error is shown
// as an error box and counts as a failure. beforeBox runs before the first box (the wizard
// stops its progress animation there). The file exists only after result erWritten.
int RunExport(TComDataExport& exporter, const std::function<void()>& beforeBox = {});

// Code 6 and 16 are notices; every other code of EDataExportError is a failure.
bool IsNoticeCode(int code);

}  // namespace zel
