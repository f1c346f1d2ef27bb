#pragma once
// A temporary folder that lives as long as the test needs it and is removed afterwards.
#include <filesystem>
#include <string>

namespace zel::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Reads a whole file as bytes ("" when it is missing).
std::string ReadFileBytes(const std::filesystem::path& p);
// Writes bytes to a file, creating parent folders.
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

}  // namespace zel::test
