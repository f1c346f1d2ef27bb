/*
 * Loads an INI-style hive file into an in-memory list of sections, each a normalized key path with
 * its Name=text pairs, and answers key and value queries from that list. Caller paths are joined
 * onto the fixed hive root by FullPath before any comparison, and every comparison ignores ASCII
 * letter case. OpenKeyReadOnly sets the one current key that GetKeyNames, ValueExists and
 * ReadString read. Until it succeeds, or after CloseKey, those three return empty or false.
 */
#include "platform/registry.h"

#include "platform/os.h"
#include "platform/profile_file.h"

namespace zel {
namespace {

const char kHive[] = "HKEY_LOCAL_MACHINE";

// Trailing backslashes are stripped so "A\B\" and "A\B" compare equal; a path made only of
// backslashes becomes empty.
std::string Normalize(std::string p) {
  while (!p.empty() && p.back() == '\\') p.pop_back();
  return p;
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  // The size test runs first so substr never reads past the end of a shorter s.
  return s.size() >= prefix.size() && SameTextAscii(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string TRegistry::DefaultFileName() {
  std::string f = os::GetEnv("ZELMORA_REGISTRY");
  return f.empty() ? "/etc/zelmora/registry.ini" : f;
}

TRegistry::TRegistry(const std::string& fileName, TTextCodec codec) {
  try {
    TProfileFile file(fileName, false, codec);
    for (const auto& name : file.ReadSectionNames()) {
      Section s;
      s.path = Normalize(name);
      for (const auto& line : file.ReadSection(name)) {
        auto eq = line.find('=');
        // Only the first '=' splits, so a value may itself contain '='. Lines without one are
        // dropped, and duplicate names are all kept, though lookups only ever return the first.
        if (eq != std::string::npos) s.values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
      }
      sections_.push_back(std::move(s));
    }
  } catch (const EProfileFileError&) {
    sections_.clear();  // an unreadable hive reads as empty, as a missing key does
  }
}

std::string TRegistry::FullPath(const std::string& key) const {
  std::string k = Normalize(key);
  // Only one leading backslash is removed.
  if (!k.empty() && k[0] == '\\') k.erase(0, 1);
  // For example, "\SOFTWARE\TRELIX\" becomes "HKEY_LOCAL_MACHINE\SOFTWARE\TRELIX", and an empty
  // key becomes the bare hive name.
  return k.empty() ? std::string(kHive) : std::string(kHive) + "\\" + k;
}

const TRegistry::Section* TRegistry::FindSection(const std::string& fullPath) const {
  for (const auto& s : sections_)
    if (SameTextAscii(s.path, fullPath)) return &s;
  return nullptr;
}

bool TRegistry::KeyExists(const std::string& key) const {
  std::string full = FullPath(key);
  for (const auto& s : sections_)
    if (SameTextAscii(s.path, full) || StartsWithNoCase(s.path, full + "\\")) return true;
  return false;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  // The previous key is closed even when the new one turns out not to exist.
  current_.clear();
  if (!KeyExists(key)) return false;
  current_ = FullPath(key);
  return true;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::vector<std::string> out;
  if (current_.empty()) return out;
  std::string prefix = current_ + "\\";
  for (const auto& s : sections_) {
    if (!StartsWithNoCase(s.path, prefix)) continue;
    std::string rest = s.path.substr(prefix.size());
    // With prefix "R\A\", the section "R\A\B\C" yields child "B". When find returns npos, the
    // whole remainder is the child.
    std::string child = rest.substr(0, rest.find('\\'));
    if (child.empty()) continue;
    bool seen = false;
    // Duplicates are removed ignoring case, so "B" and "b" are listed once, in the spelling of the
    // first section seen.
    for (const auto& o : out) seen = seen || SameTextAscii(o, child);
    if (!seen) out.push_back(child);
  }
  return out;
}

bool TRegistry::ValueExists(const std::string& name) const {
  // A key that exists only as the parent of another section has no section of its own, so it
  // reports no values.
  const Section* s = current_.empty() ? nullptr : FindSection(current_);
  if (!s) return false;
  for (const auto& [n, v] : s->values)
    if (SameTextAscii(n, name)) return true;
  return false;
}

std::string TRegistry::ReadString(const std::string& name) const {
  const Section* s = current_.empty() ? nullptr : FindSection(current_);
  if (!s) return {};
  for (const auto& [n, v] : s->values)
    if (SameTextAscii(n, name)) return v;
  return {};
}

}  // namespace zel
