#pragma once
// A thin RAII layer over Firebird's object-oriented API that gives the rest of the
// program what it needs of a database component set, and nothing more. Names follow the
// components the framework was designed around (database, transaction, query, statement).
//
// Text crosses this layer as UTF-8: the connection character set is SJIS_0208, and the
// bytes are converted with the program's own CP932 codec (sjis.h), never by Firebird.
// A local name (no "host:") opens the file with the embedded engine; "host:path" and
// "host/port:path" go through a server.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/amount.h"
#include "database/tdate.h"

namespace zel::fb {

// The one database error type: message text as the client library formats it (UTF-8),
// SQL code (isc_sqlcode) and the Firebird error code (first gds code of the status vector).
class EIBError : public std::runtime_error {
 public:
  EIBError(std::string message, int sqlCode, int64_t ibErrorCode);
  const std::string& Message() const { return message_; }
  int SQLCode() const { return sqlCode_; }
  int64_t IBErrorCode() const { return ibErrorCode_; }
  // Every gds code of the status vector, in order (for tests and diagnostics).
  std::vector<int64_t> codes;

 private:
  std::string message_;
  int sqlCode_;
  int64_t ibErrorCode_;
};

class TIBTransaction;
struct DatabaseImpl;
struct TransactionImpl;
struct QueryImpl;

class TIBDatabase {
 public:
  TIBDatabase();
  ~TIBDatabase();  // disconnects (errors swallowed)
  TIBDatabase(const TIBDatabase&) = delete;
  TIBDatabase& operator=(const TIBDatabase&) = delete;

  std::string DatabaseName;          // "path", "host:path" or "host/port:path"
  std::vector<std::string> Params;   // "user_name=…", "password=…", "lc_ctype=…"
  int SQLDialect = 3;
  TIBTransaction* DefaultTransaction = nullptr;

  void Open();                        // connect; EIBError on failure
  void Close();                       // disconnect; rolls back active transactions first
  void ForceClose();                  // drop the attachment without raising
  void CreateDatabase();              // create DatabaseName (page size 8192, SJIS_0208 default charset)
  void DropDatabase();                // drop the connected database
  bool Connected() const;
  bool TestConnected();               // a cheap round trip; false when the connection is gone

  // Services of the engine or server of this attachment's kind (the database name's host part
  // selects the server; a local name uses the embedded engine).
  // Names of the databases the engine or server has attached (needs SYSDBA on a server).
  static std::vector<std::string> AttachedDatabases(const std::string& host,
                                                    const std::vector<std::string>& params);
  // Full validation of a database file; returns the service's output lines (empty = sound).
  static std::vector<std::string> ValidateDatabase(const std::string& host, const std::string& path,
                                                   const std::vector<std::string>& params);

  DatabaseImpl* impl() const { return impl_.get(); }

 private:
  friend class TIBTransaction;
  friend struct QueryImpl;
  std::unique_ptr<DatabaseImpl> impl_;
};

class TIBTransaction {
 public:
  explicit TIBTransaction(TIBDatabase* db = nullptr);
  ~TIBTransaction();  // rolls back when active
  TIBTransaction(const TIBTransaction&) = delete;
  TIBTransaction& operator=(const TIBTransaction&) = delete;

  TIBDatabase* DefaultDatabase = nullptr;
  std::vector<std::string> Params;    // "read_committed", "rec_version", "nowait", "concurrency", "wait"

  void StartTransaction();
  void Commit();
  void CommitRetaining();
  void Rollback();
  bool InTransaction() const;

  TransactionImpl* impl() const { return impl_.get(); }

 private:
  friend class TIBDatabase;
  std::unique_ptr<TransactionImpl> impl_;
};

// A parameter value of a query. Set it by type; Clear() makes it NULL.
class TParam {
 public:
  void Clear();
  void SetString(const std::string& utf8);
  void SetInteger(int64_t v);
  void SetDouble(double v);
  void SetAmount(Amount v);
  void SetDate(TDate d);               // the empty date is written as NULL
  void SetDateTime(TDateTime dt);      // 0 is written as NULL
  void SetBlob(const std::string& bytes);  // raw bytes (text blobs: pass CP932 bytes or use SetString)

  enum class Kind { Null, String, Integer, Double, Amount, Date, DateTime, Blob };
  Kind kind = Kind::Null;
  std::string text;  // String (UTF-8) / Blob (bytes)
  int64_t i = 0;
  double d = 0;
};

// A field of the current row. Reads are lenient, as the framework's components are:
// a NULL reads as "", 0, empty date; numbers read as text and text as numbers.
class TField {
 public:
  std::string Name() const;
  bool IsNull() const;
  std::string AsString() const;        // UTF-8, CHAR padding kept as stored
  int64_t AsInteger() const;
  double AsDouble() const;
  Amount AsAmount() const;             // scaled exactly from NUMERIC/DECIMAL
  TDate AsDate() const;                // DATE or TIMESTAMP (time dropped); NULL = 0
  TDateTime AsDateTime() const;
  std::string AsBlob() const;          // raw bytes of a blob (or of a text field)
  std::string AsBlobText() const;      // a text blob converted from CP932 to UTF-8

 private:
  friend struct QueryImpl;
  friend class TIBQuery;
  const QueryImpl* q_ = nullptr;
  unsigned index_ = 0;
};

// A statement: SQL as a list of lines, named parameters ":NAME" translated to positional
// ones at prepare, a forward-only cursor fetched row by row (never the whole result at once).
class TIBQuery {
 public:
  TIBQuery(TIBDatabase* db = nullptr, TIBTransaction* tr = nullptr);
  ~TIBQuery();
  TIBQuery(const TIBQuery&) = delete;
  TIBQuery& operator=(const TIBQuery&) = delete;

  TIBDatabase* Database = nullptr;
  TIBTransaction* Transaction = nullptr;
  std::vector<std::string> SQL;       // lines, joined with "\n"; changing it unprepares
  // Named parameters are looked for in the text (off for DDL whose body uses ':' itself).
  bool ParamCheck = true;

  void Prepare();
  TParam& ParamByName(const std::string& name);   // case-insensitive; EIBError-free logic error if unknown
  bool HasParam(const std::string& name) const;

  void Open();                         // SELECT / selectable procedure; positions on the first row
  void Next();
  bool Eof() const;
  void Close();                        // closes the cursor; keeps SQL and parameters
  bool Active() const;
  void ExecSQL();                      // statement without a cursor (or an EXECUTE PROCEDURE: outputs readable by FieldByName)
  int64_t RowsAffected() const;

  TField FieldByName(const std::string& name) const;  // std::out_of_range naming the field if missing
  bool FieldExists(const std::string& name) const;     // "field exists" in the current result
  std::vector<std::string> FieldNames() const;

  QueryImpl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<QueryImpl> impl_;
};

// The framework's statement object has the same shape as the query here.
using TIBSQL = TIBQuery;

// Backup and restore through the services of the engine (host "") or a server; the service's
// output lines are returned, errors raise EIBError.
std::vector<std::string> BackupDatabase(const std::string& host, const std::string& databasePath,
                                        const std::string& backupFile, const std::vector<std::string>& params);
std::vector<std::string> RestoreDatabase(const std::string& host, const std::string& backupFile,
                                         const std::string& databasePath, const std::vector<std::string>& params,
                                         bool replace);

// Releases the client library before the process ends (after every object is gone).
void Shutdown();

}  // namespace zel::fb
