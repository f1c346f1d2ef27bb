#pragma once
// The exporter of the export kind "HJ_G" (corporate tax, depreciation schedules): the frame
// of com_data_exp.h with ExportData running the schedule builder and turning its status
// into the frame's failure type.
#include "export/com_data_exp.h"

namespace zel {

class THojinZeiGenkaDataExport : public TComDataExport {
 public:
  using TComDataExport::TComDataExport;

  // Writes DATA through a fresh schedule builder; every failure leaves as EDataExportError.
  void ExportData(TXmlSaveDoc& doc) override;
};

// The builder status → exporter reaction table: returns for 1 and any value it does not
// know, raises EDataExportError for 3 (code 16), 5 (code 1), 6 (code 2) and 16 (code 7).
void CheckHojinZeiGenkaStatus(int status);

}  // namespace zel
