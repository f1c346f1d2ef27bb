#pragma once
// Japanese texts of the Firebird status codes, written beside the client library's own
// message in the database error log.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zel {

// One row of the text table. A row with sqlCode set applies only when the error carries
// that SQL code; the same status code means something else elsewhere.
struct IBErrorTextRow {
  int64_t code;
  std::optional<int> sqlCode;
  std::string_view text;  // UTF-8
};

// The whole table, sorted by code (for checks of the data itself).
std::span<const IBErrorTextRow> IBErrorTextRows();

// The Japanese text of a Firebird status code (UTF-8). A code without a row, or a row whose
// SQL code does not match, gives " " (one space) so the log line keeps its shape.
std::string IBErrorMessage(int64_t code, int sqlCode);

}  // namespace zel
