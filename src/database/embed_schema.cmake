# Turns schema/**/*.sql into a C++ table compiled into the program, so nothing reads the
# schema folder at run time. Called with -DSCHEMA_DIR=<dir> -DOUT=<file.cpp>.
file(GLOB_RECURSE files RELATIVE ${SCHEMA_DIR} ${SCHEMA_DIR}/*.sql)
list(SORT files)
set(body "")
set(count 0)
foreach(f ${files})
  file(READ ${SCHEMA_DIR}/${f} text)
  string(APPEND body "  {\"${f}\", R\"zelsql(${text})zelsql\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from schema/ at build time. Do not edit.\n#include <cstddef>\n\nnamespace zel::schema {\nstruct TSchemaScript {\n  const char* path;\n  const char* text;\n};\nextern const TSchemaScript kSchemaScripts[];\nextern const std::size_t kSchemaScriptCount;\nconst TSchemaScript kSchemaScripts[] = {\n${body}  {nullptr, nullptr}};\nconst std::size_t kSchemaScriptCount = ${count};\n}  // namespace zel::schema\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
