#pragma once
// The caller window: the program that started the wizard listens on a Unix datagram socket
// <runtime folder>/window-<H>.sock; the wizard sends it one text line per call. Nobody
// listening is no error, as posting to a closed window is not.
#include <cstdint>
#include <optional>
#include <string>

namespace zel {

class TCallerWindow {
 public:
  explicit TCallerWindow(uint32_t handle) : handle_(handle) {}
  static std::string SocketPath(uint32_t handle);
  uint32_t Handle() const { return handle_; }

  // Each returns true when a listener received the line.
  bool Disable();                       // "DISABLE"
  bool Enable();                        // "ENABLE"
  bool BringToFront();                  // "FOREGROUND"
  bool PostMessage(uint32_t msg, int32_t wParam, int32_t lParam);  // "POST <M> <F> <code>"
  bool Send(const std::string& line);   // never blocks

 private:
  uint32_t handle_;
};

// The caller's side: binds the socket of a handle (replacing a stale one) and receives lines.
class TCallerWindowListener {
 public:
  explicit TCallerWindowListener(uint32_t handle);  // throws std::system_error
  ~TCallerWindowListener();
  TCallerWindowListener(const TCallerWindowListener&) = delete;
  TCallerWindowListener& operator=(const TCallerWindowListener&) = delete;
  // The next line, or nothing when none arrives within timeoutMs.
  std::optional<std::string> Receive(int timeoutMs);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace zel
