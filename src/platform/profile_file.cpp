/*
 * Keeps a profile file as an ordered list of parsed lines that remember their raw text, so lines
 * that no write touches are saved as they were read. Reads find a section by its first matching
 * header and a key among the lines up to the next header. Every change edits the list and then
 * calls Changed. Changed saves the whole text when write-through is on and otherwise leaves the
 * save to UpdateFile.
 */
#include "platform/profile_file.h"

#include <charconv>

#include "platform/atomic_file.h"

namespace zel {

TProfileFile::Line TProfileFile::Parse(const std::string& raw) {
  Line l;
  l.raw = raw;
  std::string t = TrimBlanks(raw);
  // Blank lines and ";" comments stay kind 0.
  if (t.empty() || t[0] == ';') return l;
  if (t[0] == '[') {
    auto close = t.find(']');
    if (close != std::string::npos) {
      l.kind = 1;
      l.name = TrimBlanks(t.substr(1, close - 1));
      return l;
    }
  }
  // Any other line holding "=" is an entry, even "=x" with an empty key or "[a=b" keyed "[a"; the
  // rest stay kind 0.
  auto eq = t.find('=');
  if (eq != std::string::npos) {
    l.kind = 2;
    l.name = TrimBlanks(t.substr(0, eq));
    l.value = TrimBlanks(t.substr(eq + 1));
  }
  return l;
}

TProfileFile::TProfileFile(std::string fileName, bool writeThrough, TTextCodec codec)
    : fileName_(std::move(fileName)), writeThrough_(writeThrough), codec_(codec) {
  std::string bytes;
  try {
    if (!ReadWholeFile(fileName_, bytes)) return;  // a missing file reads as empty
  } catch (const std::exception&) {
    // Any failure to read an existing file becomes EProfileFileError.
    throw EProfileFileError(fileName_ + " を読み込めません", fileName_);
  }
  exists_ = true;
  // CP932 trail bytes are never LF or CR, so lines can be split after decoding.
  std::string text = codec_.decode(bytes);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // One CR is stripped, so CR LF and LF files read alike; "a\r\nb\r\n" gives two lines, as the
    // loop stops once pos reaches the end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(Parse(line));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
}

int TProfileFile::FindSection(const std::string& section) const {
  // When a section is named twice, only the first is found.
  std::string want = TrimBlanks(section);
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == 1 && SameTextAscii(lines_[i].name, want)) return static_cast<int>(i);
  return -1;
}

int TProfileFile::SectionEnd(int header) const {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < lines_.size() && lines_[i].kind != 1) ++i;
  return static_cast<int>(i);
}

int TProfileFile::FindKey(int header, const std::string& key) const {
  if (header < 0) return -1;
  std::string want = TrimBlanks(key);
  int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (lines_[i].kind == 2 && SameTextAscii(lines_[i].name, want)) return i;
  return -1;
}

std::string TProfileFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  int k = FindKey(FindSection(section), key);
  // A key with an empty value returns "", not def.
  return k < 0 ? def : lines_[k].value;
}

int TProfileFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  std::string v = TrimBlanks(ReadString(section, key));
  if (v.empty()) return def;
  const char* b = v.data();
  const char* e = b + v.size();
  // from_chars takes "-" but not "+"; "0x10", "12x" or a value beyond int give def.
  if (*b == '+') ++b;
  int out = 0;
  auto r = std::from_chars(b, e, out, 10);
  if (r.ec != std::errc() || r.ptr != e) return def;
  return out;
}

bool TProfileFile::SectionExists(const std::string& section) const { return FindSection(section) >= 0; }

bool TProfileFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindKey(FindSection(section), key) >= 0;
}

std::vector<std::string> TProfileFile::ReadSection(const std::string& section) const {
  std::vector<std::string> out;
  int h = FindSection(section);
  if (h < 0) return out;
  int end = SectionEnd(h);
  for (int i = h + 1; i < end; ++i) {
    const Line& l = lines_[i];
    if (l.kind == 2) {
      out.push_back(l.name + "=" + l.value);
    } else {
      std::string t = TrimBlanks(l.raw);
      // Kind 0 lines that are neither blank nor comments, such as text without "=", are returned
      // too.
      if (!t.empty() && t[0] != ';') out.push_back(t);
    }
  }
  return out;
}

std::vector<std::string> TProfileFile::ReadSectionKeys(const std::string& section) const {
  std::vector<std::string> out;
  int h = FindSection(section);
  if (h < 0) return out;
  int end = SectionEnd(h);
  for (int i = h + 1; i < end; ++i)
    if (lines_[i].kind == 2) out.push_back(lines_[i].name);
  return out;
}

std::vector<std::string> TProfileFile::ReadSectionNames() const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.kind == 1) out.push_back(l.name);
  return out;
}

void TProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::string k = TrimBlanks(key);
  std::string v = TrimBlanks(value);
  int h = FindSection(section);
  if (h < 0) {
    // The new section goes at the end of the file, with no blank line before it.
    lines_.push_back(Parse("[" + TrimBlanks(section) + "]"));
    lines_.push_back(Parse(k + "=" + v));
  } else if (int i = FindKey(h, k); i >= 0) {
    // The line is rebuilt from the stored name, so "Key = 1" becomes "Key=2".
    lines_[i] = Parse(lines_[i].name + "=" + v);
  } else {
    // After the last non-blank line of the section, so blank separators stay in place.
    int end = SectionEnd(h);
    // With a body of "x=1", "", "" the new entry lands right after "x=1".
    int at = end;
    while (at - 1 > h && TrimBlanks(lines_[at - 1].raw).empty()) --at;
    lines_.insert(lines_.begin() + at, Parse(k + "=" + v));
  }
  Changed();
}

void TProfileFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TProfileFile::DeleteKey(const std::string& section, const std::string& key) {
  int i = FindKey(FindSection(section), key);
  if (i < 0) return;
  // Only the first entry with that key is removed.
  lines_.erase(lines_.begin() + i);
  Changed();
}

void TProfileFile::EraseSection(const std::string& section) {
  bool any = false;
  // Every header of that name goes with its body, and Changed runs once.
  for (int h = FindSection(section); h >= 0; h = FindSection(section)) {
    lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
    any = true;
  }
  if (any) Changed();
}

void TProfileFile::WriteSection(const std::string& section, const std::vector<std::string>& newLines) {
  int h = FindSection(section);
  std::vector<Line> body;
  for (const auto& s : newLines) body.push_back(Parse(TrimBlanks(s)));
  if (h < 0) {
    lines_.push_back(Parse("[" + TrimBlanks(section) + "]"));
    lines_.insert(lines_.end(), body.begin(), body.end());
  } else {
    int end = SectionEnd(h);
    // Comments and blank lines of the old body go too; Changed runs even when the section was new.
    lines_.erase(lines_.begin() + h + 1, lines_.begin() + end);
    lines_.insert(lines_.begin() + h + 1, body.begin(), body.end());
  }
  Changed();
}

std::string TProfileFile::Text() const {
  std::string out;
  for (const Line& l : lines_) {
    out += l.raw;
    // Every line, the last included, ends in CR LF.
    out += "\r\n";
  }
  return out;
}

void TProfileFile::UpdateFile() {
  try {
    WriteFileAtomically(fileName_, codec_.encode(Text()));
  } catch (const std::exception&) {
    // Encoding and write failures alike become EProfileFileError.
    throw EProfileFileError(fileName_ + " に書き込めません", fileName_);
  }
  exists_ = true;
}

void TProfileFile::Changed() {
  // A failed save throws after lines_ has already changed.
  if (writeThrough_) UpdateFile();
}

}  // namespace zel
