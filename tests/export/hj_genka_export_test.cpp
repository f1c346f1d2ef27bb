// The depreciation exporter's reaction to each builder status.
#include <gtest/gtest.h>

#include <optional>

#include "export/hj_genka_export.h"

namespace zel {
namespace {

// A builder status paired with the export code it should raise and the expected message.
struct StatusCase {
  int status;
  std::optional<int> code;  // nullopt: returns normally
  const char* message;
};

TEST(HojinZeiGenkaDataExport, MapsEveryBuilderStatus) {
  // Of the listed statuses, only 3, 5, 6 and 16 raise, each with an empty detail. The others,
  // including 0 and a negative value, return normally.
  const StatusCase cases[] = {
      {1, std::nullopt, ""},
      {3, 16, "対象の減価償却資産が登録されていません。"},
      {5, 1, "科目の集計処理に失敗しました。"},
      {6, 2, "決算書項目で空の印刷名称が存在します。"},
      {16, 7, "減価償却資産の取得に失敗しました。"},
      {0, std::nullopt, ""},
      {2, std::nullopt, ""},
      {4, std::nullopt, ""},
      {-1, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    if (!c.code) {
      EXPECT_NO_THROW(CheckHojinZeiGenkaStatus(c.status));
      continue;
    }
    try {
      // Reaching the next line means nothing was raised.
      CheckHojinZeiGenkaStatus(c.status);
      ADD_FAILURE() << "no error raised";
    } catch (const EDataExportError& e) {
      EXPECT_EQ(e.Code, *c.code);
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(e.Detail, "");
    }
  }
}

}  // namespace
}  // namespace zel
