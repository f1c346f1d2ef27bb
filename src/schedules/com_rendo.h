#pragma once
// TZaimuDataLoad: the common base of the accounting-data loaders. The loaders of the sibling
// export kinds keep their sort and balance work areas here; the depreciation schedule
// builder uses none of it, so only what a loader object needs in common is kept.
#include <string>

namespace zel {

class TZaimuDataLoad {
 public:
  TZaimuDataLoad() = default;
  virtual ~TZaimuDataLoad() = default;
  TZaimuDataLoad(const TZaimuDataLoad&) = delete;
  TZaimuDataLoad& operator=(const TZaimuDataLoad&) = delete;

  // Free texts of the sibling loaders (a name and a note); not read by the builder.
  std::string LoadName;
  std::string LoadNote;
};

}  // namespace zel
