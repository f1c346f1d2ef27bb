/*
 * Keeps all field texts of a schedule in one string: Append concatenates a row and records each
 * field's end offset, Field slices it back out as a view.
 */
#include "schedules/schedule_rows.h"

#include <limits>
#include <stdexcept>

namespace zel {

void TScheduleRows::Reset(size_t fieldCount) {
  fieldCount_ = fieldCount;
  arena_.clear();
  ends_.clear();
}

void TScheduleRows::Release() {
  std::string().swap(arena_);
  std::vector<uint32_t>().swap(ends_);
}

void TScheduleRows::Append(const std::vector<std::string>& values) {
  if (values.size() != fieldCount_) throw std::logic_error("schedule row with a wrong number of fields");
  size_t rowBytes = 0;
  for (const auto& v : values) rowBytes += v.size();
  // Offsets are uint32_t; the check runs before appending, leaving rows unchanged on failure.
  if (arena_.size() + rowBytes > std::numeric_limits<uint32_t>::max())
    throw std::length_error("schedule rows exceed 4 GB");
  for (const auto& v : values) {
    arena_ += v;
    ends_.push_back(static_cast<uint32_t>(arena_.size()));
  }
}

std::string_view TScheduleRows::Field(size_t row, size_t field) const {
  const size_t i = row * fieldCount_ + field;
  if (field >= fieldCount_ || i >= ends_.size()) throw std::out_of_range("schedule field out of range");
  // Field 0 starts at 0, others at the previous end: ends 3,3,8 make the second field empty.
  const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(arena_).substr(begin, ends_[i] - begin);
}

}  // namespace zel
