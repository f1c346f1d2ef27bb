/*
 * Wraps a POSIX file descriptor with one read-ahead buffer. Read refills the buffer only when it
 * holds fewer bytes than asked for. Write and Seek empty the buffer first. position_ is the
 * caller's logical offset, while the descriptor's offset may run ahead of it by the buffered bytes
 * still unread. Write and Seek restore that agreement with lseek before they act.
 */
#include "database/buf_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zel {

TBufFileStream::TBufFileStream(const std::string& fileName, int bufferKiB, TFileOpenMode mode)
    : buffer_(static_cast<std::size_t>(bufferKiB < 1 ? 1 : bufferKiB) * 1024) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case TFileOpenMode::Read: flags |= O_RDONLY; break;
    case TFileOpenMode::ReadWrite: flags |= O_RDWR; break;
    case TFileOpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  // The 0644 permission only takes effect when Create makes a new file.
  fd_ = ::open(fileName.c_str(), flags, 0644);
  if (fd_ < 0) throw EStreamError("ファイル " + fileName + " を開けません。" + std::strerror(errno));
}

TBufFileStream::~TBufFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

void TBufFileStream::Discard() { begin_ = end_ = 0; }

int64_t TBufFileStream::Read(void* out, int64_t count) {
  // This check comes before the non-positive test, so a count too large for the buffer always
  // throws, even at the end of the file.
  if (count > BufferSize()) throw EStreamError("バッファの大きさを越えています。");
  if (count <= 0) return 0;
  const auto want = static_cast<std::size_t>(count);
  // Example: with 1024 bytes, begin_ 1000 and end_ 1024, a request for 100 moves the 24 unread
  // bytes to the front and then reads up to 1000 more.
  if (end_ - begin_ < want) {
    // Keep the unread rest, then fill the buffer up from the file.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // The loop fills the buffer completely unless end of file comes first, so short reads from
    // ::read are retried.
    while (end_ < buffer_.size()) {
      const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw EStreamError(std::string("読み込みに失敗しました。") + std::strerror(errno));
      if (n == 0) break;
      end_ += static_cast<std::size_t>(n);
    }
  }
  // Fewer bytes than asked for come back only when end of file was reached during the refill.
  const std::size_t got = std::min(want, end_ - begin_);
  std::memcpy(out, buffer_.data() + begin_, got);
  begin_ += got;
  position_ += static_cast<int64_t>(got);
  return static_cast<int64_t>(got);
}

int64_t TBufFileStream::Write(const void* data, int64_t count) {
  if (count <= 0) return 0;
  // The file lies ahead of the caller by what was read ahead: write at the caller's place.
  if (end_ != begin_ && ::lseek(fd_, position_, SEEK_SET) < 0) throw EStreamError(std::strerror(errno));
  Discard();
  const char* p = static_cast<const char*>(data);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // An error or a zero-byte write ends the loop, and the partial count is returned without an
    // exception.
    if (n <= 0) break;
    done += n;
  }
  position_ += done;
  return done;
}

int64_t TBufFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t target = offset;
  if (origin == TSeekOrigin::Current) target = position_ + offset;
  // An End seek adds the offset to the current file size.
  if (origin == TSeekOrigin::End) target = Size() + offset;
  if (target < 0) throw EStreamError("シーク位置が不正です。");
  Discard();
  if (::lseek(fd_, target, SEEK_SET) < 0) throw EStreamError(std::strerror(errno));
  position_ = target;
  return position_;
}

int64_t TBufFileStream::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

}  // namespace zel
