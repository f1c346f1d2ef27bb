// End to end: a demo installation made by zelmora-demo-install, exported by
// zelmora-rendo-export, the intermediate file parsed back with libxml2.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/named_mutex.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace zel {
namespace {

// Runs the built programs as child processes and checks their results end to end. The suite
// fixture installs a demo once, and each test runs the export command on one of its numbered data
// folders with the installation's environment, then checks the exit status, the captured stderr
// and stdout and the file written. TRun holds one run's results; RunProgram forks, redirects the
// three standard streams to scratch files and waits; the libxml2 helpers walk the parsed
// intermediate file by element name. The expected exit statuses are 0 for a written file, 2 for
// usage errors, 3 for the empty-register notice and 4 for refusals and failures.
struct TRun {
  int exit = -1;
  std::string err;
  std::string out;
};

// Runs a program of the build with extra environment and text on standard input; stderr and
// stdout are captured.
TRun RunProgram(const std::string& name, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env, const std::string& input = {}) {
  // ZEL_BIN_DIR is the build's folder of programs, given at compile time.
  const std::string path = std::string(ZEL_BIN_DIR) + "/" + name;
  test::TempDir scratch;
  const std::string errFile = (scratch / "stderr").string();
  const std::string inFile = (scratch / "stdin").string();
  const std::string outFile = (scratch / "stdout").string();
  // The input file is written even when empty, so the child reads an empty file rather than the
  // test's own input.
  test::WriteFileBytes(inFile, input);
  const pid_t pid = fork();
  if (pid == 0) {
    freopen(inFile.c_str(), "r", stdin);
    freopen(outFile.c_str(), "w", stdout);
    freopen(errFile.c_str(), "w", stderr);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    // The child sees a password only when the map gives one, never one inherited from the test
    // process.
    unsetenv("ZELMORA_OPERATOR_PASSWORD");
    if (auto it = env.find("ZELMORA_OPERATOR_PASSWORD"); it != env.end())
      setenv(it->first.c_str(), it->second.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only when execv fails; _exit ends the child without running the copied process's
    // exit handlers.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  TRun r;
  // A child killed by a signal reports -1.
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = test::ReadFileBytes(errFile);
  r.out = test::ReadFileBytes(outFile);
  return r;
}

// Reads only lines that start with "export "; the name runs from offset 7 to the '=' and one pair
// of surrounding single quotes is removed, so "export A='x y'" gives A = "x y".
std::map<std::string, std::string> ReadEnvFile(const fs::path& p) {
  std::map<std::string, std::string> env;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("export ", 0) != 0) continue;
    const auto eq = line.find('=');
    std::string v = line.substr(eq + 1);
    if (v.size() >= 2 && v.front() == '\'') v = v.substr(1, v.size() - 2);
    env[line.substr(7, eq - 7)] = v;
  }
  return env;
}

// Collects element children only, filtered by name when one is given; a null node gives an empty
// list.
std::vector<xmlNode*> Children(xmlNode* n, const char* name = nullptr) {
  std::vector<xmlNode*> v;
  for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && (!name || std::string((const char*)c->name) == name)) v.push_back(c);
  return v;
}

std::string Name(xmlNode* n) { return (const char*)n->name; }

std::string Text(xmlNode* n) {
  // xmlNodeGetContent returns the text of all descendants in a buffer that must be freed with
  // xmlFree.
  xmlChar* t = xmlNodeGetContent(n);
  std::string s = t ? (const char*)t : "";
  xmlFree(t);
  return s;
}

// The text of the child element `name` of n ("<missing>" when there is none).
std::string Field(xmlNode* n, const std::string& name) {
  // The first child with the name wins; "<missing>" keeps an absent element apart from an empty
  // one.
  for (xmlNode* c : Children(n))
    if (Name(c) == name) return Text(c);
  return "<missing>";
}

class ExportCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    // The demo is installed once for the whole suite, and a failed ASSERT here stops the set-up.
    const TRun r = RunProgram("zelmora-demo-install", {(dir_->path() / "inst").string()}, {});
    ASSERT_EQ(r.exit, 0) << r.err;
    env_ = ReadEnvFile(dir_->path() / "inst" / "env.sh");
    ASSERT_FALSE(env_.empty());
    // By default the password comes from the environment; tests that erase it make the program
    // read standard input instead.
    env_["ZELMORA_OPERATOR_PASSWORD"] = "demo";
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string DataFolder(int k) {
    // k is written after "000", so 1 gives the folder "0001".
    return (dir_->path() / "inst/common/trelix/zolderzaimu/data" / ("000" + std::to_string(k))).string();
  }
  static TRun Export(int k, const fs::path& out, std::map<std::string, std::string> env = env_,
                     const std::string& input = {}) {
    return RunProgram("zelmora-rendo-export", {"--data-folder", DataFolder(k), "--output", out.string()},
                      env, input);
  }

  static test::TempDir* dir_;
  static std::map<std::string, std::string> env_;
};

test::TempDir* ExportCommand::dir_ = nullptr;
std::map<std::string, std::string> ExportCommand::env_;

TEST_F(ExportCommand, WritesTheScheduleFileOfTheCorporation) {
  const fs::path out = dir_->path() / "out" / "hj19.xml";
  fs::create_directories(out.parent_path());
  const TRun r = Export(1, out);
  ASSERT_EQ(r.exit, 0) << r.err;

  const std::string bytes = test::ReadFileBytes(out);
  // The declaration is checked on the raw bytes before parsing.
  ASSERT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", 0), 0u);
  // Makes the declared Shift_JIS name use libxml2's CP932 conversion.
  xmlAddEncodingAlias("CP932", "Shift_JIS");
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "hj19.xml", nullptr, XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr);
  xmlNode* root = xmlDocGetRootElement(doc);
  EXPECT_EQ(Name(root), "REPORT");
  std::vector<std::string> top;
  for (xmlNode* c : Children(root)) top.push_back(Name(c));
  EXPECT_EQ(top, (std::vector<std::string>{"SYSTEM", "BASIC", "DATA"}));

  xmlNode* system = Children(root, "SYSTEM").at(0);
  EXPECT_EQ(Field(system, "GYOUMUPREFIX"), "HJ19");
  EXPECT_EQ(Field(system, "FUNCTIONID"), "1");
  EXPECT_EQ(Field(system, "PROGRAMVER"), "12.3.0");
  xmlNode* basic = Children(root, "BASIC").at(0);
  EXPECT_EQ(Field(basic, "KOMONSAKINAME"), "デモ商事株式会社");
  EXPECT_EQ(Field(basic, "JIGYOUNENDOFROM"), "20240401");
  EXPECT_EQ(Field(basic, "JIGYOUNENDOTO"), "20250331");

  xmlNode* data = Children(root, "DATA").at(0);
  std::vector<std::string> forms;
  for (xmlNode* c : Children(data)) forms.push_back(Name(c));
  EXPECT_EQ(forms, (std::vector<std::string>{"HJK160119", "HJK160219", "HJK160419", "HJK160619",
                                             "HJK160719", "HJK160819"}));
  // For each form, the name of its row element and the expected number of rows.
  const std::map<std::string, std::pair<std::string, size_t>> rows = {
      {"HJK160119", {"TEIGAKU_MEISAI_19", 4}}, {"HJK160219", {"TEIRITU_MEISAI_19", 4}},
      {"HJK160419", {"LEASE_MEISAI", 2}},      {"HJK160619", {"KINTOUSHOUKYAKU_MEISAI", 1}},
      {"HJK160719", {"SHOUGAKU_MEISAI", 2}},   {"HJK160819", {"IKKATU_MEISAI", 3}}};
  for (xmlNode* form : Children(data)) {
    const auto& [block, count] = rows.at(Name(form));
    const auto blockRows = Children(form, block.c_str());
    EXPECT_EQ(blockRows.size(), count) << Name(form);
    for (size_t i = 0; i < blockRows.size(); ++i) {
      xmlChar* line = xmlGetProp(blockRows[i], BAD_CAST "line");
      // Rows carry a line attribute numbered from 1 in document order.
      EXPECT_EQ(std::string((const char*)line), std::to_string(i + 1));
      xmlFree(line);
    }
  }
  auto form = [&](const char* name) { return Children(data, name).at(0); };
  // Straight-line: the fitted name whose 16th byte starts a double-byte character, and the
  // name with & and < (escaped once by the writer, so the parsed text keeps the entities).
  const auto teigaku = Children(form("HJK160119"), "TEIGAKU_MEISAI_19");
  EXPECT_EQ(Field(teigaku[2], "TEIGAKU_MEISAI_19_0300"), "A棟空調設備一式 ");
  EXPECT_EQ(Field(teigaku[3], "TEIGAKU_MEISAI_19_0300"), "R&amp;D用&lt;試作&gt;ソフ ");
  EXPECT_EQ(Field(teigaku[3], "TEIGAKU_MEISAI_19_0410"), "令和");
  // The old asset fills the old calculation; the old one at 5% of its cost the final stage.
  EXPECT_EQ(Field(teigaku[0], "TEIGAKU_MEISAI_19_1900"), "45000000");
  EXPECT_EQ(Field(teigaku[0], "TEIGAKU_MEISAI_19_2400"), "");
  EXPECT_EQ(Field(teigaku[1], "TEIGAKU_MEISAI_19_1900"), "");
  EXPECT_EQ(Field(teigaku[1], "TEIGAKU_MEISAI_19_2400"), "29999");
  // Lease with guarantee 0: the guarantee is empty, the difference the whole cost.
  const auto lease = Children(form("HJK160419"), "LEASE_MEISAI");
  EXPECT_EQ(Field(lease[0], "LEASE_MEISAI_1700"), "3000000");
  EXPECT_EQ(Field(lease[0], "LEASE_MEISAI_1800"), "");
  EXPECT_EQ(Field(lease[0], "LEASE_MEISAI_1900"), "3000000");
  EXPECT_EQ(Field(lease[1], "LEASE_MEISAI_1900"), "2200000");
  EXPECT_EQ(Children(form("HJK160419"), "LEASE_OTHER").size(), 1u);
  // Small-amount: the asset bought a day before the fiscal year is not listed; the 32-byte
  // account name splits in two.
  const auto shougaku = Children(form("HJK160719"), "SHOUGAKU_MEISAI");
  EXPECT_EQ(Field(shougaku[0], "SHOUGAKU_MEISAI_0110"), "工具器具備品（少");
  EXPECT_EQ(Field(shougaku[0], "SHOUGAKU_MEISAI_0120"), "額減価償却資産）");
  EXPECT_EQ(Field(shougaku[0], "SHOUGAKU_MEISAI_0500"), "250000");
  EXPECT_EQ(Field(shougaku[1], "SHOUGAKU_MEISAI_0310"), "業務用タブレット");
  EXPECT_EQ(Field(shougaku[1], "SHOUGAKU_MEISAI_0320"), "端末一式");
  // Lump-sum totals: 400,001 and a third of it rounded half up.
  const auto touki = Children(form("HJK160819"), "IKKATU_TOUKI");
  ASSERT_EQ(touki.size(), 1u);
  EXPECT_EQ(Field(touki[0], "IKKATU_TOUKI_0200"), "400001");
  EXPECT_EQ(Field(touki[0], "IKKATU_TOUKI_0400"), "133334");
  xmlFreeDoc(doc);
  // After the export, only the output file may be left in its folder.
  std::vector<fs::path> files(fs::directory_iterator(out.parent_path()), fs::directory_iterator{});
  EXPECT_EQ(files, std::vector<fs::path>{out}) << "no stray temporary file";
}

