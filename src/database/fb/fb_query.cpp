// Statements: named parameters, typed input messages, cursors fetched row by row, fields.
#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "database/fb/fb_internal.h"
#include "database/sjis.h"
#include "platform/ascii_text.h"

namespace zel::fb {

using namespace Firebird;

namespace {

// TDate.days and the whole part of TDateTime.value count days from the same origin, so every
// conversion adds or subtracts this offset; for example TDate days 0 is written as ISC_DATE 15018.
constexpr int kIscDateOffset = 15018;  // ISC_DATE of 1899-12-30 (ISC_DATE counts from 1858-11-17)
// 24 * 3600 * 10000 units make one day, so a day fraction of 0.5 becomes 432000000.
constexpr int64_t kTimeUnitsPerDay = 864000000;  // ISC_TIME counts 1/10000 s
// Text in this character set is handed over as raw bytes with no Shift-JIS conversion, and Blob
// values bound to non-text slots are sent in it.
constexpr unsigned kCharsetOctets = 1;

// A ':' starts a named parameter only when the next character passes this test; the name then runs
// over every character that passes IsIdentChar.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Integer power of ten used as a scale factor; n <= 0 gives 1.
int64_t Pow10(int n) {
  int64_t r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

// value * 10^scale expressed with 'to' decimals (to >= 0); rounds half away from zero when it drops digits.
int64_t Rescale(int64_t v, int scale, int to) {
  // Example: v=123456, scale=-6 (0.123456), to=4 gives shift -2, d=100, q=1234, r=56; 2*56 >= 100,
  // so the result is 1235. With v=-150, scale=-2, to=0, r=-50 rounds q from -1 to -2.
  int shift = scale + to;
  if (shift >= 0) return v * Pow10(shift);
  int64_t d = Pow10(-shift);
  int64_t q = v / d, r = v % d;
  if (2 * (r < 0 ? -r : r) >= d) q += v < 0 ? -1 : 1;
  return q;
}

// Examples: v=-12340, scale=-4 gives "-1.234" (trailing zeros dropped); v=5, scale=-3 pads the
// fraction to "005" and gives "0.005"; a zero fraction prints no point.
std::string FormatScaled(int64_t v, int scale) {
  if (scale >= 0) return std::to_string(v * Pow10(scale));
  int64_t d = Pow10(-scale);
  bool neg = v < 0;
  // The magnitude is taken as unsigned so the minimum int64 value is negated without signed
  // overflow.
  uint64_t a = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string frac = std::to_string(a % d);
  frac.insert(0, static_cast<size_t>(-scale) - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string s = (neg ? "-" : "") + std::to_string(a / d);
  if (!frac.empty()) s += "." + frac;
  return s;
}

// Decimal text -> 1/10000 units; false when it is not a number.
bool ParseAmount(const std::string& text, int64_t& units) {
  // Only four fraction digits are kept; the fifth decides rounding and later ones must still be
  // digits but are ignored. Example: "12.34567" gives whole 12, frac 3456, roundUp from '5', units
  // 123457. "-.5" gives -5000, "12." is accepted, "." and "" fail.
  std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[i] == '-' || t[i] == '+') neg = t[i++] == '-';
  int64_t whole = 0, frac = 0;
  int fd = 0;
  bool digits = false, roundUp = false;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, digits = true) whole = whole * 10 + (t[i] - '0');
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, digits = true) {
      if (fd < 4) frac = frac * 10 + (t[i] - '0'), ++fd;
      else if (fd == 4) roundUp = t[i] >= '5', ++fd;
    }
  }
  if (!digits || i != t.size()) return false;
  while (fd < 4) frac *= 10, ++fd;
  // The round-up is added before the sign is applied, so rounding goes away from zero.
  units = whole * 10000 + frac + (roundUp ? 1 : 0);
  if (neg) units = -units;
  return true;
}

bool ParseDate(const std::string& text, TDate& out) {
  int y = 0, m = 0, d = 0;
  char s1 = 0, s2 = 0;
  std::string t = TrimBlanks(text);
  // sscanf skips leading blanks before each number and stops after the day, so text following the
  // day is not checked.
  if (std::sscanf(t.c_str(), "%d%c%d%c%d", &y, &s1, &m, &s2, &d) != 5) return false;
  // Both separators must be the same character, one of '/', '-' or '.'.
  if (s1 != s2 || (s1 != '/' && s1 != '-' && s1 != '.')) return false;
  if (!TDate::IsValidYMD(y, m, d)) return false;
  out = TDate::FromYMD(y, m, d);
  return true;
}

