#pragma once
// Named mutexes between processes: lock files in the runtime folder (os::RuntimeDir()) held
// with flock. A mutex "exists" while a live process holds its lock; a crashed holder's lock
// goes with its process.
#include <string>

namespace zel {

class TNamedMutex {
 public:
  TNamedMutex() = default;
  ~TNamedMutex() { Release(); }
  TNamedMutex(const TNamedMutex&) = delete;
  TNamedMutex& operator=(const TNamedMutex&) = delete;

  // True when some process (this one included) holds the mutex: what "can be opened" means.
  static bool IsHeld(const std::string& name);
  // Creates and holds the mutex until Release or the end of the process. False when another
  // holder has it already.
  bool Create(const std::string& name);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The lock file of a name.
  static std::string LockPath(const std::string& name);

 private:
  int fd_ = -1;
};

}  // namespace zel