TEST_F(ExportCommand, BareNameGoesToTheDocumentsFolderPasswordFromStandardInput) {
  auto env = env_;
  // With no password in the environment, "demo" is read from standard input.
  env.erase("ZELMORA_OPERATOR_PASSWORD");
  const TRun r = Export(2, "bare.xml", env, "demo\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const fs::path written = fs::path(env_.at("XDG_DOCUMENTS_DIR")) / "bare.xml";
  // The command prints the full path it wrote, here the documents folder joined with the bare
  // name.
  EXPECT_EQ(r.out, written.string() + "\n");
  EXPECT_EQ(test::ReadFileBytes(written).rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", 0), 0u);
  EXPECT_EQ(r.err.find("demo"), std::string::npos) << "the password is never echoed";
}

TEST_F(ExportCommand, ExitStatusesAndNothingWrittenOnRefusal) {
  const fs::path out = dir_->path() / "refused.xml";
  // An empty register is a notice; a version-11 data set a failure; neither writes a file.
  TRun r = Export(4, out);
  EXPECT_EQ(r.exit, 3) << r.err;
  EXPECT_NE(r.err.find("information: 対象の減価償却資産が登録されていません。"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out));

  r = Export(3, out);
  EXPECT_EQ(r.exit, 4) << r.err;
  EXPECT_NE(r.err.find("このプログラムで処理できるデータバージョンに達していません。"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out));

  // A wrong password (from standard input this time) is refused at logon.
  auto env = env_;
  env.erase("ZELMORA_OPERATOR_PASSWORD");
  // Data set 1 exports when the password is right, so this refusal comes from the password alone.
  r = Export(1, out, env, "wrong\n");
  EXPECT_EQ(r.exit, 4) << r.err;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ExportCommand, RefusesToRunBesideTheAccountingSuite) {
  // The test process needs the installation's runtime folder so that its mutex is the one the
  // child checks.
  setenv("ZELMORA_RUNTIME_DIR", env_.at("ZELMORA_RUNTIME_DIR").c_str(), 1);
  TNamedMutex suite;
  ASSERT_TRUE(suite.Create("CORVINA000"));
  const fs::path out = dir_->path() / "beside-suite.xml";
  const TRun r = Export(1, out);
  // Released before the checks, so a failing check cannot leave the mutex held for later tests.
  suite.Release();
  unsetenv("ZELMORA_RUNTIME_DIR");
  EXPECT_EQ(r.exit, 4) << r.err;
  EXPECT_NE(r.err.find("information: ゾルダー財務が起動しています。同時に起動することは出来ません。"),
            std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ExportCommand, StopsOnAnUnusableInstallation) {
  const fs::path oldSuite = dir_->path() / "old-suite.ini";
  // A suite registration reporting version 11.9.99, below the required 12.0.0.
  test::WriteFileBytes(oldSuite, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TRELIX\\ZolderZaimu12]\r\n"
                                 "Product=QRT\r\nVersion=11.9.99\r\n");
  const fs::path noAppInfo = dir_->path() / "empty-app";
  fs::create_directories(noAppInfo);
  const struct {
    const char* variable;
    std::string value;
    const char* message;
  } cases[] = {
      {"ZELMORA_REGISTRY", oldSuite.string(), "のバージョンに対応していません。\rバージョン:12.0.0以降をインストールしてください。"},
      {"ZELMORA_APPINFO_DIR", noAppInfo.string(), "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。"},
  };
  for (const auto& c : cases) {
    auto env = env_;
    env[c.variable] = c.value;
    const fs::path out = dir_->path() / "unusable.xml";
    const TRun r = Export(1, out, env);
    EXPECT_EQ(r.exit, 4) << c.variable << "\n" << r.err;
    std::string expected = c.message;  // the stderr seam prints "\r" as a line break
    for (auto& ch : expected)
      if (ch == '\r') ch = '\n';
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(ExportCommand, UsageErrors) {
  // Every case must exit with 2: no arguments, a missing output, a missing data folder, a password
  // on the command line, an unknown option, a file directly under "/" and an output with no file
  // name.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--data-folder", "/x"},
      {"--output", "/tmp/x.xml"},
      {"--data-folder", "/x", "--output", "/tmp/x.xml", "--password", "p"},
      {"--bogus"},
      {"--data-folder", "/x", "--output", "/x.xml"},   // directly under the system drive
      {"--data-folder", "/x", "--output", "/tmp/dir/"},  // no file name
  };
  for (const auto& args : cases) {
    const TRun r = RunProgram("zelmora-rendo-export", args, env_);
    EXPECT_EQ(r.exit, 2) << r.err;
  }
}

}  // namespace
}  // namespace zel
