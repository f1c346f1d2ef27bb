// Master interface, errors, parameter blocks, database and transaction objects.
#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "database/fb/fb_internal.h"
#include "database/sjis.h"
#include "platform/ascii_text.h"

namespace zel::fb {

using namespace Firebird;

// The master interface and the dispatcher are fetched once on first use and kept for the process;
// Util is asked of the master at each call.
IMaster* Master() {
  static IMaster* m = fb_get_master_interface();
  return m;
}
IUtil* Util() { return Master()->getUtilInterface(); }
IProvider* Provider() {
  static IProvider* p = Master()->getDispatcher();
  return p;
}

EIBError::EIBError(std::string message, int sqlCode, int64_t ibErrorCode)
    : std::runtime_error(message), message_(std::move(message)), sqlCode_(sqlCode), ibErrorCode_(ibErrorCode) {}

namespace {

// A structural check: each lead byte's high bits give a length of 1 to 4 bytes, every following
// byte must be 10xxxxxx, and a sequence cut off at the end fails.
bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    // Example: 0xE3 >> 4 is 14, so three bytes; 0x82 is at least 0x80 but matches no lead pattern,
    // so n is 0 and the text is taken as CP932.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

EIBError MakeError(IStatus* status) {
  char buf[4096] = {};
  // Passing one byte less than the zero-filled buffer keeps a terminating NUL even when the text
  // fills it.
  Util()->formatStatus(buf, sizeof buf - 1, status);
  std::string text(buf);
  // Texts quoting stored data arrive in the connection character set.
  if (!ValidUtf8(text)) text = sjis::FromSjis(text);
  const intptr_t* v = status->getErrors();
  int sqlCode = static_cast<int>(isc_sqlcode(v));
  std::vector<int64_t> codes;
  // Walks the status vector's tag and value pairs. Gds and warning tags carry one value and
  // cstring carries a length and a pointer. Any other tag is taken as one value. Only gds codes
  // are collected, in order.
  for (const intptr_t* p = v; p && *p != isc_arg_end;) {
    intptr_t tag = *p++;
    if (tag == isc_arg_gds || tag == isc_arg_warning) {
      if (tag == isc_arg_gds) codes.push_back(*p);
      ++p;
    } else if (tag == isc_arg_cstring) {
      p += 2;
    } else {
      ++p;
    }
  }
  // The first gds code becomes IBErrorCode; 0 when the vector holds none.
  EIBError e(text, sqlCode, codes.empty() ? 0 : codes.front());
  e.codes = std::move(codes);
  return e;
}

void ThrowFrom(const FbException& e) { throw MakeError(e.getStatus()); }

std::string HostOf(const std::string& name) {
  // "host:path" / "host/port:path"; a single letter before ':' would be a drive, and a
  // path that starts with '/' is local.
  if (name.empty() || name[0] == '/') return {};
  auto colon = name.find(':');
  // "C:\db" has its colon at 1 and stays local; "srv/3050:/data/a.fdb" gives the host "srv/3050".
  if (colon == std::string::npos || colon < 2) return {};
  return name.substr(0, colon);
}

namespace {

std::pair<std::string, std::string> SplitParam(const std::string& line) {
  auto eq = line.find('=');
  if (eq == std::string::npos) return {UpperAscii(line), {}};
  std::string key = line.substr(0, eq);
  // The key loses trailing blanks and is compared upper-case, so "User_Name = x" matches; the
  // value is kept verbatim, leading spaces included.
  key.erase(key.find_last_not_of(" \t") + 1);
  return {UpperAscii(key), line.substr(eq + 1)};
}

}  // namespace

IXpbBuilder* BuildDpb(const std::vector<std::string>& params, int dialect, bool create) {
  Status s;
  return Guard([&] {
    IXpbBuilder* b = Util()->getXpbBuilder(s.get(), IXpbBuilder::DPB, nullptr, 0);
    for (const auto& line : params) {
      auto [k, v] = SplitParam(line);
      // Unknown keys are skipped; FORCE_WRITE is on for any value but "0".
      if (k == "USER_NAME") b->insertString(s.get(), isc_dpb_user_name, v.c_str());
      else if (k == "PASSWORD") b->insertString(s.get(), isc_dpb_password, v.c_str());
      else if (k == "LC_CTYPE") b->insertString(s.get(), isc_dpb_lc_ctype, v.c_str());
      else if (k == "SQL_ROLE_NAME") b->insertString(s.get(), isc_dpb_sql_role_name, v.c_str());
      else if (k == "FORCE_WRITE") b->insertInt(s.get(), isc_dpb_force_write, v == "0" ? 0 : 1);
    }
    // The dialect is always added; page size and default character set only when creating.
    b->insertInt(s.get(), isc_dpb_sql_dialect, dialect);
    if (create) {
      b->insertInt(s.get(), isc_dpb_page_size, 8192);
      b->insertString(s.get(), isc_dpb_set_db_charset, "SJIS_0208");
    }
    return b;
  });
}

IXpbBuilder* BuildSpbAttach(const std::vector<std::string>& params) {
  Status s;
  return Guard([&] {
    IXpbBuilder* b = Util()->getXpbBuilder(s.get(), IXpbBuilder::SPB_ATTACH, nullptr, 0);
    for (const auto& line : params) {
      auto [k, v] = SplitParam(line);
      if (k == "USER_NAME") b->insertString(s.get(), isc_spb_user_name, v.c_str());
      else if (k == "PASSWORD") b->insertString(s.get(), isc_spb_password, v.c_str());
    }
    return b;
  });
}

// ---------------------------------------------------------------------------------------
// Database

void DatabaseImpl::DropStatements() {
  // The set is walked through a copy, so the loop is unaffected if Unprepare changes queries.
  auto qs = queries;
  for (QueryImpl* q : qs) q->Unprepare();
  queries.clear();
}

TIBDatabase::TIBDatabase() : impl_(std::make_unique<DatabaseImpl>()) {}

TIBDatabase::~TIBDatabase() {
  // Transactions still pointing at this record lose the pointer, so their destructor does not
  // reach the freed implementation.
  ForceClose();
  for (TIBTransaction* t : impl_->transactions)
    if (t->impl()->db == impl_.get()) t->impl()->db = nullptr;
}

bool TIBDatabase::Connected() const { return impl_->att != nullptr; }

void TIBDatabase::Open() {
  // Opening a connected database does nothing.
  if (impl_->att) return;
  IXpbBuilder* dpb = BuildDpb(Params, SQLDialect, false);
  Status s;
  try {
    impl_->att = Provider()->attachDatabase(s.get(), DatabaseName.c_str(), dpb->getBufferLength(s.get()),
                                            dpb->getBuffer(s.get()));
  } catch (const FbException& e) {
    // The DPB is disposed on both paths; ThrowFrom turns the Firebird exception into EIBError.
    dpb->dispose();
    ThrowFrom(e);
  }
  dpb->dispose();
  // A default transaction without a database is bound to this one.
  if (DefaultTransaction && !DefaultTransaction->DefaultDatabase) DefaultTransaction->DefaultDatabase = this;
}

void TIBDatabase::CreateDatabase() {
  if (impl_->att) throw EIBError("database already connected", 0, 0);
  IXpbBuilder* dpb = BuildDpb(Params, SQLDialect, true);
  Status s;
  try {
    impl_->att = Provider()->createDatabase(s.get(), DatabaseName.c_str(), dpb->getBufferLength(s.get()),
                                            dpb->getBuffer(s.get()));
  } catch (const FbException& e) {
    dpb->dispose();
    ThrowFrom(e);
  }
  dpb->dispose();
}

namespace {
// Only active transactions recorded against db are touched. Quiet mode ignores rollback errors and
// releases the interface; otherwise the first rollback error propagates to the caller.
void EndTransactionsOf(DatabaseImpl* db, bool quiet) {
  for (TIBTransaction* t : db->transactions) {
    if (t->impl()->db != db || !t->InTransaction()) continue;
    if (quiet) {
      try { t->Rollback(); } catch (...) {}
      // A dead attachment cannot roll back; drop the interface.
      if (t->impl()->tra) {
        t->impl()->tra->release();
        t->impl()->Ended();
      }
    } else {
      t->Rollback();
    }
  }
}
}  // namespace

void TIBDatabase::Close() {
  if (!impl_->att) return;
  try {
    // Transactions end first, statements are dropped next, then detach; an error in any step
    // reaches the catch below.
    EndTransactionsOf(impl_.get(), false);
    impl_->DropStatements();
    Status s;
    Guard([&] { impl_->att->detach(s.get()); });
    impl_->att = nullptr;
  } catch (const EIBError&) {
    // A failed detach leaves the attachment dead; free it so the object can connect again.
    ForceClose();
    throw;
  }
}

void TIBDatabase::ForceClose() {
  if (!impl_->att) return;
  EndTransactionsOf(impl_.get(), true);
  impl_->DropStatements();
  IAttachment* att = impl_->att;
  // Cleared before detaching, so Connected reads false even if every detach fails.
  impl_->att = nullptr;
  // Two detach attempts, each with a fresh status; if both fail, release drops the interface
  // without detaching.
  for (int i = 0; i < 2; ++i) {
    CheckStatusWrapper st(Master()->getStatus());
    att->detach(&st);
    bool ok = !(st.getState() & IStatus::STATE_ERRORS);
    st.dispose();
    if (ok) return;  // detach released the interface
  }
  att->release();
}

void TIBDatabase::DropDatabase() {
  // Transactions and statements are ended first because the attachment disappears with the dropped
  // database.
  if (!impl_->att) throw EIBError("database not connected", 0, 0);
  EndTransactionsOf(impl_.get(), false);
  impl_->DropStatements();
  Status s;
  Guard([&] { impl_->att->dropDatabase(s.get()); });
  impl_->att = nullptr;
}

// The ping uses a status wrapper that does not throw; any error state reads as a lost connection.
bool TIBDatabase::TestConnected() {
  if (!impl_->att) return false;
  CheckStatusWrapper st(Master()->getStatus());
  impl_->att->ping(&st);
  bool ok = !(st.getState() & IStatus::STATE_ERRORS);
  st.dispose();
  return ok;
}

// ---------------------------------------------------------------------------------------
// Transaction

void TransactionImpl::CloseCursors() {
  // Walked through a copy, so the loop is unaffected if CloseCursor changes cursors.
  auto cs = cursors;
  for (QueryImpl* q : cs) q->CloseCursor();
  cursors.clear();
}

// Forgets the interface and the cursor list without closing anything, for a transaction that is
// already over.
void TransactionImpl::Ended() {
  tra = nullptr;
  cursors.clear();
}

TIBTransaction::TIBTransaction(TIBDatabase* db) : DefaultDatabase(db), impl_(std::make_unique<TransactionImpl>()) {}

TIBTransaction::~TIBTransaction() {
  // Rollback errors are swallowed; if tra is still set afterwards, it is released directly.
  if (impl_->tra) {
    try { Rollback(); } catch (...) {}
    if (impl_->tra) impl_->tra->release();
  }
  // Only the attachment record it registered with; DefaultDatabase may be gone already.
  if (impl_->db) impl_->db->transactions.erase(this);
  // Queries using this transaction or holding cursors in it lose their pointer to it.
  auto users = impl_->users;
  for (QueryImpl* q : users) q->tra = nullptr;
  auto cs = impl_->cursors;
  for (QueryImpl* q : cs) q->tra = nullptr;
}

bool TIBTransaction::InTransaction() const { return impl_->tra != nullptr; }

void TIBTransaction::StartTransaction() {
  if (impl_->tra) throw EIBError("transaction is active", 0, 0);
  if (!DefaultDatabase || !DefaultDatabase->Connected()) throw EIBError("database not connected", 0, 0);
  Status s;
  Guard([&] {
    IXpbBuilder* tpb = Util()->getXpbBuilder(s.get(), IXpbBuilder::TPB, nullptr, 0);
    bool any = false;
    // Each word is upper-cased with every space removed, so " Read_Committed " matches
    // READ_COMMITTED; unknown words are skipped.
    for (std::string p : Params) {
      p = UpperAscii(p);
      p.erase(std::remove_if(p.begin(), p.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
              p.end());
      int tag = p == "READ_COMMITTED" ? isc_tpb_read_committed
                : p == "REC_VERSION"  ? isc_tpb_rec_version
                : p == "NO_REC_VERSION" ? isc_tpb_no_rec_version
                : p == "NOWAIT"       ? isc_tpb_nowait
                : p == "WAIT"         ? isc_tpb_wait
                : p == "CONCURRENCY"  ? isc_tpb_concurrency
                : p == "CONSISTENCY"  ? isc_tpb_consistency
                : p == "READ"         ? isc_tpb_read
                : p == "WRITE"        ? isc_tpb_write
                                      : -1;
      if (tag >= 0) {
        tpb->insertTag(s.get(), tag);
        any = true;
      }
    }
    // With no known word, no TPB is passed and the engine applies its default transaction kind.
    try {
      impl_->tra = DefaultDatabase->impl()->att->startTransaction(s.get(), any ? tpb->getBufferLength(s.get()) : 0,
                                                                  any ? tpb->getBuffer(s.get()) : nullptr);
    } catch (...) {
      tpb->dispose();
      throw;
    }
    tpb->dispose();
  });
  // The registration moves to the current database when the transaction last started on another
  // one.
  if (impl_->db && impl_->db != DefaultDatabase->impl()) impl_->db->transactions.erase(this);
  impl_->db = DefaultDatabase->impl();
  impl_->db->transactions.insert(this);
}

void TIBTransaction::Commit() {
  if (!impl_->tra) throw EIBError("transaction is not active", 0, 0);
  // Cursors close before the commit; Ended runs only after a successful commit, so a failed commit
  // leaves the transaction active.
  impl_->CloseCursors();
  Status s;
  Guard([&] { impl_->tra->commit(s.get()); });
  impl_->Ended();
}

// Unlike Commit, the interface and open cursors are kept, so reads can go on in the same
// transaction.
void TIBTransaction::CommitRetaining() {
  if (!impl_->tra) throw EIBError("transaction is not active", 0, 0);
  Status s;
  Guard([&] { impl_->tra->commitRetaining(s.get()); });
}

void TIBTransaction::Rollback() {
  // Rolling back an inactive transaction does nothing, whereas Commit raises.
  if (!impl_->tra) return;
  impl_->CloseCursors();
  Status s;
  Guard([&] { impl_->tra->rollback(s.get()); });
  impl_->Ended();
}

void Shutdown() { fb_shutdown(0, fb_shutrsn_app_stopped); }

}  // namespace zel::fb
