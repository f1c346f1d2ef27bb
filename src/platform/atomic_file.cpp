/*
 * Writes a file through a temporary sibling that replaces the target only once its bytes are on
 * disk, and reads whole files back. TAtomicFile holds the descriptor from construction through
 * Write until Commit closes and renames it. The destructor deletes the temporary file whenever
 * Commit did not reach the rename.
 */
#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zel {
namespace {

[[noreturn]] void Fail(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}

std::string FolderOf(const std::string& path) {
  auto p = path.find_last_of('/');
  if (p == std::string::npos) return ".";
  if (p == 0) return "/";
  return path.substr(0, p);
}

// umask can only be read by setting it, so it is set to 0 and restored at once; a umask of 022
// gives 0644.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TAtomicFile::TAtomicFile(std::string targetPath) : target_(std::move(targetPath)) {
  std::string folder = FolderOf(target_);
  std::string base = target_.substr(target_.find_last_of('/') == std::string::npos ? 0 : target_.find_last_of('/') + 1);
  // "/data/a.ini" gives "/data/.a.ini.XXXXXX" and "a.ini" gives "./.a.ini.XXXXXX"; mkostemp
  // replaces the X's in place.
  temp_ = folder + "/." + base + ".XXXXXX";
  fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    int err = errno;
    temp_.clear();
    Fail(err, target_);
  }
}

TAtomicFile::~TAtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void TAtomicFile::Write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  // write may take fewer bytes than asked, so the loop advances by each result until nothing is
  // left; an interrupted call is retried.
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, target_);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void TAtomicFile::Commit() {
  struct stat st {};
  mode_t mode = (::stat(target_.c_str(), &st) == 0) ? (st.st_mode & 07777) : NewFileMode();
  if (::fchmod(fd_, mode) != 0) Fail(errno, target_);
  if (::fsync(fd_) != 0) Fail(errno, target_);
  int fd = fd_;
  // Cleared before close so the destructor never closes the descriptor a second time, even when
  // close fails.
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno, target_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno, target_);
  committed_ = true;
  // The rename itself must reach the disk too; a folder that cannot be synced is no error.
  int dfd = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A path that runs through something other than a folder counts as absent, like a missing
    // file.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    Fail(errno, path);
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      Fail(err, path);
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  TAtomicFile f(path);
  f.Write(bytes);
  f.Commit();
}

}  // namespace zel
