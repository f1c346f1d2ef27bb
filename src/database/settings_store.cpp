/*
 * Reads and writes the program's settings through the data module's two databases. It covers typed
 * key-value rows in ACCREG (ACCDAT) and SYSREG (ACCDEF), picture or memo blobs in
 * ACCREG_BLOB_BINARY, and the SYSTEMINI, SYSDEF, GENGO and LOGONUSERLIST tables. Registry values
 * are stored as text beside a type name, and TRegValue, RegTextToValue and RegValueToText convert
 * between that text and the typed variant. The ACCDAT functions let exceptions propagate, while
 * the ACCDEF functions run inside RunSysDbOperation, which commits, or rolls back and reports, and
 * then returns false. fnGetSysDef loads the operator's SYSDEF row into AppSettings, creating it
 * with defaults first, and fnPutSysDef writes those preferences back.
 */
#include "database/settings_store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "database/acc_info.h"
#include "database/app_settings.h"
#include "database/data_module.h"
#include "database/dates.h"
#include "database/error_dialogs.h"
#include "database/error_report.h"
#include "database/sjis.h"
#include "platform/ascii_text.h"

namespace zel {
namespace {

// The components of the data module this unit works on.
fb::TIBDatabase& DefDb() { return DM().IBDatabaseDEF; }
fb::TIBTransaction& DefTr() { return DM().IBTransactionDEF; }
fb::TIBDatabase& DatDb() { return DM().IBDatabaseDAT; }
fb::TIBTransaction& DatTr() { return DM().IBTransactionDAT; }
fb::TIBTransaction& DatSnapshotTr() { return DM().IBTransactionDATSS; }

// Accepts only text that is a complete base-10 integer after TrimControls. "12abc", an empty
// string or a value outside long long's range returns false and leaves out unchanged.
bool ParseInt64(const std::string& text, int64_t& out) {
  const std::string t = TrimControls(text);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  if (errno != 0 || end != t.c_str() + t.size()) return false;
  out = v;
  return true;
}

// Follows the same rules as ParseInt64 for a double. Infinities, NaN and values strtod flags as
// out of range through errno are refused too, so out never receives a non-finite number.
bool ParseDouble(const std::string& text, double& out) {
  const std::string t = TrimControls(text);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (errno != 0 || end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// "-1234.56789" -> units, rounded half away from zero at the fifth decimal.
bool ParseAmount(const std::string& text, Amount& out) {
  // Only four fraction digits are kept, and the fifth alone decides rounding. "-12.34567" gives
  // whole 12, frac 3456 and roundUp true, so units = 12*kScale+3457, then negated. A bare sign, a
  // bare ".", an empty string or any trailing character returns false.
  const std::string t = TrimControls(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  int64_t whole = 0;
  int digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    // Checked before each digit is appended, so that whole*10+digit, then whole*kScale plus a
    // fraction and the rounding unit, cannot pass INT64_MAX; a longer number returns false.
    if (whole > (INT64_MAX / Amount::kScale - 9) / 10) return false;
    whole = whole * 10 + (t[i++] - '0');
    ++digits;
  }
  int64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      if (fracDigits < 4) frac = frac * 10 + (t[i] - '0');
      else if (fracDigits == 4) roundUp = t[i] >= '5';
      ++fracDigits;
      ++i;
      ++digits;
    }
  }
  // digits counts both sides of the point, so ".5" and "5." pass while "." and "" fail.
  if (digits == 0 || i != t.size()) return false;
  // Pads frac to four digits: "1.2" gives frac 2, which becomes 2000.
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  int64_t units = whole * Amount::kScale + frac + (roundUp ? 1 : 0);
  out = Amount::FromUnits(negative ? -units : units);
  return true;
}

// Reverses ParseAmount: the fraction is printed as four digits with trailing zeros removed. Units
// of 12*kScale+3400 give "12.34", and a whole amount gives "12" with no point.
std::string AmountText(Amount a) {
  int64_t u = a.units;
  const bool negative = u < 0;
  if (negative) u = -u;
  std::string s = std::to_string(u / Amount::kScale);
  int64_t frac = u % Amount::kScale;
  if (frac != 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(frac));
    std::string f = buf;
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return negative ? "-" + s : s;
}

std::string DoubleText(double d) {
  char buf[40];
  // %.15g keeps fifteen significant digits, so 0.1 prints as "0.1" and ParseDouble reads the text
  // back; very large or small values use exponent form.
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

// An empty date, like a zero date-time below, gives "", so an unset value is stored as empty text.
std::string DateText(TDate d) { return d.IsEmpty() ? std::string() : FormatDateTime("yyyy/mm/dd", d); }

std::string DateTimeText(TDateTime dt) {
  return dt.value == 0 ? std::string() : FormatDateTime("yyyy/mm/dd hh:nn:ss", dt);
}

// Text with every line followed by CR LF (how memo lines are kept), line breaks of any kind.
std::string MemoLines(const std::string& text) {
  // "a\rb\r\nc" becomes "a\r\nb\r\nc\r\n". Empty lines are kept, and empty input gives empty
  // output.
  std::string out, line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += line + "\r\n";
      line.clear();
      // Skipping the LF of a CR LF pair stops the pair from producing an extra empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) out += line + "\r\n";
  return out;
}

// Memo blobs are held in Shift_JIS, and both directions pass through MemoLines, so stored and
// returned memos always end each line with CR LF.
std::string MemoFromBytes(const std::string& bytes) { return MemoLines(sjis::FromSjis(bytes)); }
std::string MemoToBytes(const std::string& text) { return sjis::ToSjis(MemoLines(text)); }

// These are the three FTYPE names whose blob is a picture file; GetAccRegBlob reports all of them
// as "画像".
bool IsPictureType(const std::string& t) { return t == "画像" || t == "BMP" || t == "JPG"; }

// Reads the whole file in binary mode. A file that cannot be opened raises runtime_error naming
// the path, which PutAccRegBlob lets propagate before any database work.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("ファイルを開けませんでした。(" + path + ")");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A file name in the working temp folder that no earlier call of this second has taken.
std::string BlobFilePath(const std::string& extension) {
  // Falls back to the system temp directory when workTempDir is empty, and creates the folder if
  // needed.
  std::string folder = AppSettings().workTempDir;
  if (folder.empty()) folder = std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(folder);
  const std::string stamp = FormatDateTime("yyyymmddhhnnss", TDateTime::Now());
  std::string path = folder + "/accreg-" + stamp + extension;
  // Tries "accreg-<stamp>.bmp", then "-1", "-2" and so on until a name is unused. The name is only
  // tested here; the caller writes the file.
  for (int n = 1; std::filesystem::exists(path); ++n)
    path = folder + "/accreg-" + stamp + "-" + std::to_string(n) + extension;
  return path;
}

}  // namespace

// ---------------------------------------------------------------------------
std::string TRegValue::AsString() const {
  // Gives each alternative a text form: unassigned is "", a bool is "True" or "False", and dates,
  // amounts and doubles use the helpers above.
  struct V {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(TDate d) const { return DateText(d); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(Amount a) const { return AmountText(a); }
    std::string operator()(double d) const { return DoubleText(d); }
    std::string operator()(TDateTime dt) const { return DateTimeText(dt); }
  };
  return std::visit(V{}, v_);
}

bool TRegValue::AsBool() const {
  // A string is true when it is "TRUE" in any case after trimming, or when it holds any non-zero
  // integer text, so "-1" is true and "yes" is false. Every other alternative is true when
  // AsInteger is non-zero.
  if (const auto* b = std::get_if<bool>(&v_)) return *b;
  if (const auto* s = std::get_if<std::string>(&v_)) {
    const std::string u = UpperAscii(TrimControls(*s));
    if (u == "TRUE") return true;
    int64_t i = 0;
    return ParseInt64(u, i) && i != 0;
  }
  return AsInteger() != 0;
}

int64_t TRegValue::AsInteger() const {
  struct V {
    int64_t operator()(std::monostate) const { return 0; }
    int64_t operator()(const std::string& s) const {
      int64_t i = 0;
      return ParseInt64(s, i) ? i : 0;
    }
    // true maps to -1. AsBool still treats it as true, and AsAmount of true gives -1 yen.
    int64_t operator()(bool b) const { return b ? -1 : 0; }
    int64_t operator()(TDate d) const { return d.days; }
    int64_t operator()(int64_t i) const { return i; }
    // The amount passes through RoundAmount(1, …) before its whole yen are taken.
    int64_t operator()(Amount a) const { return RoundAmount(1, a).WholeYen(); }
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    int64_t operator()(double d) const { return std::llround(d); }
    // The cast truncates toward zero, so any fraction of the value is dropped.
    int64_t operator()(TDateTime dt) const { return static_cast<int64_t>(dt.value); }
  };
  return std::visit(V{}, v_);
}

TDate TRegValue::AsDate() const {
  if (const auto* d = std::get_if<TDate>(&v_)) return *d;
  if (const auto* dt = std::get_if<TDateTime>(&v_)) return dt->Date();
  // Text keeps only the date part of ParseDateFixed. Other alternatives are read as a day count
  // through AsInteger, so bool true gives day -1.
  if (const auto* s = std::get_if<std::string>(&v_)) return ParseDateFixed(TrimControls(*s)).Date();
  return TDate{static_cast<int32_t>(AsInteger())};
}

Amount TRegValue::AsAmount() const {
  if (const auto* a = std::get_if<Amount>(&v_)) return *a;
  if (const auto* s = std::get_if<std::string>(&v_)) {
    Amount a;
    // Unparseable text yields a default Amount instead of an error.
    return ParseAmount(*s, a) ? a : Amount{};
  }
  if (const auto* d = std::get_if<double>(&v_)) return AmountFromLongDouble(*d);
  // Integers, bools and dates reach here through AsInteger and are taken as whole yen.
  return Amount::FromYen(AsInteger());
}

double TRegValue::AsDouble() const {
  if (const auto* d = std::get_if<double>(&v_)) return *d;
  if (const auto* a = std::get_if<Amount>(&v_)) return static_cast<double>(a->ToLongDouble());
  if (const auto* dt = std::get_if<TDateTime>(&v_)) return dt->value;
  if (const auto* s = std::get_if<std::string>(&v_)) {
    double d = 0;
    return ParseDouble(*s, d) ? d : 0;
  }
  return static_cast<double>(AsInteger());
}

TDateTime TRegValue::AsDateTime() const {
  if (const auto* dt = std::get_if<TDateTime>(&v_)) return *dt;
  // The date's day count becomes the whole part, with a time of zero.
  if (const auto* d = std::get_if<TDate>(&v_)) return TDateTime{static_cast<double>(d->days)};
  if (const auto* s = std::get_if<std::string>(&v_)) return ParseDateFixed(TrimControls(*s));
  return TDateTime{AsDouble()};
}

TRegValue RegTextToValue(const std::string& stored, const std::string& typeName, bool exactBool) {
  // Empty stored text becomes " ". A 文字 value therefore reads back as one space, and the numeric
  // types trim it to nothing and fall back to zero.
  const std::string text = stored.empty() ? std::string(" ") : stored;
  if (typeName == "文字") return TRegValue(text);
  // With exactBool, used for SYSREG reads, only "TRUE" exactly is true. Otherwise, for ACCREG, any
  // case is accepted, but the text is not trimmed, so " true" is false.
  if (typeName == "論理") return TRegValue(exactBool ? text == "TRUE" : UpperAscii(text) == "TRUE");
  if (typeName == "日付") return TRegValue(ParseDateFixed(TrimControls(text)).Date());
  if (typeName == "整数") {
    int64_t i = 0;
    return TRegValue(ParseInt64(text, i) ? i : int64_t{0});
  }
  if (typeName == "金額") {
    Amount a;
    return TRegValue(ParseAmount(text, a) ? a : Amount{});
  }
  if (typeName == "実数") {
    double d = 0;
    return TRegValue(ParseDouble(text, d) ? d : 0.0);
  }
  if (typeName == "日時") return TRegValue(ParseDateFixed(TrimControls(text)));
  // An unknown type name yields this text as the value instead of raising an error.
  return TRegValue("Data Type Error");
}

std::optional<std::string> RegValueToText(const TRegValue& value, const std::string& typeName) {
  // Each branch converts through the matching As* getter, so another alternative is coerced:
  // integer 5 written as 論理 is stored as "TRUE".
  if (typeName == "文字") return value.AsString();
  if (typeName == "論理") return std::string(value.AsBool() ? "TRUE" : "FALSE");
  if (typeName == "日付") return DateText(value.AsDate());
  if (typeName == "整数") return std::to_string(value.AsInteger());
  if (typeName == "金額") return AmountText(value.AsAmount());
  if (typeName == "実数") return DoubleText(value.AsDouble());
  if (typeName == "日時") return DateTimeText(value.AsDateTime());
  // nullopt for an unknown type makes the writers store NULL text.
  return std::nullopt;
}

// ---------------------------------------------------------------------------
std::unique_ptr<fb::TIBQuery> CreateQuery(const std::string& name, bool snapshot) {
  // Any exception while building the query is swallowed, and an unknown name also gives nullptr,
  // so callers see only nullptr.
  try {
    if (name == "ACCDAT")
      return std::make_unique<fb::TIBQuery>(&DatDb(), snapshot ? &DatSnapshotTr() : &DatTr());
    if (name == "ACCDEF") return std::make_unique<fb::TIBQuery>(&DefDb(), &DefTr());
  } catch (...) {
  }
  return nullptr;
}

namespace {

std::unique_ptr<fb::TIBQuery> RequireQuery(const std::string& name) {
  // Turns CreateQuery's nullptr into an exception for the ACCDAT functions, which report every
  // failure by throwing.
  auto q = CreateQuery(name);
  if (!q) throw std::runtime_error("クエリーの作成に失敗しました。");
  return q;
}

void SetTextOrNull(fb::TParam& p, const std::optional<std::string>& text) {
  // Without text the parameter is cleared, which writes NULL.
  if (text) p.SetString(*text);
  else p.Clear();
}

// Runs a "SELECT COUNT(…) AS RECCNT" statement for one key: whether the row is there.
template <class BindKey>
bool RowExists(fb::TIBQuery& q, std::vector<std::string> countSql, const BindKey& bindKey) {
  // Replaces q's SQL, so callers assign their own statement afterwards. An empty result set counts
  // as missing.
  q.SQL = std::move(countSql);
  bindKey(q);
  q.Open();
  const bool exists = !q.Eof() && q.FieldByName("RECCNT").AsInteger() > 0;
  q.Close();
  return exists;
}

// The statements of a typed key-value store. ACCREG and SYSREG work alike and differ only
// in their key columns (bound by the caller) and in these texts.
struct TRegStatements {
  std::vector<std::string> select;         // the text column of one key
  std::vector<std::string> insertDefault;  // a missing key, created on read
  std::vector<std::string> count;          // RECCNT of one key
  std::vector<std::string> update;         // the text of an existing key
  std::vector<std::string> insert;         // a new key, created on write
  const char* typeName;                    // type column and parameter
  const char* textName;                    // text column and parameter
};

// Statements for ACCREG in the data database, keyed by AGROUP and ACODE.
const TRegStatements kAccRegStatements{
    {"SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE "},
    {"INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)"},
    {"SELECT COUNT(AGROUP) AS RECCNT FROM ACCREG", "WHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)"},
    {"UPDATE ACCREG SET ATEXT=:ATEXT", "WHERE AGROUP=:AGROUP AND ACODE=:ACODE"},
    {"INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT)", "VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)"},
    "ATYPE",
    "ATEXT"};

// Statements for SYSREG in the system database, keyed by OPCODE and SCODE.
const TRegStatements kSysRegStatements{
    {"SELECT STEXT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE "},
    {"INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )"},
    {"SELECT COUNT(OPCODE) AS RECCNT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE"},
    {"UPDATE SYSREG SET STEXT=:STEXT WHERE OPCODE=:OPCODE AND SCODE=:SCODE "},
    {"INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )"},
    "STYPE",
    "STEXT"};

// The stored text of a key; a missing key is created with the default text and gives it.
template <class BindKey>
std::string ReadOrCreateRegText(fb::TIBQuery& q, const TRegStatements& st, const BindKey& bindKey,
                                const std::string& typeName, const std::string& defaultText) {
  // The read and the possible insert run in the caller's transaction, so a created default is kept
  // only if the caller commits.
  q.SQL = st.select;
  bindKey(q);
  q.Open();
  // Only the first row is used.
  if (!q.Eof()) {
    std::string text = q.FieldByName(st.textName).AsString();
    q.Close();
    return text;
  }
  q.Close();
  // The inserted row gets the type name of this read. A later call with another type name
  // reinterprets the same text.
  q.SQL = st.insertDefault;
  bindKey(q);
  q.ParamByName(st.typeName).SetString(typeName);
  q.ParamByName(st.textName).SetString(defaultText);
  q.ExecSQL();
  return defaultText;
}

// Stores the value's text under a key: the existing row's text, or a new row typed typeName.
template <class BindKey>
void WriteRegText(fb::TIBQuery& q, const TRegStatements& st, const BindKey& bindKey,
                  const std::string& typeName, const TRegValue& value) {
  // The update sets only the text column, so an existing row keeps the type it was created with;
  // only a new row gets typeName.
  if (RowExists(q, st.count, bindKey)) {
    q.SQL = st.update;
  } else {
    q.SQL = st.insert;
    q.ParamByName(st.typeName).SetString(typeName);
  }
  // The key is bound after the statement is chosen because RowExists left its count statement in
  // q.
  bindKey(q);
  SetTextOrNull(q.ParamByName(st.textName), RegValueToText(value, typeName));
  q.ExecSQL();
}

// Key binders of the two stores.
auto AccRegKey(const std::string& group, const std::string& code) {
  // Captures group and code by reference, so the binder must run only while both strings live, as
  // it does in every caller here.
  return [&group, &code](fb::TIBQuery& q) {
    q.ParamByName("AGROUP").SetString(group);
    q.ParamByName("ACODE").SetString(code);
  };
}

auto SysRegKey(int64_t opcode, const std::string& code) {
  // opcode is copied; only code is held by reference.
  return [opcode, &code](fb::TIBQuery& q) {
    q.ParamByName("OPCODE").SetInteger(opcode);
    q.ParamByName("SCODE").SetString(code);
  };
}

// The frame of a system-database operation: a query on ACCDEF in the operation's
// transaction, committed after body; a failure is rolled back and reported under tag.
// False without a query or on failure, otherwise what body returns.
template <class Body>
bool RunSysDbOperation(const char* tag, const char* message, Body&& body) {
  auto q = CreateQuery("ACCDEF");
  if (!q) return false;
  std::optional<TTransactionScope> tx;
  try {
    // If the scope cannot be created, tx stays empty and no rollback is attempted.
    tx.emplace(*q->Transaction);
    const bool ok = body(*q);
    // A body that returns false still commits; only a thrown std::exception, including one from
    // Commit, leads to rollback and a report.
    tx->Commit();
    return ok;
  } catch (const std::exception& e) {
    if (tx) tx->Rollback();
    // Only std::exception is caught here; any other exception type propagates to the caller.
    ReportOperationError(e, tag, message);
  }
  return false;
}

}  // namespace

TRegValue GetAccReg(const std::string& group, const std::string& code, const std::string& typeName,
                    const std::string& defaultText) {
  // Unlike the system-database functions, errors here reach the caller as exceptions, with no
  // report shown.
  auto q = RequireQuery("ACCDAT");
  TTransactionScope tx(*q->Transaction);
  const std::string text =
      ReadOrCreateRegText(*q, kAccRegStatements, AccRegKey(group, code), typeName, defaultText);
  tx.Commit();
  // Converted after the commit, with caseless bool matching.
  return RegTextToValue(text, typeName, false);
}

void PutAccReg(const std::string& group, const std::string& code, const std::string& typeName,
               const TRegValue& value) {
  auto q = RequireQuery("ACCDAT");
  TTransactionScope tx(*q->Transaction);
  WriteRegText(*q, kAccRegStatements, AccRegKey(group, code), typeName, value);
  tx.Commit();
}

void DeleteAccReg(const std::string& group, const std::string& code) {
  auto q = RequireQuery("ACCDAT");
  TTransactionScope tx(*q->Transaction);
  // Deleting a missing key changes nothing and raises no error.
  q->SQL = {"DELETE FROM ACCREG", "WHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)"};
  AccRegKey(group, code)(*q);
  q->ExecSQL();
  tx.Commit();
}

// With no matching row the result stays default and no file is written.
TAccRegBlob GetAccRegBlob(const std::string& group, const std::string& key) {
  TAccRegBlob result;
  auto q = RequireQuery("ACCDAT");
  TTransactionScope tx(*q->Transaction);
  q->SQL = {"SELECT FGROUP,FKEY,FTYPE,FVALUE FROM ACCREG_BLOB_BINARY", "WHERE FGROUP=:FGROUP AND FKEY=:FKEY"};
  q->ParamByName("FGROUP").SetString(group);
  q->ParamByName("FKEY").SetString(key);
  q->Open();
  if (!q->Eof()) {
    const std::string type = TrimControls(q->FieldByName("FTYPE").AsString());
    result.typeName = type;
    // BMP, JPG and 画像 are all reported as 画像 and written to a new temp file whose path becomes
    // value. JPG gets ".jpg" and the other two get ".bmp".
    if (IsPictureType(type)) {
      result.typeName = "画像";
      const std::string path = BlobFilePath(type == "JPG" ? ".jpg" : ".bmp");
      const std::string bytes = q->FieldByName("FVALUE").AsBlob();
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      // A failed write throws before Commit is reached.
      if (!out) throw std::runtime_error("ファイルの書き込みに失敗しました。(" + path + ")");
      result.value = path;
    } else if (type == "メモ") {
      // Other types keep their trimmed typeName and leave value empty.
      result.value = MemoFromBytes(q->FieldByName("FVALUE").AsBlob());
    }
  }
  q->Close();
  tx.Commit();
  return result;
}

void PutAccRegBlob(const std::string& group, const std::string& key, const std::string& typeName,
                   const std::string& value) {
  // Load the picture before touching the database, so a missing file changes nothing.
  std::optional<std::string> bytes;
  // value is a file path for picture types and memo text for メモ. Any other type name stores a NULL
  // FVALUE.
  if (IsPictureType(typeName)) bytes = ReadWholeFile(value);
  else if (typeName == "メモ") bytes = MemoToBytes(value);

  auto q = RequireQuery("ACCDAT");
  TTransactionScope tx(*q->Transaction);
  const auto blobKey = [&](fb::TIBQuery& kq) {
    kq.ParamByName("FGROUP").SetString(group);
    kq.ParamByName("FKEY").SetString(key);
  };
  if (RowExists(*q, {"SELECT COUNT(FGROUP) AS RECCNT FROM ACCREG_BLOB_BINARY", "WHERE (FGROUP=:FGROUP) AND (FKEY=:FKEY)"},
                blobKey))
    q->SQL = {"UPDATE ACCREG_BLOB_BINARY SET FTYPE=:FTYPE,FVALUE=:FVALUE", "WHERE FGROUP=:FGROUP AND FKEY=:FKEY"};
  else
    q->SQL = {"INSERT INTO ACCREG_BLOB_BINARY(FGROUP,FKEY,FTYPE,FVALUE)", "VALUES(:FGROUP,:FKEY,:FTYPE,:FVALUE)"};
  blobKey(*q);
  // The type is stored as given, so BMP, JPG and 画像 stay distinct in FTYPE.
  q->ParamByName("FTYPE").SetString(typeName);
  if (bytes) q->ParamByName("FVALUE").SetBlob(*bytes);
  else q->ParamByName("FVALUE").Clear();
  q->ExecSQL();
  tx.Commit();
}

// ---------------------------------------------------------------------------
int64_t GroupScopeOpcode() { return static_cast<int64_t>(AppSettings().groupId) * 10000 + 9999; }

TRegValue funcGetSysReg(const std::string& code, const std::string& typeName, int64_t opcode,
                        const std::string& defaultText) {
  std::string text;
  const bool ok = RunSysDbOperation("TDM.funcGetSysReg", "システム共通変数の取得に失敗しました。", [&](fb::TIBQuery& q) {
    text = ReadOrCreateRegText(q, kSysRegStatements, SysRegKey(opcode, code), typeName, defaultText);
    return true;
  });
  // Failure gives a default TRegValue, which fnGetSysDef checks with IsUnassigned. SYSREG booleans
  // are matched exactly.
  return ok ? RegTextToValue(text, typeName, true) : TRegValue();
}

// Returns true only when the write was committed; a failure is reported and gives false.
bool funcPutSysReg(const std::string& code, const std::string& typeName, int64_t opcode,
                   const TRegValue& value) {
  return RunSysDbOperation("TDM.funcPutSysReg", "システム共通変数の保存に失敗しました。", [&](fb::TIBQuery& q) {
    WriteRegText(q, kSysRegStatements, SysRegKey(opcode, code), typeName, value);
    return true;
  });
}

// Uses the current operatorId as the opcode; funcPutOpeReg below does the same for writes.
TRegValue funcGetOpeReg(const std::string& code, const std::string& typeName, const std::string& defaultText) {
  return funcGetSysReg(code, typeName, AppSettings().operatorId, defaultText);
}

bool funcPutOpeReg(const std::string& code, const std::string& typeName, const TRegValue& value) {
  return funcPutSysReg(code, typeName, AppSettings().operatorId, value);
}

// ---------------------------------------------------------------------------
bool GetSysIni(int rec, TSystemIniRec& row) {
  // Rows are read into a local record, so row changes only on success.
  TSystemIniRec r;
  const bool ok = RunSysDbOperation("TDM.GetSysIni", "システム情報の取得に失敗しました。\rアプリケーションを終了します。", [&](fb::TIBQuery& q) {
    q.SQL = {"SELECT RESERVE1,RESERVE2,RESERVE3,RESERVE4,RESERVE5,SSTR FROM SYSTEMINI", "WHERE REC=:REC"};
    q.ParamByName("REC").SetInteger(rec);
    q.Open();
    int rows = 0;
    // Every row is copied into r, so with several rows r holds the last one.
    for (; !q.Eof(); q.Next(), ++rows) {
      r.REC = rec;
      r.RESERVE1 = static_cast<int>(q.FieldByName("RESERVE1").AsInteger());
      r.RESERVE2 = static_cast<int>(q.FieldByName("RESERVE2").AsInteger());
      r.RESERVE3 = static_cast<int>(q.FieldByName("RESERVE3").AsInteger());
      r.RESERVE4 = static_cast<int>(q.FieldByName("RESERVE4").AsInteger());
      r.RESERVE5 = static_cast<int>(q.FieldByName("RESERVE5").AsInteger());
      r.SSTR = q.FieldByName("SSTR").AsString();
    }
    q.Close();
    // Only exactly one row counts as success. None or several rows commits, returns false without
    // a report and leaves row untouched.
    return rows == 1;
  });
  if (ok) row = r;
  return ok;
}

bool SetSysIni(const TSystemIniRec& row) {
  return RunSysDbOperation("TDM.SetSysIni", "システム情報の保存に失敗しました。", [&](fb::TIBQuery& q) {
    // Updates or inserts by REC; the parameters are bound after the statement is chosen, because
    // RowExists replaced q's SQL.
    const auto recKey = [&](fb::TIBQuery& kq) { kq.ParamByName("REC").SetInteger(row.REC); };
    if (RowExists(q, {"SELECT COUNT(REC) AS RECCNT FROM SYSTEMINI", "WHERE REC=:REC"}, recKey))
      q.SQL = {"UPDATE SYSTEMINI SET RESERVE1=:RESERVE1,RESERVE2=:RESERVE2,RESERVE3=:RESERVE3,RESERVE4=:RESERVE4,RESERVE5=:RESERVE5,SSTR=:SSTR",
               "WHERE REC=:REC"};
    else
      q.SQL = {"INSERT INTO SYSTEMINI(REC,RESERVE1,RESERVE2,RESERVE3,RESERVE4,RESERVE5,SSTR)",
               "VALUES(:REC,:RESERVE1,:RESERVE2,:RESERVE3,:RESERVE4,:RESERVE5,:SSTR)"};
    q.ParamByName("REC").SetInteger(row.REC);
    q.ParamByName("RESERVE1").SetInteger(row.RESERVE1);
    q.ParamByName("RESERVE2").SetInteger(row.RESERVE2);
    q.ParamByName("RESERVE3").SetInteger(row.RESERVE3);
    q.ParamByName("RESERVE4").SetInteger(row.RESERVE4);
    q.ParamByName("RESERVE5").SetInteger(row.RESERVE5);
    q.ParamByName("SSTR").SetString(row.SSTR);
    q.ExecSQL();
    return true;
  });
}

// ---------------------------------------------------------------------------
namespace {

// The application's default colour set for a new SYSDEF row (0x00BBGGRR values).
struct TDefaultColours {
  int64_t ColHeaderColor, ColHeaderGradColor1, ColHeaderGradColor2, ClientColor, ClientColor1,
      ClientColor2, TotalColor, ActiveColor;
};
// editionFlag selects the set. These values are used only when inserting a missing SYSDEF row.
TDefaultColours DefaultColours(bool edition) {
  if (edition)  // the edition's accent colours
    return {15790320, 16777215, 12303291, 16777215, 15925230, 14090184, 32768, 14090184};
  return {15790320, 16777215, 12303291, 16777215, 16777215, 15794175, 13434879, 16765851};
}

// Preference columns of SYSDEF the application carries (fixed list: the only names ever
// spliced into the write-back statement).
const char* const kSysDefColumns[] = {
    "DataDir", "PrinterName", "MFTop", "MFLeft", "MFWidth", "MFHeight", "LastMenu", "FontName",
    "FontSize", "FontStyle", "FontCharSet", "FontHeight", "GridResize", "ShowHint", "GridMaxRow",
    "GridRsiz", "ColHeaderColor", "ColHeaderGradColor1", "ColHeaderGradColor2", "ClientColor",
    "ClientColor1", "ClientColor2", "TotalColor", "ActiveColor", "NetColor1", "NetColor2",
    "PLineColor1", "PLineColor2", "PreviewZOOM", "PanelColor", "PanelBackColor", "MenuPrintSw",
    "HojWait", "DicSwitch", "DicTekAuto", "DicTorAuto", "DicUsednt", "DicType", "DicNum1",
    "DicNum2", "DicSortType", "ShowDataSentaku", "ZenkaiDrive", "UserPrint", "SwkTotal",
    "SwkLine", "KingakuPlus", "ZeroPrint", "SankakuPlus", "TEK_AUTOUP", "TOR_AUTOUP", "Reserve1",
    "Reserve2", "Reserve3", "Reserve4", "Reserve5", "SSTR"};

// Case-insensitive ASCII comparison, used for SYSDEF column names and SSTR keys.
bool SameName(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

// n counts from 1: Bit(528, 5) is 1 (value 16), Bit(528, 10) is 1 (value 512) and Bit(528, 1) is
// 0.
int Bit(int value, int n) { return (value >> (n - 1)) & 1; }

// Operator-scope defaults stored on an operator's first logon.
void StoreFirstLogonDefaults(bool edition) {
  // Values are passed as text under 整数. RegValueToText parses them with AsInteger, so the stored
  // text is "1" or "0".
  static const std::pair<const char*, const char*> kCommon[] = {
      {"摘要＿辞書開く区分", "1"},   {"摘要＿連想開く区分", "0"},   {"摘要＿自動開く区分", "1"},
      {"摘要＿入力なし区分", "0"},   {"取引先＿辞書開く区分", "1"}, {"取引先＿連想開く区分", "0"},
      {"取引先＿自動開く区分", "1"}, {"取引先＿入力なし区分", "0"}};
  static const std::pair<const char*, const char*> kEdition[] = {
      {"科目＿辞書開く区分", "1"}, {"科目＿連想開く区分", "0"}, {"科目＿自動開く区分", "1"},
      {"科目＿入力なし区分", "0"}};
  // Each write is its own operation. A failure is reported, but its result is ignored and the loop
  // continues.
  for (const auto& [code, value] : kCommon) funcPutOpeReg(code, "整数", TRegValue(std::string(value)));
  if (edition)
    for (const auto& [code, value] : kEdition) funcPutOpeReg(code, "整数", TRegValue(std::string(value)));
}

std::string SstrLine(const std::string& sstr, const std::string& name) {
  // "NAME=…" lines of a SYSTEMINI text.
  std::istringstream in(sstr);
  std::string line;
  while (std::getline(in, line)) {
    // The CR of a CR LF line is removed so that values do not carry it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    // The first matching name wins. The key is trimmed, but the value after '=' is returned as
    // stored; no match gives "".
    if (eq != std::string::npos && SameName(TrimControls(line.substr(0, eq)), name)) return line.substr(eq + 1);
  }
  return {};
}

}  // namespace

// Returns false when any step throws, including when the row is still missing after the insert.
bool fnGetSysDef() {
  auto& s = AppSettings();
  return RunSysDbOperation("TDM.fnGetSysDef", "システム情報の取得に失敗しました。\rアプリケーションを終了します。", [&](fb::TIBQuery& q) {
    // Closes first so that the same query can be reopened after the insert.
    auto openRow = [&] {
      q.Close();
      q.SQL = {"SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE"};
      q.ParamByName("OPCODE").SetInteger(s.operatorId);
      q.Open();
    };
    openRow();
    // No row means the operator's first logon. A default row is inserted, operator-scope defaults
    // are stored, and the row is read again.
    if (q.Eof()) {
      q.Close();
      const TDefaultColours c = DefaultColours(s.editionFlag);
      q.SQL = {"INSERT INTO SYSDEF(OPCODE,SankakuPlus,ColHeaderColor,ColHeaderGradColor1,ColHeaderGradColor2,",
               "ClientColor,ClientColor1,ClientColor2,TotalColor,ActiveColor,NetColor1,NetColor2,PLineColor1,PLineColor2,DICSWITCH,DicTekAuto,DicTorAuto)",
               "VALUES(:OPCODE,1,:ColHeaderColor,:ColHeaderGradColor1,:ColHeaderGradColor2,",
               ":ClientColor,:ClientColor1,:ClientColor2,:TotalColor,:ActiveColor,:NetColor1,:NetColor2,:PLineColor1,:PLineColor2,:DICSWITCH,:DicTekAuto,:DicTorAuto)"};
      q.ParamByName("OPCODE").SetInteger(s.operatorId);
      q.ParamByName("ColHeaderColor").SetInteger(c.ColHeaderColor);
      q.ParamByName("ColHeaderGradColor1").SetInteger(c.ColHeaderGradColor1);
      q.ParamByName("ColHeaderGradColor2").SetInteger(c.ColHeaderGradColor2);
      q.ParamByName("ClientColor").SetInteger(c.ClientColor);
      q.ParamByName("ClientColor1").SetInteger(c.ClientColor1);
      q.ParamByName("ClientColor2").SetInteger(c.ClientColor2);
      q.ParamByName("TotalColor").SetInteger(c.TotalColor);
      q.ParamByName("ActiveColor").SetInteger(c.ActiveColor);
      q.ParamByName("NetColor1").SetInteger(14155735);
      q.ParamByName("NetColor2").SetInteger(14155735);
      q.ParamByName("PLineColor1").SetInteger(30976);
      q.ParamByName("PLineColor2").SetInteger(30976);
      // These three switches and the colour set depend only on editionFlag.
      q.ParamByName("DICSWITCH").SetInteger(s.editionFlag ? 2 : 0);
      q.ParamByName("DicTekAuto").SetInteger(s.editionFlag ? 2 : 1);
      q.ParamByName("DicTorAuto").SetInteger(s.editionFlag ? 0 : 1);
      q.ExecSQL();
      StoreFirstLogonDefaults(s.editionFlag);
      openRow();
    }
    if (q.Eof()) throw std::runtime_error("SYSDEFのレコードが見つかりませんでした。");

    // Every column is carried by name; the ones the framework itself uses are typed below.
    for (const std::string& name : q.FieldNames()) {
      if (SameName(name, "OPCODE")) continue;
      // Names in kSysDefColumns are stored under that spelling, whatever case the engine reports;
      // other columns keep the field's own name. Existing preference entries are overwritten, and
      // the others stay.
      std::string key = name;
      for (const char* known : kSysDefColumns)
        if (SameName(name, known)) key = known;
      s.preferences[key] = q.FieldByName(name).AsString();
    }
    q.Close();
    auto pref = [&](const char* name) -> std::string {
      auto it = s.preferences.find(name);
      return it == s.preferences.end() ? std::string() : it->second;
    };
    // The text is parsed as a TRegValue string, so empty or non-numeric text gives 0.
    auto prefInt = [&](const char* name) { return static_cast<int>(TRegValue(pref(name)).AsInteger()); };
    s.selectedDataPath = TrimControls(pref("DataDir"));
    // A zero gradient colour is replaced in preferences, so fnPutSysDef later writes the
    // replacement back.
    if (prefInt("ColHeaderGradColor1") == 0) s.preferences["ColHeaderGradColor1"] = "16777215";
    if (prefInt("ColHeaderGradColor2") == 0) s.preferences["ColHeaderGradColor2"] = "12303291";
    s.sysDefReserve2 = prefInt("Reserve2");
    s.sysDefReserve4 = prefInt("Reserve4");
    s.sharedAuto = Bit(s.sysDefReserve4, 1) != 0;
    s.eraDisplay = Bit(s.sysDefReserve4, 10);
    s.officeModeFlag = Bit(s.sysDefReserve4, 4) != 0;
    // Bit 5 gives 1, else bit 6 gives 2, else 0; bit 5 wins when both are set.
    s.threeWayDisplay = Bit(s.sysDefReserve4, 5) ? 1 : Bit(s.sysDefReserve4, 6) ? 2 : 0;

    // SYSTEMINI row 10: the installation's own company; row 20: permissions not checked.
    TSystemIniRec row;
    // Each GetSysIni call runs its own operation and reports its own failure. A failure leaves the
    // company fields as they were.
    if (GetSysIni(10, row)) {
      s.ownCompanyName = SstrLine(row.SSTR, "NAME");
      s.ownCompanyAddress = SstrLine(row.SSTR, "JYUSHO");
      s.ownCompanyTel = SstrLine(row.SSTR, "TEL");
      s.ownCompanyReserve1 = row.RESERVE1;
      s.ownCompanyReserve2 = row.RESERVE2;
      s.ownCompanyReserve3 = row.RESERVE3;
    }
    // A missing or ambiguous row 20 gives 0.
    s.permissionsNotChecked = GetSysIni(20, row) ? row.RESERVE1 : 0;

    const TRegValue damage = funcGetSysReg("データ破損チェック区", "整数", GroupScopeOpcode(), "1");
    // A failed read gives 1, the same as the default text.
    s.dataDamageCheck = damage.IsUnassigned() ? 1 : damage.AsInt();
    // The hook reads AppSettings each time it is called, so later changes to dataDamageCheck are
    // seen.
    DM().DataDamageCheckSetting = [] { return AppSettings().dataDamageCheck; };
    s.serverDataPlace = funcGetOpeReg("サーバのデータの場所", "整数", "0").AsInt();

    fnGetSystemVer();

    const std::string fontName = TrimControls(pref("FontName"));
    // FontExists is a hook that may be unset. The font settings apply only when it is set and
    // reports the font as present.
    if (!fontName.empty() && DM().FontExists && DM().FontExists(fontName)) {
      s.secondFontName = fontName;
      s.secondFontSize = prefInt("FontSize");
      // Only the two low bits are kept: a style of 7 becomes 3.
      s.secondFontStyle = prefInt("FontStyle") & 3;
      s.secondFontCharSet = prefInt("FontCharSet");
    }
    return true;
  });
}

bool fnPutSysDef() {
  auto& s = AppSettings();
  return RunSysDbOperation("TDM.fnPutSysDef", "システム情報の保存に失敗しました。", [&](fb::TIBQuery& q) {
    // Columns follow kSysDefColumns order and include only those present in preferences, so a
    // column never read is never written.
    std::vector<std::string> columns;
    for (const char* name : kSysDefColumns)
      if (s.preferences.count(name)) columns.push_back(name);
    // DataDir is always written from selectedDataPath, so the SET list is never empty.
    s.preferences["DataDir"] = s.selectedDataPath;
    if (std::find(columns.begin(), columns.end(), "DataDir") == columns.end()) columns.push_back("DataDir");
    std::string set;
    // For example: "DataDir=:DataDir,FontName=:FontName".
    for (const auto& c : columns) set += (set.empty() ? "" : ",") + c + "=:" + c;
    // This only updates. If the operator has no SYSDEF row, no row changes and success is still
    // returned.
    q.SQL = {"UPDATE SYSDEF SET " + set, "WHERE OPCODE=:OPCODE"};
    for (const auto& c : columns) {
      // A NULL column was read as ""; it goes back as NULL (numeric columns refuse "").
      const std::string& v = s.preferences[c];
      if (v.empty()) q.ParamByName(c).Clear();
      else q.ParamByName(c).SetString(v);
    }
    q.ParamByName("OPCODE").SetInteger(s.operatorId);
    q.ExecSQL();
    return true;
  });
}

// ---------------------------------------------------------------------------
void fnGetGengo() {
  // The table is cleared first. Rows read before an error stay in it, and the built-in list is
  // loaded only when none were read.
  auto& table = GengoTable();
  table.clear();
  auto q = CreateQuery("ACCDEF");
  if (q) {
    std::optional<TTransactionScope> tx;
    try {
      tx.emplace(*q->Transaction);
      q->SQL = {"SELECT COUNT(*) AS RECCNT FROM GENGO"};
      q->Open();
      // The count is used only to reserve capacity; a negative count is clamped to zero.
      const int64_t count = q->Eof() ? 0 : q->FieldByName("RECCNT").AsInteger();
      q->Close();
      table.reserve(static_cast<size_t>(std::max<int64_t>(count, 0)));
      // Rows come in descending YEAROFFSET order, and the table keeps that order.
      q->SQL = {"SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO", "ORDER BY YEAROFFSET DESC"};
      q->Open();
      for (; !q->Eof(); q->Next()) {
        TGengoRec g;
        g.name = TrimControls(q->FieldByName("GNAME").AsString());
        g.sign = TrimControls(q->FieldByName("GSIGN").AsString());
        g.startDate = q->FieldByName("STARTDATE").AsDate();
        g.startYear = static_cast<int>(q->FieldByName("YEAROFFSET").AsInteger());
        table.push_back(std::move(g));
      }
      q->Close();
      tx->Commit();
    } catch (...) {
      // Commit what was started, as on success; the error itself is not shown.
      if (tx) {
        try {
          tx->Commit();
        } catch (...) {
          tx->Rollback();
        }
      }
    }
  }
  // Also covers the case where no query could be created.
  if (table.empty()) LoadBuiltInGengo();
}

void DeleteLogonInfo() {
  // The result is ignored; a failure is only reported.
  RunSysDbOperation("TDM.DeleteLogonInfo", "ログイン情報の削除に失敗しました。", [&](fb::TIBQuery& q) {
    q.SQL = {"DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE"};
    q.ParamByName("OPCODE").SetInteger(AppSettings().operatorId);
    q.ExecSQL();
    return true;
  });
}

}  // namespace zel
