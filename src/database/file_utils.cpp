/*
 * Folder operations and small file helpers built on std::filesystem. Delete, rename, copy and move
 * first ask IsRootOrSystemDir about their paths, which compares a lexically normalised absolute
 * path, then its weakly canonical form, against the root and os::SystemDir(). A refusal is shown
 * through ShowCommaLines with a Japanese message and returns false. Filesystem calls use
 * error_code overloads, so failures come back as false, -1 or an empty list; ShortPath is the one
 * that throws, with EFileNotFound.
 */
#include "database/file_utils.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "database/error_dialogs.h"
#include "database/sjis.h"
#include "platform/ascii_text.h"
#include "platform/os.h"

namespace fs = std::filesystem;

namespace zel {
namespace {

// Falls back to the path as given when absolute() fails, then resolves "." and ".." lexically, so
// "/usr/lib/../" becomes "/usr".
fs::path Lexical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  p = p.lexically_normal();
  // "/usr/" normalises to "/usr/"; compare without the trailing separator.
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return fs::path(s);
}

void Refuse(const std::string& text) { ShowCommaLines(text); }

const char* const kNoDelete = "ルート・システムディレクトリは、削除できません。<%s> ";
const char* const kNoChange = "ルート・システムディレクトリは、変更できません。<%s> ";
const char* const kNoCopyMove = "指定ディレクトリ[%s->%s]の複写・移動はできません。 ";

}  // namespace

// Trailing separators are stripped before creating, so "/tmp/a/" creates "/tmp/a"; a path made
// only of separators reduces to "/" and is refused.
bool ForceDir(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(fs::path(folder), ec)) return true;
  std::string bare = folder;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  if (bare == "/") return false;  // a bare "drive" that is not there
  fs::create_directories(fs::path(bare), ec);
  // Success needs both no error from create_directories and the folder being present afterwards.
  return !ec && fs::is_directory(fs::path(bare), ec);
}

int WindowsMajorVersion() { return os::OsMajorVersion(); }

bool IsRootOrSystemDir(const std::string& path) {
  if (path.empty()) return false;
  const fs::path root("/"), system(os::SystemDir());
  const fs::path lexical = Lexical(path);
  if (lexical == root || lexical == system) return true;
  // A link or ".." that resolves to them is guarded as well.
  std::error_code ec;
  // weakly_canonical resolves links in the existing prefix, so a path whose tail does not exist
  // yet can still be compared.
  const fs::path real = fs::weakly_canonical(lexical, ec);
  // A path whose real form cannot be worked out is not treated as guarded.
  if (ec) return false;
  const fs::path realRoot = fs::weakly_canonical(root, ec);
  const fs::path realSystem = fs::weakly_canonical(system, ec);
  return real == realRoot || real == realSystem;
}

bool DeleteFolder(const std::string& folder) {
  if (folder.empty()) return false;
  if (IsRootOrSystemDir(folder)) {
    Refuse(FormatText(kNoDelete, {folder}));
    return false;
  }
  std::error_code ec;
  // symlink_status does not follow links, so a link, even a dangling one, counts as existing and
  // is removed as a link.
  if (!fs::exists(fs::symlink_status(folder, ec))) return false;
  fs::remove_all(fs::path(folder), ec);
  return !ec;
}

bool RenameFolder(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  if (IsRootOrSystemDir(from) || IsRootOrSystemDir(to)) {
    // The message names from when it is the guarded one, otherwise to.
    Refuse(FormatText(kNoChange, {IsRootOrSystemDir(from) ? from : to}));
    return false;
  }
  std::error_code ec;
  fs::rename(fs::path(from), fs::path(to), ec);
  return !ec;
}

namespace {

// The checks before copying or moving a folder: both named, neither a root or system
// folder (refused with a message), and the source an existing folder.
bool MayCopyOrMoveFolder(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  if (IsRootOrSystemDir(from) || IsRootOrSystemDir(to)) {
    Refuse(FormatText(kNoCopyMove, {from, to}));
    return false;
  }
  std::error_code ec;
  // A source that is not an existing folder is refused without a message.
  return fs::is_directory(fs::path(from), ec);
}

}  // namespace

bool CopyFolder(const std::string& from, const std::string& to) {
  if (!MayCopyOrMoveFolder(from, to)) return false;
  std::error_code ec;
  fs::copy(fs::path(from), fs::path(to),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, ec);
  return !ec;
}

bool MoveFolder(const std::string& from, const std::string& to) {
  if (!MayCopyOrMoveFolder(from, to)) return false;
  std::error_code ec;
  fs::rename(fs::path(from), fs::path(to), ec);
  if (!ec) return true;
  // Another file system: copy, then remove the source only once the copy is complete.
  ec.clear();
  // Without overwrite_existing, an existing file at the destination makes the copy fail and leaves
  // from in place.
  fs::copy(fs::path(from), fs::path(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return false;
  fs::remove_all(fs::path(from), ec);
  return !ec;
}

std::string ShortPath(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::exists(fs::path(path), ec)) throw EFileNotFound("ファイルが見つかりません。");
  return os::ShortPathName(path);
}

std::string NetworkPath(const std::string& path) {
  const std::string unc = os::UniversalName(path);
  // An empty answer from os::UniversalName means the path is returned as given.
  return unc.empty() ? path : unc;
}

std::vector<std::string> ListSubFolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec), end;
  // Iteration stops at the first error and keeps the names found so far; an entry whose type
  // cannot be read is skipped, and is_directory follows links, so links to folders are listed.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (it->is_directory(ec2)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int64_t FileSizeOf(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(path), ec)) return -1;
  const auto size = fs::file_size(fs::path(path), ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

bool AppendTextToFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return false;
  // The text is converted with sjis::ToSjis, and binary mode writes line breaks exactly as given.
  const std::string bytes = sjis::ToSjis(text);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  // True only if opening, writing and flushing all left the stream good.
  return static_cast<bool>(out);
}

uint32_t SetBit(uint32_t value, int n, bool on) {
  if (n < 1 || n > 32) return value;
  // The range check keeps the shift within 0..31: n = 1 gives mask 1 and n = 32 gives 0x80000000,
  // so SetBit(0, 3) is 4.
  const uint32_t mask = 1u << (n - 1);
  return on ? value | mask : value & ~mask;
}

bool TestBit(uint32_t value, int n) {
  if (n < 1 || n > 32) return false;
  // TestBit(5, 3) is true, since 5 is binary 101.
  return (value >> (n - 1)) & 1u;
}

}  // namespace zel
