#pragma once
// Shared internals of the Firebird layer: the master interface, status conversion and the
// implementation records behind TIBDatabase, TIBTransaction and TIBQuery.
#include <firebird/Interface.h>

#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "database/fb/fb.h"

namespace zel::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
Firebird::IProvider* Provider();

// The error carried by a failed call, converted to EIBError.
EIBError MakeError(Firebird::IStatus* status);
[[noreturn]] void ThrowFrom(const Firebird::FbException& e);

// Runs f; a Firebird exception leaves as EIBError.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Firebird::FbException& e) {
    ThrowFrom(e);
  }
}

// A status wrapper that throws FbException on errors.
struct Status {
  Firebird::ThrowStatusWrapper st{Master()->getStatus()};
  ~Status() { st.dispose(); }
  Firebird::ThrowStatusWrapper* operator->() { return &st; }
  Firebird::ThrowStatusWrapper* get() { return &st; }
};

// XPB from parameter lines "name=value" / "name".
Firebird::IXpbBuilder* BuildDpb(const std::vector<std::string>& params, int dialect, bool create);
Firebird::IXpbBuilder* BuildSpbAttach(const std::vector<std::string>& params);

// "host:path" or "host/port:path" -> host part ("" for a local name).
std::string HostOf(const std::string& databaseName);

struct DatabaseImpl {
  Firebird::IAttachment* att = nullptr;
  std::set<TIBTransaction*> transactions;  // bound to this database
  std::set<QueryImpl*> queries;            // holding a statement of this attachment
  void DropStatements();
};

struct TransactionImpl {
  Firebird::ITransaction* tra = nullptr;
  DatabaseImpl* db = nullptr;              // the attachment it runs on
  std::set<QueryImpl*> cursors;            // queries with an open cursor in it
  std::set<QueryImpl*> users;              // queries that last ran in it (blob reads)
  void CloseCursors();
  void Ended();                            // after commit/rollback: interface gone
};

struct Column {
  std::string name;
  unsigned type = 0, subType = 0, length = 0, charSet = 0, offset = 0, nullOffset = 0;
  int scale = 0;
};

struct QueryImpl {
  TIBQuery* owner = nullptr;
  std::string parsedSql;                   // joined SQL the parameters were parsed from
  std::string positionalSql;               // with '?' in place of the names
  std::vector<std::string> paramOrder;     // position -> upper-case name
  std::vector<std::string> paramNames;     // distinct names, in order of appearance
  std::vector<TParam> paramValues;         // parallel to paramNames
  bool parsed = false;

  DatabaseImpl* db = nullptr;              // database of the prepared statement
  Firebird::IStatement* stmt = nullptr;
  Firebird::IMessageMetadata* inMeta = nullptr;
  Firebird::IMessageMetadata* outMeta = nullptr;
  unsigned stmtType = 0;

  TransactionImpl* tra = nullptr;          // transaction of the open cursor / last execute
  Firebird::IResultSet* rs = nullptr;
  std::vector<unsigned char> outBuf;
  std::vector<Column> cols;
  std::unordered_map<std::string, unsigned> colIndex;  // upper-case name -> first column of that name
  bool hasRow = false;
  bool eof = true;
  bool active = false;
  int64_t rowsAffected = 0;

  void UseTransaction(TransactionImpl* t);
  void CloseCursor();                      // errors swallowed
  void Unprepare();
  void Parse(const std::string& sql);
  int ParamIndex(const std::string& upperName) const;
};

}  // namespace zel::fb