// Ends a cursor or a statement with its own call (close, free); when that call fails the
// interface is released all the same, and the handle is cleared.
template <class Handle, class End>
void EndOrRelease(Handle*& handle, End end) {
  // A non-throwing status is used so a failing close or free does not raise; on success the
  // Firebird call itself releases the object, so release is called only on failure.
  CheckStatusWrapper st(Master()->getStatus());
  end(handle, &st);
  if (st.getState() & IStatus::STATE_ERRORS) handle->release();
  st.dispose();
  handle = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Parameters

void TParam::Clear() { kind = Kind::Null; text.clear(); i = 0; d = 0; }
// Each setter changes the kind and only the field that kind reads; the other fields keep older
// values.
void TParam::SetString(const std::string& utf8) { kind = Kind::String; text = utf8; }
void TParam::SetInteger(int64_t v) { kind = Kind::Integer; i = v; }
void TParam::SetDouble(double v) { kind = Kind::Double; d = v; }
// The amount is stored as its 1/10000 units in i, which BuildInput sends with scale -4.
void TParam::SetAmount(Amount v) { kind = Kind::Amount; i = v.units; }
void TParam::SetDate(TDate dt) {
  // An empty date is bound as NULL instead of a date.
  if (dt.IsEmpty()) return Clear();
  kind = Kind::Date;
  i = dt.days;
}
void TParam::SetDateTime(TDateTime dt) {
  // A zero date-time value is bound as NULL.
  if (dt.value == 0) return Clear();
  kind = Kind::DateTime;
  d = dt.value;
}
// Blob bytes are kept as given and are never converted between character sets.
void TParam::SetBlob(const std::string& bytes) { kind = Kind::Blob; text = bytes; }

// ---------------------------------------------------------------------------------------
// Query internals

void QueryImpl::Parse(const std::string& sql) {
  // Rebuilds the positional text and the name tables from scratch, which also discards every value
  // set before. Example: "a=:X and b=:x" becomes "a=? and b=?" with paramOrder [X, X] and one
  // shared slot X.
  positionalSql.clear();
  paramOrder.clear();
  paramNames.clear();
  paramValues.clear();
  // With ParamCheck off no ':' is replaced, so paramOrder stays empty and any statement with
  // inputs later fails the count check in BuildInput.
  const bool check = owner->ParamCheck;
  size_t i = 0, n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"') {  // literal or quoted name: copied whole ('' doubles the quote)
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          // A doubled quote such as '' inside 'it''s' stays part of the literal.
          if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      // For an unterminated literal j reaches n, and the min keeps the copy inside the text.
      positionalSql.append(sql, i, std::min(n, j + 1) - i);
      i = j + 1;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      // A line comment is copied up to its newline; the newline itself is then copied by the last
      // branch.
      size_t j = sql.find('\n', i);
      if (j == std::string::npos) j = n;
      positionalSql.append(sql, i, j - i);
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      // An unterminated block comment runs to the end of the text.
      j = j == std::string::npos ? n : j + 2;
      positionalSql.append(sql, i, j - i);
      i = j;
    } else if (check && c == ':' && i + 1 < n && IsIdentStart(sql[i + 1])) {
      size_t j = i + 1;
      while (j < n && IsIdentChar(sql[j])) ++j;
      std::string name = UpperAscii(sql.substr(i + 1, j - i - 1));
      paramOrder.push_back(name);
      // A repeated name adds another position but reuses the first value slot.
      if (ParamIndex(name) < 0) {
        paramNames.push_back(name);
        paramValues.emplace_back();
      }
      positionalSql += '?';
      i = j;
    } else {
      positionalSql += c;
      ++i;
    }
  }
  parsedSql = sql;
  parsed = true;
}

// Linear search with an exact comparison, so callers pass names already upper-cased.
int QueryImpl::ParamIndex(const std::string& upperName) const {
  for (size_t k = 0; k < paramNames.size(); ++k)
    if (paramNames[k] == upperName) return static_cast<int>(k);
  return -1;
}

// Moves this query from the old transaction's sets to the new one; nullptr only detaches. The
// users entry ties later blob reads to the transaction the query last ran in.
void QueryImpl::UseTransaction(TransactionImpl* t) {
  if (tra == t) return;
  if (tra) {
    tra->users.erase(this);
    tra->cursors.erase(this);
  }
  tra = t;
  if (t) t->users.insert(this);
}

