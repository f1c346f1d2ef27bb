#pragma once
// Special folders, names and path services of the operating system. Every location can be
// moved by an environment variable so tests run in temporary folders.
#include <string>

namespace zel::os {

std::string GetEnv(const char* name);  // "" when unset

std::string HomeDir();
// $XDG_DOCUMENTS_DIR, else ~/Documents when it exists, else the home folder.
std::string DocumentsDir();
// $ZELMORA_COMMON_APPDATA, else $XDG_DATA_HOME, else ~/.local/share.
std::string CommonAppDataDir();
// $XDG_DESKTOP_DIR, else ~/Desktop when it exists, else the home folder.
std::string DesktopDir();
// $TMPDIR, else /tmp.
std::string TempDir();
// What the system directory stands for here: /usr.
std::string SystemDir();
// Folder of lock files and caller-window sockets: $ZELMORA_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/zelmora, else /tmp/zelmora-<uid>; created (0700) when missing.
std::string RuntimeDir();

// Host name; "PCNAME-ERROR" when it cannot be read.
std::string ComputerName();
// Login name of the process owner ("" when unknown).
std::string UserName();
// Major version of the running kernel (0 when unknown).
int OsMajorVersion();

// The running program: /proc/self/exe. $ZELMORA_EXE_DIR replaces its folder (tests).
std::string ExePath();
std::string ExeDir();

// Short path names do not exist here: the path itself.
std::string ShortPathName(const std::string& path);
// Drive of a path: the root folder "/".
std::string DriveOf(const std::string& path);

// True when the path lies on a network file system (NFS, SMB/CIFS, sshfs).
bool IsNetworkPath(const std::string& path);
// Universal name of a path on a network file system: the mount source plus the rest of the
// path (//server/share/rest, server:/export/rest); "" for a local path.
std::string UniversalName(const std::string& path);
// The same against a given mount table text (the format of /proc/self/mounts).
std::string UniversalNameFromMounts(const std::string& path, const std::string& mountsText);

// Joins a folder and a name with one "/".
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace zel::os
