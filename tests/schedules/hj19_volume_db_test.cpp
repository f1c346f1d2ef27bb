// A register of 100,000 assets exports through the real writer with every row in its place.
// (Time and memory of such an export are measured by bench/bench_export, not here.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "database/acc_info.h"
#include "database/data_module.h"
#include "database/dates.h"
#include "database/schema_builder.h"
#include "export/xml_save_doc.h"
#include "platform/scripted_message_seam.h"
#include "schedules/hj19.h"
#include "support/temp_dir.h"

namespace zel {
namespace {

void Exec(const std::string& sql) {
  fb::TIBTransaction tr(&DM().IBDatabaseDAT);
  fb::TIBQuery q(&DM().IBDatabaseDAT, &tr);
  tr.StartTransaction();
  q.SQL = {sql};
  q.ExecSQL();
  tr.Commit();
}

// Occurrences of each pattern in a file, read in pieces (the file is about 200 MB).
std::map<std::string, size_t> CountInFile(const std::filesystem::path& file, const std::vector<std::string>& patterns) {
  std::map<std::string, size_t> counts;
  size_t longest = 0;
  for (const auto& p : patterns) longest = std::max(longest, p.size());
  std::ifstream in(file, std::ios::binary);
  std::string window, chunk(1 << 20, '\0');
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    window.append(chunk.data(), static_cast<size_t>(in.gcount()));
    // Count matches that start before the carried-over tail, which the next round rescans.
    const size_t keep = std::min(window.size(), longest - 1);
    const size_t limit = window.size() - keep;
    for (const auto& p : patterns)
      for (size_t at = window.find(p); at != std::string::npos && at < limit; at = window.find(p, at + 1)) ++counts[p];
    window.erase(0, limit);
  }
  return counts;
}

TEST(ScheduleVolume, HundredThousandAssetsAllReachTheFile) {
  test::TempDir dir;
  LoadBuiltInGengo();
  if (!DMExists()) CreateDM();
  const std::string path = (dir / "BIG.FDB").string();
  CreateDatabaseFromSchema(path, SchemaKind::User);
  DM().IBDatabaseDAT.DatabaseName = path;
  DM().IBDatabaseDAT.Params = {"user_name=SYSDBA", "lc_ctype=SJIS_0208"};
  DM().IBDatabaseDAT.Open();
  TAccInfo& acc = AccInfo();
  acc.KISHU = TDate::FromYMD(2019, 4, 1);
  acc.KIMATU = TDate::FromYMD(2020, 3, 31);
  acc.MonthsToKaisi = 0;
  acc.MonthsToKimatu = 11;

  Exec("INSERT INTO KAMOKUMST (KCODE, KNAME) VALUES ('100', '工具器具備品')");
  Exec("CREATE TABLE N10 (N INTEGER)");
  for (int i = 0; i < 10; ++i) Exec("INSERT INTO N10 VALUES (" + std::to_string(i) + ")");
  // Every method in turn, dates within the fiscal year, varied lives and names.
  Exec("INSERT INTO KS_SISAN (REC,KANRI,KCODE,GSHOUHOU,MEISYOU,SYUTODATE,SYOUKIKANSTR,SYOUKIKANEND,TAIYOUYY,"
       "SYUTOKIN,MATUMISYOUKIN,SYOUKINKEI,FUTUSYOUKIN,KISOKIN,SYOURITU) "
       "SELECT X.I, LPAD(CAST(X.I AS VARCHAR(10)), 10, '0'), '100', MOD(X.I, 6) + 1, "
       "'減価償却資産' || X.I, DATEADD(MOD(X.I, 360) DAY TO DATE '2019-04-01'), 1, 12, MOD(X.I, 50) + 2, "
       "1000000 + X.I, 500000, 100000, 100000, 600000, 0.2 "
       "FROM (SELECT A.N + 10 * B.N + 100 * C.N + 1000 * D.N + 10000 * E.N AS I "
       "FROM N10 A, N10 B, N10 C, N10 D, N10 E) X");

  TScriptedMessageSeam boxes;
  TScopedMessageSeam scoped(boxes);
  TXmlSaveDoc doc("1.0", "Shift_JIS");
  doc.CreateRoot("REPORT");
  {
    THojinZeiGenka19DataMake builder;
    ASSERT_EQ(builder.MakeData(doc), 1);
  }
  const auto file = dir / "out.xml";
  doc.SaveToFile(file.string());
  EXPECT_TRUE(boxes.boxes().empty());

  const std::vector<std::string> blocks = {"<TEIGAKU_MEISAI_19 ", "<TEIRITU_MEISAI_19 ", "<LEASE_MEISAI ",
                                           "<KINTOUSHOUKYAKU_MEISAI ", "<SHOUGAKU_MEISAI ", "<IKKATU_MEISAI "};
  std::vector<std::string> patterns = blocks;
  patterns.push_back("<IKKATU_TOUKI>");
  patterns.push_back("line=\"16667\"");
  auto counts = CountInFile(file, patterns);
  size_t rows = 0;
  for (const auto& b : blocks) {
    EXPECT_GE(counts[b], 16666u) << b;
    rows += counts[b];
  }
  EXPECT_EQ(rows, 100000u);
  EXPECT_EQ(counts["<IKKATU_TOUKI>"], 1u);
  EXPECT_EQ(counts["line=\"16667\""], 4u);  // methods 1 to 4 have one more asset
  DM().IBDatabaseDAT.Close();
}

}  // namespace
}  // namespace zel
