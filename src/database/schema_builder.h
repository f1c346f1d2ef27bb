#pragma once
// Creates the system, user and file-manager databases from the schema scripts that are
// compiled into the program (schema/<kind>/NN_name.sql, applied in file-name order).
#include <string>
#include <utility>
#include <vector>

namespace zel {

enum class SchemaKind { System, User, FileMan };

// Creates the database file `path` (a local path uses the embedded engine; "host:path" or
// "host/port:path" a server) and runs the scripts of `kind`. With oldSchema the
// "*.optional.sql" scripts are skipped: the database then has the layout of an older data
// version (no optional columns, older version rows). Raises fb::EIBError on failure and then
// leaves no half-built file; a file that already exists is not overwritten (the engine refuses it).
void CreateDatabaseFromSchema(const std::string& path, SchemaKind kind, bool oldSchema = false,
                              const std::string& user = "SYSDBA", const std::string& password = "");

// The scripts of a kind, in the order they run: (relative name, text).
std::vector<std::pair<std::string, std::string>> SchemaScripts(SchemaKind kind, bool oldSchema = false);

// Splits a script into statements the way isql does: ";" ends a statement outside quotes
// and comments; "SET TERM x ;" changes the terminator (for procedure bodies). SET TERM
// lines and statements that hold only comments are not returned.
std::vector<std::string> SplitSqlScript(const std::string& script);

}  // namespace zel
