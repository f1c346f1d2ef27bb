/*
 * Carries short text commands over Unix datagram sockets whose path comes from a window handle.
 * TCallerWindow opens a new socket for each line and sends it without waiting.
 * TCallerWindowListener binds the path on construction, returns one datagram per Receive and
 * unlinks the path when destroyed, so lines arrive only while a listener object lives.
 */
#include "platform/caller_window.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

#include "platform/os.h"

namespace zel {
namespace {

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The zero that memset left must still follow the path, so a path as long as sun_path is
  // refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

}  // namespace

std::string TCallerWindow::SocketPath(uint32_t handle) {
  return os::JoinPath(os::RuntimeDir(), "window-" + std::to_string(handle) + ".sock");
}

bool TCallerWindow::Send(const std::string& line) {
  sockaddr_un addr;
  if (!MakeAddress(SocketPath(handle_), addr)) return false;
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // With nobody bound, sendto fails and false is returned; MSG_DONTWAIT makes a full queue fail
  // the same way instead of blocking.
  ssize_t n = ::sendto(fd, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  ::close(fd);
  return n == static_cast<ssize_t>(line.size());
}

bool TCallerWindow::Disable() { return Send("DISABLE"); }
bool TCallerWindow::Enable() { return Send("ENABLE"); }
bool TCallerWindow::BringToFront() { return Send("FOREGROUND"); }
bool TCallerWindow::PostMessage(uint32_t msg, int32_t wParam, int32_t lParam) {
  // msg 10 with wParam 1 and lParam -5 gives the line "POST 10 1 -5".
  return Send("POST " + std::to_string(msg) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
}

TCallerWindowListener::TCallerWindowListener(uint32_t handle) : path_(TCallerWindow::SocketPath(handle)) {
  sockaddr_un addr;
  if (!MakeAddress(path_, addr)) throw std::system_error(ENAMETOOLONG, std::generic_category(), path_);
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), path_);
  ::unlink(path_.c_str());  // a socket left by a crashed caller
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    int err = errno;
    ::close(fd_);
    throw std::system_error(err, std::generic_category(), path_);
  }
}

TCallerWindowListener::~TCallerWindowListener() {
  if (fd_ >= 0) ::close(fd_);
  ::unlink(path_.c_str());
}

std::optional<std::string> TCallerWindowListener::Receive(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  int r;
  do r = ::poll(&p, 1, timeoutMs); while (r < 0 && errno == EINTR);
  // poll gives 0 on timeout and -1 on other errors, and both yield no line.
  if (r <= 0) return std::nullopt;
  char buf[512];
  // A datagram over 512 bytes is cut to its first 512.
  ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
  if (n < 0) return std::nullopt;
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace zel
