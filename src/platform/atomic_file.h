#pragma once
// Replacing a file only by a complete one: the bytes go to a temporary file in the target's
// folder, which is flushed to disk and renamed over the target. A failure at any point
// leaves the target as it was and no temporary file behind.
#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

class TAtomicFile {
 public:
  // Creates the temporary file; throws std::system_error (missing folder, no access).
  explicit TAtomicFile(std::string targetPath);
  ~TAtomicFile();  // removes the temporary file unless committed
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Throws std::system_error (disk full, I/O error).
  void Write(std::string_view bytes);
  // fsync, rename into place, fsync the folder. The new file keeps the mode of the file it
  // replaces, else the usual mode for new files (0666 less the umask).
  void Commit();
  const std::string& TargetPath() const { return target_; }
  const std::string& TempPath() const { return temp_; }

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// Reads a whole file: false when it does not exist; throws std::system_error when it exists
// but cannot be read (no access, a folder, I/O error).
bool ReadWholeFile(const std::string& path, std::string& out);

// Writes bytes to path through TAtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zel
