/*
 * Tests IBErrorMessage, which turns a Firebird status code and an SQLCODE into a fixed Japanese
 * text taken from the rows IBErrorTextRows exposes. A row can be tied to one SQLCODE; a code
 * without a matching row gives a single space. The checks cover sample texts, the parenthesis rule
 * and its two exceptions, survival of every text through Shift_JIS, and the table's row count,
 * order and reachability.
 */
#include "database/ib_error_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "database/sjis.h"

namespace zel {
namespace {

TEST(IBErrorMessage, TellingRowsGiveTheirTexts) {
  struct Case {
    int64_t code;
    int sqlCode;
    const char* text;
  };
  const Case cases[] = {
      {335544321, -802, "（算術式の例外，数値のオーバーフロー，文字列の切り捨てのいずれかが発生しました）"},
      {335544349, -803, "（指定のコード（索引）は既に登録されています。『索引は重複値を格納できません』）"},
      {335544466, -530,
       "（他のテーブルが参照しているか？ 又は、マスターが登録されていません。,『キーの追加・削除・変更はできません』）"},
      {336330766, 0, "（データベースの上書きはできません。）"},
  };
  for (const Case& c : cases) EXPECT_EQ(IBErrorMessage(c.code, c.sqlCode), c.text) << c.code;
}

TEST(IBErrorMessage, CorruptDatabaseTextHasNoClosingParenthesis) {
  // The expected text has no closing parenthesis, which is why the parenthesis check below skips
  // this row.
  EXPECT_EQ(IBErrorMessage(335544335, -902), "（データベースファイルが破損している可能性があります");
}

TEST(IBErrorMessage, ConditionalRowsApplyOnlyToTheirSqlCode) {
  EXPECT_EQ(IBErrorMessage(335544788, -901),
            "（操作を実行することができません。データベースのSYSDBAか所有者のどちらかでなければなりません。）");
  // A row tied to -901 matches only that exact value: -902 and the positive 901 both fall through
  // to a space.
  EXPECT_EQ(IBErrorMessage(335544788, -902), " ");
  EXPECT_EQ(IBErrorMessage(335544788, 901), " ");
  EXPECT_EQ(IBErrorMessage(336330817, -902), "（ディレクトリ名・データーベスに全角文字は使用できません。）");
  EXPECT_EQ(IBErrorMessage(336330817, -901), " ");
}

TEST(IBErrorMessage, CodesWithoutTextGiveOneSpace) {
  EXPECT_EQ(IBErrorMessage(335544450, -901), " ");  // its row holds the space itself
  EXPECT_EQ(IBErrorMessage(335544721, -902), " ");  // network failure, handled by the caller
  EXPECT_EQ(IBErrorMessage(335544379, -901), " ");  // gap between ranges
  EXPECT_EQ(IBErrorMessage(335544320, 0), " ");     // just below the first row
  EXPECT_EQ(IBErrorMessage(336330818, 0), " ");     // just above the last row
  EXPECT_EQ(IBErrorMessage(0, 0), " ");
}

TEST(IBErrorMessage, EveryOtherRowIsEnclosedInFullWidthParentheses) {
  for (const IBErrorTextRow& row : IBErrorTextRows()) {
    if (row.code == 335544450 || row.code == 335544335) continue;
    const std::string text(row.text);
    EXPECT_TRUE(text.starts_with("（") && text.ends_with("）")) << row.code << " " << text;
    // No CR or LF, so each text stays on one log line.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << row.code;  // one log line
  }
}

TEST(IBErrorMessage, EveryRowSurvivesShiftJis) {
  for (const IBErrorTextRow& row : IBErrorTextRows()) {
    const std::string sjis = sjis::ToSjis(row.text);
    // Equal counts of '?' show that no character was replaced during conversion.
    EXPECT_EQ(std::count(sjis.begin(), sjis.end(), '?'), std::count(row.text.begin(), row.text.end(), '?'))
        << row.code << " " << row.text;
    EXPECT_EQ(sjis::FromSjis(sjis), row.text) << row.code;
  }
}

TEST(IBErrorMessage, TableIsStrictlyAscendingWithAllRows) {
  const auto rows = IBErrorTextRows();
  EXPECT_EQ(rows.size(), 368u);
  // Strictly ascending also rules out duplicate codes.
  EXPECT_TRUE(std::adjacent_find(rows.begin(), rows.end(), [](const IBErrorTextRow& a, const IBErrorTextRow& b) {
                return a.code >= b.code;
              }) == rows.end());
  // Every row must also be reachable through the lookup.
  for (const IBErrorTextRow& row : rows) EXPECT_EQ(IBErrorMessage(row.code, row.sqlCode.value_or(0)), row.text);
}

}  // namespace
}  // namespace zel
