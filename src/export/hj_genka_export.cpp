#include "export/hj_genka_export.h"

#include <memory>

#include "schedules/hj19.h"

namespace zel {

void CheckHojinZeiGenkaStatus(int status) {
  switch (status) {
    case 3:
      throw EDataExportError("対象の減価償却資産が登録されていません。", "", 16);
    case 5:
      throw EDataExportError("科目の集計処理に失敗しました。", "", 1);
    case 6:
      throw EDataExportError("決算書項目で空の印刷名称が存在します。", "", 2);
    case 16:
      throw EDataExportError("減価償却資産の取得に失敗しました。", "", 7);
    default:
      // 1 (data written) and statuses of other builder conventions pass.
      return;
  }
}

void THojinZeiGenkaDataExport::ExportData(TXmlSaveDoc& doc) {
  // Owned for this one export only; released on every path, also when the check raises.
  auto builder = std::make_unique<THojinZeiGenka19DataMake>();
  const int status = builder->MakeData(doc);
  builder.reset();
  CheckHojinZeiGenkaStatus(status);
}

}  // namespace zel