// Clears active and sets eof but leaves hasRow, so callers reset hasRow themselves.
void QueryImpl::CloseCursor() {
  if (rs) EndOrRelease(rs, [](IResultSet* r, CheckStatusWrapper* st) { r->close(st); });
  if (tra) tra->cursors.erase(this);
  eof = true;
  active = false;
}

// The cursor is closed before the statement is freed, and the query leaves its database's set; the
// transaction binding is kept.
void QueryImpl::Unprepare() {
  CloseCursor();
  hasRow = false;
  if (inMeta) inMeta->release(), inMeta = nullptr;
  if (outMeta) outMeta->release(), outMeta = nullptr;
  if (stmt) EndOrRelease(stmt, [](IStatement* s, CheckStatusWrapper* st) { s->free(st); });
  if (db) db->queries.erase(this);
  db = nullptr;
  cols.clear();
  colIndex.clear();
}

// ---------------------------------------------------------------------------------------
// TIBQuery

TIBQuery::TIBQuery(TIBDatabase* db, TIBTransaction* tr)
    : Database(db), Transaction(tr), impl_(std::make_unique<QueryImpl>()) {
  // Parse reads ParamCheck through this back pointer.
  impl_->owner = this;
}

TIBQuery::~TIBQuery() {
  // Errors from releasing server objects are dropped, then the query leaves its transaction's sets
  // so they hold no pointer to it.
  try { impl_->Unprepare(); } catch (...) {}
  impl_->UseTransaction(nullptr);
}

