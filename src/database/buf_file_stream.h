#pragma once
// A read-ahead file stream for sequential reading (searching a file for a marker in
// small steps): reads are served from a buffer refilled from the file, writes go
// straight to the file, a seek empties the buffer.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zel {

class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TFileOpenMode { Read, ReadWrite, Create };
enum class TSeekOrigin { Beginning, Current, End };

class TBufFileStream {
 public:
  // bufferKiB: the buffer size in kibibytes (at least 1). Raises EStreamError when the
  // file cannot be opened.
  TBufFileStream(const std::string& fileName, int bufferKiB, TFileOpenMode mode = TFileOpenMode::Read);
  ~TBufFileStream();
  TBufFileStream(const TBufFileStream&) = delete;
  TBufFileStream& operator=(const TBufFileStream&) = delete;

  // Reads up to count bytes; returns the number read (less only at the end of the file).
  // A count above the buffer size raises EStreamError "バッファの大きさを越えています。".
  int64_t Read(void* buffer, int64_t count);
  // Writes at the current position; returns the number of bytes written.
  int64_t Write(const void* buffer, int64_t count);
  // Moves the position (a relative seek becomes an absolute one) and empties the buffer.
  int64_t Seek(int64_t offset, TSeekOrigin origin);
  int64_t Position() const { return position_; }
  int64_t Size() const;
  int64_t BufferSize() const { return static_cast<int64_t>(buffer_.size()); }

 private:
  void Discard();

  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte of the buffer
  std::size_t end_ = 0;    // end of the valid bytes of the buffer
  int64_t position_ = 0;   // the position seen by the caller
};

}  // namespace zel
