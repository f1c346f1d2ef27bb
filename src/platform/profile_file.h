#pragma once
// Private profile (INI) files with the Windows profile rules: sections and keys are found
// without regard to letter case, values are trimmed, every other line (foreign sections,
// comments, unknown lines) is kept in place, the file is Shift_JIS (CP932) with CR LF line
// ends on disk and is always written back whole. A missing file reads as empty.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/sjis.h"
#include "platform/ascii_text.h"

namespace zel {

// A profile file that cannot be read or written; the message names the file
// ("<file> に書き込めません" for a failed write).
class EProfileFileError : public std::runtime_error {
 public:
  EProfileFileError(const std::string& message, std::string fileName)
      : std::runtime_error(message), fileName_(std::move(fileName)) {}
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

// The Shift_JIS codec of the database layer, handed to the platform's file readers. The
// constructors that take it from here are inline, so every object file that opens a
// profile or registry file names the codec itself: the link then finds it although the
// platform library comes after the database library on the link line.
struct TTextCodec {
  std::string (*decode)(std::string_view bytes);  // file bytes -> UTF-8
  std::string (*encode)(std::string_view utf8);   // UTF-8 -> file bytes
};
inline TTextCodec ShiftJisCodec() { return {&sjis::FromSjis, &sjis::ToSjis}; }

class TProfileFile {
 public:
  // Reads the file (UTF-8 inside). writeThrough: every Write*/Delete*/Erase* call saves the
  // file at once, as the platform's profile calls do; off, changes wait for UpdateFile().
  // Throws EProfileFileError when the file exists but cannot be read.
  explicit TProfileFile(std::string fileName, bool writeThrough = true)
      : TProfileFile(std::move(fileName), writeThrough, ShiftJisCodec()) {}
  TProfileFile(std::string fileName, bool writeThrough, TTextCodec codec);

  const std::string& FileName() const { return fileName_; }
  // True when the file existed when it was read (or has been written since).
  bool Exists() const { return exists_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def = {}) const;
  // Decimal with optional sign, surrounding blanks allowed; anything else gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // Every non-comment, non-blank line of the section in file order: "name=value" for
  // entries (trimmed on both sides of "="), other lines trimmed as they stand.
  std::vector<std::string> ReadSection(const std::string& section) const;
  // The key names of the section in file order.
  std::vector<std::string> ReadSectionKeys(const std::string& section) const;
  // Section names in file order (as spelled in the file).
  std::vector<std::string> ReadSectionNames() const;

  // Replaces the value of an existing key (keeping its spelling and place) or appends the
  // key at the end of the section; a missing section is appended at the end of the file.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void DeleteKey(const std::string& section, const std::string& key);
  void EraseSection(const std::string& section);
  // Replaces the whole content of the section with the given lines.
  void WriteSection(const std::string& section, const std::vector<std::string>& lines);

  // Writes the whole file: temporary file beside it, flushed and renamed into place.
  // Throws EProfileFileError("<file> に書き込めません").
  void UpdateFile();
  void Flush() { UpdateFile(); }

  // The text as it would be written (UTF-8, CR LF); for tests and diagnostics.
  std::string Text() const;

 private:
  struct Line {
    std::string raw;      // as read / written (UTF-8, without the line end)
    int kind = 0;         // 0 other, 1 section header, 2 entry
    std::string name;     // section name or key, trimmed
    std::string value;    // entry value, trimmed
  };
  // Index range [first, end) of the section body (lines after its header); -1 when missing.
  int FindSection(const std::string& section) const;
  int SectionEnd(int header) const;
  int FindKey(int header, const std::string& key) const;
  void Changed();
  static Line Parse(const std::string& raw);

  std::string fileName_;
  bool writeThrough_;
  TTextCodec codec_;
  bool exists_ = false;
  std::vector<Line> lines_;
};

// The platform's profile calls, each opening the file once.
inline std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                           const std::string& def, const std::string& fileName) {
  return TProfileFile(fileName).ReadString(section, key, def);
}
inline int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                                const std::string& fileName) {
  return TProfileFile(fileName).ReadInteger(section, key, def);
}
inline void WritePrivateProfileString(const std::string& section, const std::string& key,
                                      const std::string& value, const std::string& fileName) {
  TProfileFile(fileName).WriteString(section, key, value);
}

}  // namespace zel