namespace {

// SQL lines are joined with '\n'; a changed text unprepares first so the statement never runs text
// other than the current positionalSql, and the new parse clears all parameter values.
void EnsureParsed(TIBQuery& q, QueryImpl& impl) {
  std::string sql;
  for (size_t k = 0; k < q.SQL.size(); ++k) {
    if (k) sql += '\n';
    sql += q.SQL[k];
  }
  if (impl.parsed && sql == impl.parsedSql) return;
  impl.Unprepare();
  impl.Parse(sql);
}

TIBTransaction* TransactionOf(TIBQuery& q) {
  // The query's own transaction wins, then the database default; a missing default database is
  // filled in from the query.
  TIBTransaction* t = q.Transaction ? q.Transaction : (q.Database ? q.Database->DefaultTransaction : nullptr);
  if (!t) throw EIBError("no transaction bound to the statement", 0, 0);
  if (!t->DefaultDatabase) t->DefaultDatabase = q.Database;
  // Like the framework's data sets, a statement starts its transaction when it is idle.
  if (!t->InTransaction()) t->StartTransaction();
  return t;
}

// Writes a blob in the transaction and returns its id.
ISC_QUAD WriteBlob(IAttachment* att, ITransaction* tra, const std::string& bytes) {
  // Example: 70000 bytes are written as segments of 32000, 32000 and 6000; empty bytes still
  // create a blob and return its id.
  Status s;
  ISC_QUAD id{};
  IBlob* blob = att->createBlob(s.get(), tra, &id, 0, nullptr);
  try {
    size_t pos = 0;
    while (pos < bytes.size()) {
      unsigned len = static_cast<unsigned>(std::min<size_t>(32000, bytes.size() - pos));
      blob->putSegment(s.get(), len, bytes.data() + pos);
      pos += len;
    }
    blob->close(s.get());
  } catch (...) {
    // The blob is cancelled with a non-throwing status so the original exception is the one
    // rethrown.
    CheckStatusWrapper st(Master()->getStatus());
    blob->cancel(&st);
    st.dispose();
    throw;
  }
  return id;
}

bool IsTextType(unsigned t) { return t == SQL_TEXT || t == SQL_VARYING; }

// The input message: the statement's metadata retyped to the kinds of the values given.
struct InputMessage {
  // Owned metadata, released with the message; buf holds the message laid out by meta.
  IMessageMetadata* meta = nullptr;
  std::vector<unsigned char> buf;
  ~InputMessage() { if (meta) meta->release(); }
};

// Two passes: first the statement metadata is retyped to the kinds of the values, then the buffer
// is filled at the offsets of that new metadata. With no inputs msg.meta stays null and callers
// pass the statement's own metadata and no buffer.
void BuildInput(QueryImpl& q, ITransaction* tra, InputMessage& msg) {
  Status s;
  IMessageMetadata* in = q.inMeta;
  unsigned count = in->getCount(s.get());
  if (count != q.paramOrder.size())
    throw EIBError("parameter count mismatch: statement has " + std::to_string(count) + ", text names " +
                       std::to_string(q.paramOrder.size()),
                   0, 0);
  if (count == 0) return;
  IMetadataBuilder* b = in->getBuilder(s.get());
  std::vector<std::string> encoded(count);
  try {
    for (unsigned k = 0; k < count; ++k) {
      // Position k takes the value of the name at that position, so a name used twice fills two
      // slots from one value.
      const TParam& p = q.paramValues[q.ParamIndex(q.paramOrder[k])];
      // Masking the low bit reads the base type; types are set with +1 so every slot is nullable
      // and has a null flag.
      unsigned t0 = in->getType(s.get(), k) & ~1u;
      unsigned cs0 = in->getCharSet(s.get(), k);
      auto text = [&](const std::string& bytes, unsigned cs) {
        encoded[k] = bytes;
        b->setType(s.get(), k, SQL_VARYING + 1);
        b->setSubType(s.get(), k, 0);
        b->setScale(s.get(), k, 0);
        // The slot length is the byte count of the value, at least 1 so an empty string still gets
        // a valid length.
        b->setLength(s.get(), k, static_cast<unsigned>(std::max<size_t>(1, bytes.size())));
        // A text target keeps its own character set; other targets get 0 for strings and octets
        // for Blob values.
        b->setCharSet(s.get(), k, cs);
      };
      auto plain = [&](unsigned t, unsigned len, int scale) {
        b->setType(s.get(), k, t + 1);
        b->setSubType(s.get(), k, 0);
        b->setLength(s.get(), k, len);
        b->setScale(s.get(), k, scale);
      };
      switch (p.kind) {
        case TParam::Kind::Null:
          // NULL keeps the declared type, made nullable; the flag is set in the second pass.
          b->setType(s.get(), k, t0 + 1);
          break;
        case TParam::Kind::String:
          if (t0 == SQL_BLOB) {
            // Strings for blob slots are converted to Shift-JIS here and written as a blob in the
            // second pass.
            encoded[k] = sjis::ToSjis(p.text);
            b->setType(s.get(), k, SQL_BLOB + 1);
          } else {
            text(sjis::ToSjis(p.text), IsTextType(t0) ? cs0 : 0);
          }
          break;
        case TParam::Kind::Blob:
          if (t0 == SQL_BLOB) {
            encoded[k] = p.text;
            b->setType(s.get(), k, SQL_BLOB + 1);
          } else {
            text(p.text, IsTextType(t0) ? cs0 : kCharsetOctets);
          }
          break;
        case TParam::Kind::Integer: plain(SQL_INT64, 8, 0); break;
        // Amount units go out as a scaled INT64, so units 12345 mean 1.2345; the server converts
        // to the declared type.
        case TParam::Kind::Amount: plain(SQL_INT64, 8, -4); break;
        case TParam::Kind::Double: plain(SQL_DOUBLE, 8, 0); break;
        case TParam::Kind::Date: plain(SQL_TYPE_DATE, 4, 0); break;
        case TParam::Kind::DateTime: plain(SQL_TIMESTAMP, 8, 0); break;
      }
    }
    msg.meta = b->getMetadata(s.get());
  } catch (...) {
    // The builder is released on both the error and the normal path.
    b->release();
    throw;
  }
  b->release();

  IMessageMetadata* m = msg.meta;
  // The zero-filled buffer is sized for the retyped message, not the original one.
  msg.buf.assign(m->getMessageLength(s.get()), 0);
  for (unsigned k = 0; k < count; ++k) {
    const TParam& p = q.paramValues[q.ParamIndex(q.paramOrder[k])];
    unsigned char* data = msg.buf.data() + m->getOffset(s.get(), k);
    auto* nullFlag = reinterpret_cast<short*>(msg.buf.data() + m->getNullOffset(s.get(), k));
    *nullFlag = 0;
    unsigned t = m->getType(s.get(), k) & ~1u;
    switch (p.kind) {
      case TParam::Kind::Null:
        *nullFlag = -1;
        break;
      case TParam::Kind::String:
      case TParam::Kind::Blob:
        if (t == SQL_BLOB) {
          // The blob is written through the query's attachment in the executing transaction before
          // the statement runs.
          ISC_QUAD id = WriteBlob(q.db->att, tra, encoded[k]);
          std::memcpy(data, &id, sizeof id);
        } else {
          // VARYING layout: a 2-byte length followed by the bytes; texts longer than the limit are
          // rejected before any copy.
          auto len = static_cast<unsigned short>(encoded[k].size());
          if (encoded[k].size() > 32765) throw EIBError("parameter text too long", 0, 0);
          std::memcpy(data, &len, 2);
          std::memcpy(data + 2, encoded[k].data(), encoded[k].size());
        }
        break;
      case TParam::Kind::Integer:
      case TParam::Kind::Amount:
        std::memcpy(data, &p.i, 8);
        break;
      case TParam::Kind::Double:
        std::memcpy(data, &p.d, 8);
        break;
      case TParam::Kind::Date: {
        ISC_DATE dt = static_cast<ISC_DATE>(p.i + kIscDateOffset);
        std::memcpy(data, &dt, 4);
        break;
      }
      case TParam::Kind::DateTime: {
        // floor keeps the day fraction non-negative for values before the origin. Example: 0.5
        // gives time units 432000000.
        double whole = std::floor(p.d);
        ISC_TIMESTAMP ts;
        ts.timestamp_date = static_cast<ISC_DATE>(static_cast<int64_t>(whole) + kIscDateOffset);
        int64_t units = std::llround((p.d - whole) * kTimeUnitsPerDay);
        // A fraction that rounds up to a full day stays on the last unit of the same day.
        if (units >= kTimeUnitsPerDay) units = kTimeUnitsPerDay - 1;
        ts.timestamp_time = static_cast<ISC_TIME>(units);
        std::memcpy(data, &ts, sizeof ts);
        break;
      }
    }
  }
}

}  // namespace

