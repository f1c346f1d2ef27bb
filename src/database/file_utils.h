#pragma once
// Small file and folder utilities of the framework, including the guard that keeps the
// root folder and the system folder from being deleted, renamed, copied or moved.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zel {

// True when the folder exists; false for an empty path or a bare root that does not
// exist; otherwise creates the folder and its missing parents and says whether that
// worked (no exception).
bool ForceDir(const std::string& folder);

// The major number of the operating system's release (uname); 0 when unreadable.
int WindowsMajorVersion();

// True for the root folder or the system folder (os::SystemDir(), "/usr"), however the path spells them
// (trailing separators, ".", "..", symbolic links, relative to the working folder).
bool IsRootOrSystemDir(const std::string& path);

// Guarded folder operations. A refused one shows its reason through ShowCommaLines and
// returns false; otherwise the operation runs silently and answers whether it worked.
bool DeleteFolder(const std::string& folder);
bool RenameFolder(const std::string& from, const std::string& to);
bool CopyFolder(const std::string& from, const std::string& to);
bool MoveFolder(const std::string& from, const std::string& to);

// A path that does not exist where a file or folder was expected.
class EFileNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The operating system's short name of an existing path (here the path itself, os seam).
// A path that does not exist raises EFileNotFound "ファイルが見つかりません。".
std::string ShortPath(const std::string& path);
// The universal name of a path on a network file system (mount source plus the rest of the
// path); a local path, or one whose mount cannot be read, comes back unchanged.
std::string NetworkPath(const std::string& path);

// Names of the sub-folders of folder, sorted; empty when it cannot be read.
std::vector<std::string> ListSubFolders(const std::string& folder);
// Size of a file in bytes; -1 on error (missing, not a regular file).
int64_t FileSizeOf(const std::string& path);
// Appends text (UTF-8, written as CP932) to a file, creating it; no line break is added.
bool AppendTextToFile(const std::string& path, const std::string& text);

// Bit n of value, n counted from 1 (1 is the lowest bit); n outside 1..32 changes and
// tests nothing.
uint32_t SetBit(uint32_t value, int n, bool on = true);
bool TestBit(uint32_t value, int n);

}  // namespace zel
