/*
 * Turns the schema scripts held in kSchemaScripts into a new Firebird database. SchemaScripts
 * picks the scripts under one folder, SplitSqlScript cuts each script into statements, and
 * CreateDatabaseFromSchema runs them one by one, each in its own committed transaction. The first
 * Firebird error drops the half-built database and is rethrown with the script path in front.
 */
#include "database/schema_builder.h"

#include <cctype>
#include <cstddef>

#include "database/fb/fb.h"
#include "platform/ascii_text.h"

namespace zel::schema {
struct TSchemaScript {
  const char* path;
  const char* text;
};
extern const TSchemaScript kSchemaScripts[];
extern const std::size_t kSchemaScriptCount;
}  // namespace zel::schema

namespace zel {

namespace {

// The path prefix that selects a kind's scripts. The empty fallback would match every path.
const char* FolderOf(SchemaKind kind) {
  switch (kind) {
    case SchemaKind::System: return "system/";
    case SchemaKind::User: return "user/";
    case SchemaKind::FileMan: return "fileman/";
  }
  return "";
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The statement without comments, trimmed (to recognise SET TERM and empty statements).
std::string StripComments(const std::string& s) {
  // Quoted text is copied whole. A line comment is dropped up to its newline. A block comment
  // becomes one space, so the words on either side stay apart.
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\'' || s[i] == '"') {
      char q = s[i];
      size_t j = s.find(q, i + 1);
      j = j == std::string::npos ? s.size() : j + 1;
      out.append(s, i, j - i);
      i = j;
    } else if (s.compare(i, 2, "--") == 0) {
      size_t j = s.find('\n', i);
      i = j == std::string::npos ? s.size() : j;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t j = s.find("*/", i + 2);
      i = j == std::string::npos ? s.size() : j + 2;
      out += ' ';
    } else {
      out += s[i++];
    }
  }
  auto b = out.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return out.substr(b, out.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

// Quotes (with doubled quotes inside), line comments and block comments are copied whole into the
// current statement, so a terminator inside them never ends it. StripComments removes the comments
// when the statement finishes.
std::vector<std::string> SplitSqlScript(const std::string& script) {
  std::vector<std::string> out;
  std::string term = ";";
  std::string cur;
  size_t i = 0, n = script.size();
  auto finish = [&] {
    std::string bare = StripComments(cur);
    cur.clear();
    if (bare.empty()) return;
    std::string up = UpperAscii(bare);
    // SET TERM, in any letter case, changes the terminator and is not returned. With ; active, SET
    // TERM ^ ; makes ^ the terminator, and a later SET TERM ; ^ restores ;. A SET TERM with no
    // word after it keeps the old terminator.
    if (up.rfind("SET TERM", 0) == 0 && (up.size() == 8 || std::isspace(static_cast<unsigned char>(up[8])))) {
      std::string rest = bare.substr(8);
      auto b = rest.find_first_not_of(" \t\r\n");
      if (b != std::string::npos) {
        auto e = rest.find_first_of(" \t\r\n", b);
        term = rest.substr(b, e == std::string::npos ? std::string::npos : e - b);
      }
      return;
    }
    out.push_back(bare);
  };
  while (i < n) {
    char c = script[i];
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      while (j < n) {
        if (script[j] == c) {
          if (j + 1 < n && script[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      j = j < n ? j + 1 : n;
      cur.append(script, i, j - i);
      i = j;
    } else if (script.compare(i, 2, "--") == 0) {
      size_t j = script.find('\n', i);
      j = j == std::string::npos ? n : j;
      cur.append(script, i, j - i);
      i = j;
    } else if (script.compare(i, 2, "/*") == 0) {
      size_t j = script.find("*/", i + 2);
      j = j == std::string::npos ? n : j + 2;
      cur.append(script, i, j - i);
      i = j;
    } else if (script.compare(i, term.size(), term) == 0) {
      finish();
      i += term.size();
    } else {
      cur += c;
      ++i;
    }
  }
  // Text after the last terminator still becomes a statement.
  finish();
  return out;
}

std::vector<std::pair<std::string, std::string>> SchemaScripts(SchemaKind kind, bool oldSchema) {
  std::vector<std::pair<std::string, std::string>> r;
  std::string folder = FolderOf(kind);
  for (std::size_t k = 0; k < schema::kSchemaScriptCount; ++k) {
    std::string path = schema::kSchemaScripts[k].path;
    if (path.rfind(folder, 0) != 0) continue;
    if (oldSchema && EndsWith(path, ".optional.sql")) continue;
    r.emplace_back(path, schema::kSchemaScripts[k].text);
  }
  return r;  // the generated table is sorted by path
}

void CreateDatabaseFromSchema(const std::string& path, SchemaKind kind, bool oldSchema, const std::string& user,
                              const std::string& password) {
  fb::TIBDatabase db;
  fb::TIBTransaction tr(&db);
  tr.Params = {"read_committed", "rec_version", "nowait"};
  db.DefaultTransaction = &tr;
  db.DatabaseName = path;
  db.Params = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
  // Synchronous writes are switched off while the scripts run (one commit per statement)
  // and on again once the database is complete.
  db.Params.push_back("force_write=0");
  db.CreateDatabase();
  fb::TIBQuery q(&db, &tr);
  q.ParamCheck = false;
  for (const auto& [name, text] : SchemaScripts(kind, oldSchema)) {
    for (const auto& stmt : SplitSqlScript(text)) {
      try {
        q.SQL = {stmt};
        tr.StartTransaction();
        q.ExecSQL();
        q.Close();
        // Each statement is committed at once: later statements use the objects it made.
        tr.Commit();
      } catch (const fb::EIBError& e) {
        // Rolls back only a transaction that is still open, then drops the database. A failure of
        // the drop is swallowed, so the caller sees the statement's own error.
        if (tr.InTransaction()) tr.Rollback();
        // A half-built database must not pass for a complete one later.
        try {
          q.SQL.clear();
          db.DropDatabase();
        } catch (...) {
        }
        // The rethrown error keeps the SQL code and the Firebird error code and puts the script
        // path in front of the message.
        throw fb::EIBError(name + ": " + e.Message(), e.SQLCode(), e.IBErrorCode());
      }
    }
  }
  q.SQL.clear();
  db.Close();
  // Params.back() is the force_write=0 entry appended before CreateDatabase. Opening the database
  // once with it set to 1 turns synchronous writes back on.
  db.Params.back() = "force_write=1";
  db.Open();
  db.Close();
}

}  // namespace zel