void TIBQuery::Prepare() {
  EnsureParsed(*this, *impl_);
  if (!Database || !Database->Connected()) throw EIBError("database not connected", 0, 0);
  // A statement already prepared on this database is reused even when the transaction has changed;
  // the transaction is only needed for preparing.
  if (impl_->stmt && impl_->db == Database->impl()) return;
  impl_->Unprepare();
  TIBTransaction* t = TransactionOf(*this);
  Status s;
  Guard([&] {
    IAttachment* att = Database->impl()->att;
    // The statement text is read in the connection character set.
    std::string text = sjis::ToSjis(impl_->positionalSql);
    impl_->stmt = att->prepare(s.get(), t->impl()->tra, 0, text.c_str(),
                               static_cast<unsigned>(Database->SQLDialect), IStatement::PREPARE_PREFETCH_METADATA);
    impl_->db = Database->impl();
    // Registering in the database's set lets that database drop this statement.
    impl_->db->queries.insert(impl_.get());
    impl_->stmtType = impl_->stmt->getType(s.get());
    impl_->inMeta = impl_->stmt->getInputMetadata(s.get());
    impl_->outMeta = impl_->stmt->getOutputMetadata(s.get());
    IMessageMetadata* out = impl_->outMeta;
    unsigned n = out->getCount(s.get());
    impl_->cols.clear();
    impl_->colIndex.clear();
    for (unsigned k = 0; k < n; ++k) {
      Column c;
      const char* alias = out->getAlias(s.get(), k);
      // The alias is preferred; an empty or missing alias falls back to the field name.
      c.name = alias && *alias ? alias : out->getField(s.get(), k);
      c.type = out->getType(s.get(), k) & ~1u;
      c.subType = static_cast<unsigned>(out->getSubType(s.get(), k));
      c.length = out->getLength(s.get(), k);
      c.scale = out->getScale(s.get(), k);
      c.charSet = out->getCharSet(s.get(), k);
      c.offset = out->getOffset(s.get(), k);
      c.nullOffset = out->getNullOffset(s.get(), k);
      // emplace keeps the first column for a repeated name, so later duplicates are reachable only
      // by position.
      impl_->colIndex.emplace(UpperAscii(c.name), static_cast<unsigned>(impl_->cols.size()));
      impl_->cols.push_back(c);
    }
    // Each fetch writes its row into this buffer at the offsets recorded in cols.
    impl_->outBuf.assign(out->getMessageLength(s.get()), 0);
  });
}

bool TIBQuery::HasParam(const std::string& name) const {
  EnsureParsed(const_cast<TIBQuery&>(*this), *impl_);
  return impl_->ParamIndex(UpperAscii(name)) >= 0;
}

TParam& TIBQuery::ParamByName(const std::string& name) {
  EnsureParsed(*this, *impl_);
  int k = impl_->ParamIndex(UpperAscii(name));
  if (k < 0) throw std::invalid_argument("parameter " + name + " not found");
  return impl_->paramValues[k];
}

