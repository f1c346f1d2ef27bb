#pragma once
// The rows of one schedule, held between reading and writing. Every field text of every row
// lives in one arena with the end offset of each field, so 100,000 assets of 69 fields cost
// a few tens of megabytes instead of millions of separate strings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

class TScheduleRows {
 public:
  explicit TScheduleRows(size_t fieldCount = 0) : fieldCount_(fieldCount) {}

  // Empties the rows and sets the number of fields of a row.
  void Reset(size_t fieldCount);
  // Frees the rows and their memory.
  void Release();

  size_t FieldCount() const { return fieldCount_; }
  size_t RowCount() const { return fieldCount_ == 0 ? 0 : ends_.size() / fieldCount_; }

  // Appends one row; values holds exactly FieldCount() texts (std::logic_error otherwise).
  void Append(const std::vector<std::string>& values);
  // Field `field` of row `row` (both from 0); valid until the next Append or Reset.
  std::string_view Field(size_t row, size_t field) const;

 private:
  size_t fieldCount_;
  std::string arena_;
  std::vector<uint32_t> ends_;  // end offset of each field in arena_, row after row
};

}  // namespace zel
