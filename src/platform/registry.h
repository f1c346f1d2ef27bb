#pragma once
// The local-machine registry hive, read only. It is a Shift_JIS text file ($ZELMORA_REGISTRY,
// else /etc/zelmora/registry.ini) whose sections are key paths in file order, such as
// [HKEY_LOCAL_MACHINE\SOFTWARE\TRELIX\ZolderZaimu12], with values as Name=text. Key and value
// names are found without regard to letter case; a key named only as the parent of another
// section exists too.
#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace zel {

class TRegistry {
 public:
  // Reads the hive file; a missing or unreadable file is an empty hive. (Inline for the
  // reason given at TTextCodec.)
  TRegistry() : TRegistry(DefaultFileName(), ShiftJisCodec()) {}
  explicit TRegistry(const std::string& fileName) : TRegistry(fileName, ShiftJisCodec()) {}
  TRegistry(const std::string& fileName, TTextCodec codec);
  static std::string DefaultFileName();

  // Key paths are relative to the local-machine hive, with or without a leading "\"
  // ("\SOFTWARE\TRELIX").
  bool KeyExists(const std::string& key) const;
  // Opens a key for reading; false (and nothing open) when it does not exist.
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey() { current_.clear(); }
  // Direct subkeys of the open key, in file order.
  std::vector<std::string> GetKeyNames() const;
  bool ValueExists(const std::string& name) const;
  // String value of the open key; "" when missing.
  std::string ReadString(const std::string& name) const;

 private:
  std::string FullPath(const std::string& key) const;
  struct Section {
    std::string path;                                       // full key path as spelled
    std::vector<std::pair<std::string, std::string>> values;
  };
  const Section* FindSection(const std::string& fullPath) const;
  std::vector<Section> sections_;
  std::string current_;  // full path of the open key
};

}  // namespace zel