// Non-select statements are handed to ExecSQL, and ExecSQL sends selects back here, so neither
// call loops.
void TIBQuery::Open() {
  Prepare();
  impl_->CloseCursor();
  impl_->hasRow = false;
  unsigned type = impl_->stmtType;
  if (type != isc_info_sql_stmt_select && type != isc_info_sql_stmt_select_for_upd) {
    ExecSQL();
    return;
  }
  TIBTransaction* t = TransactionOf(*this);
  TransactionImpl* ti = t->impl();
  Status s;
  Guard([&] {
    InputMessage in;
    BuildInput(*impl_, ti->tra, in);
    impl_->rs = impl_->stmt->openCursor(s.get(), ti->tra, in.meta ? in.meta : impl_->inMeta,
                                        in.meta ? in.buf.data() : nullptr, impl_->outMeta, 0);
  });
  // The query is bound only after openCursor succeeded; a failure leaves the previous binding.
  impl_->UseTransaction(ti);
  ti->cursors.insert(impl_.get());
  impl_->active = true;
  impl_->eof = false;
  Next();
  // Next clears active when the result is empty, so it is set again: an empty result is active
  // with Eof true.
  impl_->active = true;
}

void TIBQuery::Next() {
  if (!impl_->rs) {
    impl_->eof = true;
    impl_->hasRow = false;
    return;
  }
  Status s;
  // RESULT_OK means a row now sits in outBuf; any other result ends the rows.
  int r = Guard([&] { return impl_->rs->fetchNext(s.get(), impl_->outBuf.data()); });
  if (r == IStatus::RESULT_OK) {
    impl_->hasRow = true;
    impl_->eof = false;
  } else {
    // Release the server cursor as soon as the rows are used up; the query stays open.
    impl_->hasRow = false;
    impl_->CloseCursor();
    // CloseCursor cleared active; it is restored so the query reads as open at its end.
    impl_->active = true;
  }
}

bool TIBQuery::Eof() const { return impl_->eof; }
bool TIBQuery::Active() const { return impl_->active; }

// Unlike the end of rows in Next, this leaves the query inactive.
void TIBQuery::Close() {
  impl_->CloseCursor();
  impl_->hasRow = false;
}

void TIBQuery::ExecSQL() {
  Prepare();
  unsigned type = impl_->stmtType;
  if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
    Open();
    return;
  }
  impl_->CloseCursor();
  impl_->hasRow = false;
  TIBTransaction* t = TransactionOf(*this);
  TransactionImpl* ti = t->impl();
  Status s;
  Guard([&] {
    InputMessage in;
    BuildInput(*impl_, ti->tra, in);
    // Statements with output columns return their single row into outBuf, which is then current
    // with Eof false.
    bool outputs = !impl_->cols.empty();
    ITransaction* after = impl_->stmt->execute(s.get(), ti->tra, in.meta ? in.meta : impl_->inMeta,
                                               in.meta ? in.buf.data() : nullptr,
                                               outputs ? impl_->outMeta : nullptr,
                                               outputs ? impl_->outBuf.data() : nullptr);
    (void)after;
    impl_->hasRow = outputs;
    impl_->eof = !outputs;
    impl_->rowsAffected = static_cast<int64_t>(impl_->stmt->getAffectedRecords(s.get()));
  });
  // The transaction is recorded only after a successful execute, for later blob reads; no cursor
  // entry is added.
  impl_->UseTransaction(ti);
}

int64_t TIBQuery::RowsAffected() const { return impl_->rowsAffected; }

// The lookup is ASCII case-insensitive; the field reads from whatever row outBuf holds, and reads
// NULL while there is none.
TField TIBQuery::FieldByName(const std::string& name) const {
  auto it = impl_->colIndex.find(UpperAscii(name));
  if (it == impl_->colIndex.end()) throw std::out_of_range("field " + name + " not found");
  TField f;
  f.q_ = impl_.get();
  f.index_ = it->second;
  return f;
}

bool TIBQuery::FieldExists(const std::string& name) const {
  return impl_->colIndex.count(UpperAscii(name)) > 0;
}

// Names come in column order, duplicates included.
std::vector<std::string> TIBQuery::FieldNames() const {
  std::vector<std::string> r;
  for (const auto& c : impl_->cols) r.push_back(c.name);
  return r;
}

// ---------------------------------------------------------------------------------------
// Fields

