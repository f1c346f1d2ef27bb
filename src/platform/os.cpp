/*
 * Answers where the program's folders are and whether a path lies on a network mount. Most folder
 * functions try an environment variable first, strip trailing slashes, and fall back to a fixed
 * place under the home folder. UniversalName reads the live mount table and passes it, with an
 * absolute form of the path, to UniversalNameFromMounts. That function matches on text alone, so a
 * test can feed it a table directly.
 */
#include "platform/os.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/atomic_file.h"

namespace zel::os {
namespace {

bool IsDir(const std::string& p) {
  struct stat st {};
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/a//" becomes "/a", while "/" is kept as it is.
std::string StripTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Mount-table fields escape blanks and a few other characters as \ooo.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // For "/mnt/my\040disk" the escape becomes one space, giving "/mnt/my disk".
    if (s[i] == '\\' && i + 3 < s.size() && IsOctal(s[i + 1]) && IsOctal(s[i + 2]) && IsOctal(s[i + 3])) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool IsNetworkType(const std::string& type) {
  return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "smbfs" ||
         type == "fuse.sshfs" || type == "sshfs";
}

std::string AbsolutePath(const std::string& path) {
  char buf[PATH_MAX];
  // realpath resolves links but needs the path to exist; a missing absolute path is kept as given
  // and a missing relative one is joined to the current folder.
  if (::realpath(path.c_str(), buf)) return buf;
  if (!path.empty() && path[0] == '/') return path;
  if (::getcwd(buf, sizeof buf)) return JoinPath(buf, path);
  return path;
}

}  // namespace

std::string GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string HomeDir() {
  std::string h = GetEnv("HOME");
  if (!h.empty()) return StripTrailingSlash(h);
  // Without HOME, the password entry of the real user decides, and "/" is the last resort.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string DocumentsDir() {
  std::string d = GetEnv("XDG_DOCUMENTS_DIR");
  if (!d.empty()) return StripTrailingSlash(d);
  std::string docs = JoinPath(HomeDir(), "Documents");
  return IsDir(docs) ? docs : HomeDir();
}

std::string CommonAppDataDir() {
  std::string d = GetEnv("ZELMORA_COMMON_APPDATA");
  if (!d.empty()) return StripTrailingSlash(d);
  d = GetEnv("XDG_DATA_HOME");
  if (!d.empty()) return StripTrailingSlash(d);
  return JoinPath(HomeDir(), ".local/share");
}

std::string DesktopDir() {
  std::string d = GetEnv("XDG_DESKTOP_DIR");
  if (!d.empty()) return StripTrailingSlash(d);
  std::string desk = JoinPath(HomeDir(), "Desktop");
  return IsDir(desk) ? desk : HomeDir();
}

std::string TempDir() {
  std::string d = GetEnv("TMPDIR");
  return d.empty() ? "/tmp" : StripTrailingSlash(d);
}

std::string SystemDir() { return "/usr"; }

std::string RuntimeDir() {
  std::string d = GetEnv("ZELMORA_RUNTIME_DIR");
  if (d.empty()) {
    std::string x = GetEnv("XDG_RUNTIME_DIR");
    d = x.empty() ? "/tmp/zelmora-" + std::to_string(::getuid()) : JoinPath(x, "zelmora");
  }
  d = StripTrailingSlash(d);
  // mkdir runs on every call; an existing folder makes it fail with EEXIST, which is ignored.
  if (::mkdir(d.c_str(), 0700) != 0 && errno == ENOENT) {
    // Parents missing (an override pointing into a fresh folder): create them too.
    std::string part;
    std::istringstream ss(d);
    // For "/tmp/a/b" the empty first segment sets "/", then "/tmp", "/tmp/a" and "/tmp/a/b" are
    // created in turn, each failure ignored.
    for (std::string seg; std::getline(ss, seg, '/');) {
      if (seg.empty()) { part = "/"; continue; }
      part = JoinPath(part, seg);
      ::mkdir(part.c_str(), 0700);
    }
  }
  return d;
}

std::string ComputerName() {
  char buf[256] = {};
  // The buffer is zeroed and one byte is held back, so the name stays terminated even when it is
  // cut short.
  if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "PCNAME-ERROR";
  return buf;
}

std::string UserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  return GetEnv("USER");
}

int OsMajorVersion() {
  utsname u {};
  if (::uname(&u) != 0) return 0;
  // atoi stops at the first dot, so a release such as "6.1.0" gives 6.
  return std::atoi(u.release);
}

std::string ExePath() {
  char buf[PATH_MAX];
  // readlink does not terminate the text, so the length comes from n.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  std::string over = GetEnv("ZELMORA_EXE_DIR");
  if (over.empty()) return self;
  auto slash = self.find_last_of('/');
  // Only the file name survives: "/usr/bin/zel" with the override "/tmp/t/" becomes "/tmp/t/zel".
  return JoinPath(StripTrailingSlash(over), slash == std::string::npos ? self : self.substr(slash + 1));
}

std::string ExeDir() {
  std::string p = ExePath();
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/zel" gives "/" and a bare name gives ".".
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string ShortPathName(const std::string& path) { return path; }

std::string DriveOf(const std::string&) { return "/"; }

std::string UniversalNameFromMounts(const std::string& path, const std::string& mountsText) {
  std::string abs = path;
  std::string bestPoint, bestSource;
  bool bestNet = false;
  std::istringstream in(mountsText);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string source, point, type;
    if (!(f >> source >> point >> type)) continue;
    point = Unescape(point);
    // "/" holds every path; any other point must match whole, so "/mnt/nfs" covers "/mnt/nfs/a"
    // but not "/mnt/nfsdata".
    bool under = point == "/" || abs == point || (abs.size() > point.size() && abs.compare(0, point.size(), point) == 0 &&
                                                  abs[point.size()] == '/');
    // The longest mount point wins; a later entry on the same point hides an earlier one.
    if (under && point.size() >= bestPoint.size()) {
      bestPoint = point;
      bestSource = Unescape(source);
      bestNet = IsNetworkType(type);
    }
  }
  // This happens when the best point is local or when no entry matched.
  if (!bestNet) return {};
  // With source "server:/export/" on "/mnt/nfs", "/mnt/nfs/a/b" gives "server:/export/a/b" and
  // "/mnt/nfs" itself gives "server:/export".
  std::string rest = abs.substr(bestPoint == "/" ? 0 : bestPoint.size());
  std::string src = StripTrailingSlash(bestSource);
  if (rest.empty() || rest == "/") return src;
  return rest[0] == '/' ? src + rest : src + "/" + rest;
}

std::string UniversalName(const std::string& path) {
  std::string mounts;
  try {
    // An unreadable mount table makes every path count as local.
    if (!ReadWholeFile("/proc/self/mounts", mounts)) return {};
  } catch (const std::exception&) {
    return {};
  }
  return UniversalNameFromMounts(AbsolutePath(path), mounts);
}

bool IsNetworkPath(const std::string& path) { return !UniversalName(path).empty(); }

}  // namespace zel::os