namespace {

// A column together with the address of its value inside outBuf.
struct Raw {
  const Column* col;
  const unsigned char* data;
};

template <class T>
T Load(const unsigned char* p) {
  T v;
  // memcpy reads values that may sit unaligned in the message buffer.
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool IsIntType(unsigned t) { return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64; }

int64_t LoadInt(const Raw& r) {
  switch (r.col->type) {
    case SQL_SHORT: return Load<int16_t>(r.data);
    case SQL_LONG: return Load<int32_t>(r.data);
    // The default case covers SQL_INT64; callers check IsIntType first.
    default: return Load<int64_t>(r.data);
  }
}

double LoadFloat(const Raw& r) {
  return r.col->type == SQL_FLOAT ? Load<float>(r.data) : Load<double>(r.data);
}

std::string LoadText(const Raw& r) {
  if (r.col->type == SQL_VARYING) {
    auto len = Load<uint16_t>(r.data);
    // VARYING starts with a 2-byte length; CHAR is returned at its full declared length, padding
    // included.
    return std::string(reinterpret_cast<const char*>(r.data) + 2, len);
  }
  return std::string(reinterpret_cast<const char*>(r.data), r.col->length);
}

std::string TwoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::string DateText(TDate d) {
  int y, m, dd;
  d.Decode(y, m, dd);
  char b[16];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", y, m, dd);
  return b;
}

// Fractions of a second are dropped. Example: 454205000 units give 45420 s, so "12:37:00".
std::string TimeText(int64_t units) {
  int secs = static_cast<int>(units / 10000);
  return TwoDigits(secs / 3600) + ":" + TwoDigits(secs / 60 % 60) + ":" + TwoDigits(secs % 60);
}

}  // namespace

std::string TField::Name() const { return q_->cols[index_].name; }

bool TField::IsNull() const {
  // Without a current row every field reads as NULL; otherwise the indicator value -1 marks NULL.
  if (!q_->hasRow) return true;
  const Column& c = q_->cols[index_];
  if (c.type == SQL_NULL) return true;
  return Load<int16_t>(q_->outBuf.data() + c.nullOffset) == -1;
}

// Builds r for this field: its column and the start of its value in outBuf.
#define ZEL_RAW Raw r{&q_->cols[index_], q_->outBuf.data() + q_->cols[index_].offset}

std::string TField::AsString() const {
  if (IsNull()) return {};
  ZEL_RAW;
  unsigned t = r.col->type;
  if (IsTextType(t)) {
    std::string bytes = LoadText(r);
    // Octets text is returned as bytes; any other character set is converted from Shift-JIS.
    return r.col->charSet == kCharsetOctets ? bytes : sjis::FromSjis(bytes);
  }
  if (IsIntType(t)) return FormatScaled(LoadInt(r), r.col->scale);
  if (t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_D_FLOAT) {
    char b[64];
    std::snprintf(b, sizeof b, "%.15g", LoadFloat(r));
    return b;
  }
  if (t == SQL_TYPE_DATE) return DateText(AsDate());
  if (t == SQL_TIMESTAMP) {
    auto ts = Load<ISC_TIMESTAMP>(r.data);
    return DateText(TDate{static_cast<int32_t>(ts.timestamp_date - kIscDateOffset)}) + " " +
           TimeText(ts.timestamp_time);
  }
  if (t == SQL_TYPE_TIME) return TimeText(Load<ISC_TIME>(r.data));
  if (t == SQL_BOOLEAN) return r.data[0] ? "True" : "False";
  // Blob subtype 1 is read as text, others as raw bytes; unlisted types give an empty string.
  if (t == SQL_BLOB) return r.col->subType == 1 ? AsBlobText() : AsBlob();
  return {};
}

int64_t TField::AsInteger() const {
  if (IsNull()) return 0;
  ZEL_RAW;
  unsigned t = r.col->type;
  if (IsIntType(t)) {
    int64_t v = LoadInt(r);
    if (r.col->scale >= 0) return v * Pow10(r.col->scale);
    // Scaled integers truncate toward zero: 12345 at scale -2 gives 123, -12399 gives -123.
    return v / Pow10(-r.col->scale);
  }
  if (t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_D_FLOAT) return std::llround(LoadFloat(r));
  if (t == SQL_TYPE_DATE || t == SQL_TIMESTAMP) return AsDate().days;
  if (t == SQL_BOOLEAN) return r.data[0] ? 1 : 0;
  std::string s = TrimBlanks(AsString());
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // Text must parse whole as a base-10 integer; anything else gives 0.
  return (end && *end == '\0' && !s.empty()) ? v : 0;
}

double TField::AsDouble() const {
  if (IsNull()) return 0;
  ZEL_RAW;
  unsigned t = r.col->type;
  // Example: 12345 at scale -2 gives 12345 / 100 = 123.45; a positive scale multiplies instead.
  if (IsIntType(t)) return static_cast<double>(LoadInt(r)) / std::pow(10.0, -r.col->scale);
  if (t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_D_FLOAT) return LoadFloat(r);
  if (t == SQL_TYPE_DATE || t == SQL_TIMESTAMP) return AsDateTime().value;
  return std::strtod(TrimBlanks(AsString()).c_str(), nullptr);
}

Amount TField::AsAmount() const {
  if (IsNull()) return {};
  ZEL_RAW;
  unsigned t = r.col->type;
  // Rescaled to four decimals with rounding: 123456 at scale -5 (1.23456) gives units 12346.
  if (IsIntType(t)) return Amount::FromUnits(Rescale(LoadInt(r), r.col->scale, 4));
  if (t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_D_FLOAT) return AmountFromLongDouble(LoadFloat(r));
  int64_t units = 0;
  // Unparsable text gives an empty Amount instead of throwing.
  return ParseAmount(AsString(), units) ? Amount::FromUnits(units) : Amount{};
}

TDate TField::AsDate() const {
  if (IsNull()) return {};
  ZEL_RAW;
  unsigned t = r.col->type;
  if (t == SQL_TYPE_DATE) return TDate{static_cast<int32_t>(Load<ISC_DATE>(r.data) - kIscDateOffset)};
  if (t == SQL_TIMESTAMP)
    return TDate{static_cast<int32_t>(Load<ISC_TIMESTAMP>(r.data).timestamp_date - kIscDateOffset)};
  if (IsTextType(t)) {
    TDate d;
    // Text must hold y, m, d with one separator; otherwise the result is an empty date.
    return ParseDate(AsString(), d) ? d : TDate{};
  }
  // Integers are taken as a day count, through AsInteger so scaled values are truncated first.
  if (IsIntType(t)) return TDate{static_cast<int32_t>(AsInteger())};
  if (t == SQL_DOUBLE || t == SQL_FLOAT) return TDate{static_cast<int32_t>(std::floor(LoadFloat(r)))};
  return {};
}

TDateTime TField::AsDateTime() const {
  if (IsNull()) return {};
  ZEL_RAW;
  unsigned t = r.col->type;
  if (t == SQL_TIMESTAMP) {
    auto ts = Load<ISC_TIMESTAMP>(r.data);
    return TDateTime{static_cast<double>(static_cast<int64_t>(ts.timestamp_date) - kIscDateOffset) +
                     static_cast<double>(ts.timestamp_time) / kTimeUnitsPerDay};
  }
  // A time of day alone lands on day 0, for example 432000000 gives 0.5.
  if (t == SQL_TYPE_TIME) return TDateTime{static_cast<double>(Load<ISC_TIME>(r.data)) / kTimeUnitsPerDay};
  if (t == SQL_DOUBLE || t == SQL_FLOAT) return TDateTime{LoadFloat(r)};
  // Remaining types keep only the day part from AsDate.
  return TDateTime{static_cast<double>(AsDate().days)};
}

std::string TField::AsBlob() const {
  if (IsNull()) return {};
  ZEL_RAW;
  // Non-blob text is returned as stored bytes without conversion; other types go through AsString.
  if (r.col->type != SQL_BLOB) return IsTextType(r.col->type) ? LoadText(r) : AsString();
  // Reading needs the attachment and the transaction the query last ran in, both still present.
  if (!q_->db || !q_->db->att || !q_->tra || !q_->tra->tra)
    throw EIBError("blob read outside its transaction", 0, 0);
  ISC_QUAD id = Load<ISC_QUAD>(r.data);
  Status s;
  return Guard([&] {
    IBlob* blob = q_->db->att->openBlob(s.get(), q_->tra->tra, &id, 0, nullptr);
    std::string out;
    char buf[32768];
    try {
      for (;;) {
        unsigned got = 0;
        int rc = blob->getSegment(s.get(), sizeof buf, buf, &got);
        // Partial segments are appended and the loop continues; only RESULT_NO_DATA ends the blob.
        if (rc == IStatus::RESULT_NO_DATA) break;
        out.append(buf, got);
      }
      blob->close(s.get());
    } catch (...) {
      // The blob interface is released on failure before the error leaves through Guard as
      // EIBError.
      blob->release();
      throw;
    }
    return out;
  });
}

std::string TField::AsBlobText() const {
  if (IsNull()) return {};
  const Column& c = q_->cols[index_];
  // Text columns are already converted by AsString; blob bytes are converted from Shift-JIS
  // whatever their subtype.
  if (IsTextType(c.type)) return AsString();
  return sjis::FromSjis(AsBlob());
}

#undef ZEL_RAW

}  // namespace zel::fb
