// Export benchmark: for registers of 1,000, 10,000 and 100,000 synthetic assets, runs the
// headless export command in a child process (wall time, peak memory from wait4) and sets it
// beside the floor: the same six register queries fetched through our Firebird layer with
// every field touched, plus writing a file of the same size (also in a child process).
// "startup s" is the fixed part of a run: the command on the empty data set 0004.
//
//   bench_export [--keep] [N ...]      default N: 1000 10000 100000
//
// The installations are made by zelmora-demo-install in a temporary folder; the programs are
// looked up beside this one (build/bin).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/fb/fb.h"
#include "platform/atomic_file.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct TChildResult {
  int status = -1;
  double seconds = 0;
  long maxRssKb = 0;
  std::string out;
};

// Runs argv with the given extra environment; stdout is captured (small), stderr goes to
// errFile when one is given.
TChildResult Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                 const std::string& errFile = {}, const std::string& stdinText = {}) {
  int outPipe[2], inPipe[2];
  if (pipe(outPipe) != 0 || pipe(inPipe) != 0) throw std::runtime_error("pipe failed");
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(inPipe[0], 0);
    close(outPipe[0]);
    close(outPipe[1]);
    close(inPipe[0]);
    close(inPipe[1]);
    if (!errFile.empty() && !freopen(errFile.c_str(), "w", stderr)) _exit(126);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(inPipe[0]);
  if (!stdinText.empty()) {
    ssize_t w = write(inPipe[1], stdinText.data(), stdinText.size());
    (void)w;
  }
  close(inPipe[1]);
  TChildResult r;
  char buf[4096];
  ssize_t n;
  while ((n = read(outPipe[0], buf, sizeof buf)) > 0) r.out.append(buf, n);
  close(outPipe[0]);
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.maxRssKb = ru.ru_maxrss;
  return r;
}

std::map<std::string, std::string> ReadEnvFile(const fs::path& envFile) {
  std::map<std::string, std::string> env;
  std::ifstream in(envFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("export ", 0) != 0) continue;
    const auto eq = line.find('=');
    std::string v = line.substr(eq + 1);
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
    env[line.substr(7, eq - 7)] = v;
  }
  return env;
}

// ---- the floor, run as a child: bench_export --floor DATAFILE OUTFILE SIZE ----

int Floor(const std::string& dbPath, const std::string& outFile, long long size) {
  const auto start = Clock::now();
  zel::fb::TIBDatabase db;
  zel::fb::TIBTransaction tr(&db);
  db.DatabaseName = dbPath;
  db.Params = {"user_name=SYSDBA", "lc_ctype=SJIS_0208"};
  db.DefaultTransaction = &tr;
  tr.DefaultDatabase = &db;
  tr.Params = {"read_committed", "rec_version", "nowait"};
  db.Open();
  tr.StartTransaction();
  zel::TDate kishu, kimatu;
  {
    zel::fb::TIBQuery q(&db, &tr);
    q.SQL = {"SELECT KISHU,KIMATU FROM ACCDEF1"};
    q.Open();
    kishu = q.FieldByName("KISHU").AsDate();
    kimatu = q.FieldByName("KIMATU").AsDate();
    q.Close();
  }
  long long rows = 0, touched = 0;
  for (int method : {1, 2, 3, 5, 4, 6}) {
    zel::fb::TIBQuery q(&db, &tr);
    q.SQL = {"SELECT KS.*,K.KNAME FROM KS_SISAN KS", "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)"};
    if (method == 5) {
      q.SQL.push_back("WHERE (KS.GSHOUHOU=5)");
      q.SQL.push_back("AND (KS.SYUTODATE>=:KIKAN1 AND KS.SYUTODATE<=:KIKAN2)");
      q.SQL.push_back("ORDER BY KS.KANRI,KS.REC");
      q.ParamByName("KIKAN1").SetDate(kishu);
      q.ParamByName("KIKAN2").SetDate(kimatu);
    } else {
      q.SQL.push_back("WHERE KS.GSHOUHOU=" + std::to_string(method));
      q.SQL.push_back("ORDER BY KS.KANRI,KS.REC");
    }
    q.Open();
    const auto names = q.FieldNames();
    for (; !q.Eof(); q.Next()) {
      ++rows;
      for (const auto& n : names) touched += q.FieldByName(n).AsString().size();
    }
    q.Close();
  }
  tr.Commit();
  db.Close();
  {
    zel::TAtomicFile f(outFile);
    std::string chunk(1 << 16, 'x');
    for (long long left = size; left > 0; left -= static_cast<long long>(chunk.size()))
      f.Write(std::string_view(chunk).substr(0, std::min<long long>(left, chunk.size())));
    f.Commit();
  }
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%.6f %lld %lld\n", secs, rows, touched);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--floor")
    return Floor(argv[2], argv[3], std::atoll(argv[4]));

#ifndef __OPTIMIZE__
  // Figures of an unoptimised build say little about the programs people run.
  std::fprintf(stderr, "bench_export: this build is not optimised; configure with "
                       "-DCMAKE_BUILD_TYPE=RelWithDebInfo (as scripts/demo does) for real figures\n");
#endif
  bool keep = false;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--keep") keep = true;
    else sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {1000, 10000, 100000};

  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path bin = self.parent_path();
  const std::string install = (bin / "zelmora-demo-install").string();
  const std::string exporter = (bin / "zelmora-rendo-export").string();
  char tmpl[] = "/tmp/zel-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path work(tmpl);

  std::printf("%9s %10s %10s %9s %10s | %9s %9s | %7s %9s\n", "assets", "export s", "export MB",
              "file MB", "startup s", "floor s", "floor MB", "ratio", "install s");
  int rc = 0;
  for (int n : sizes) {
    const fs::path dir = work / ("n" + std::to_string(n));
    auto inst = Run({install, dir.string(), "--assets", std::to_string(n)}, {});
    if (inst.status != 0) {
      std::fprintf(stderr, "demo installation of %d assets failed (%d)\n", n, inst.status);
      rc = 1;
      continue;
    }
    auto env = ReadEnvFile(dir / "env.sh");
    env["ZELMORA_OPERATOR_PASSWORD"] = "demo";
    const fs::path dataFolder = dir / "common/trelix/zolderzaimu/data/0005";
    const fs::path out = dir / "export.xml";
    const fs::path errFile = dir / "export.stderr";
    auto ex = Run({exporter, "--data-folder", dataFolder.string(), "--output", out.string()}, env,
                  errFile.string());
    if (ex.status != 0) {
      std::ifstream err(errFile);
      std::fprintf(stderr, "export of %d assets failed (exit %d)\n", n, ex.status);
      std::cerr << err.rdbuf();
      rc = 1;
      continue;
    }
    const auto size = static_cast<long long>(fs::file_size(out));
    // The fixed part of a run (start-up, logon, connecting, checks, release): the same command
    // on data set 0004, whose register is empty (a notice, nothing written).
    auto fixed = Run({exporter, "--data-folder", (dataFolder.parent_path() / "0004").string(), "--output",
                      (dir / "empty.xml").string()}, env, (dir / "empty.stderr").string());
    auto fl = Run({self.string(), "--floor", (dataFolder / "zdacc.fdb").string(),
                   (dir / "floor.bin").string(), std::to_string(size)}, {});
    double floorSecs = 0;
    std::istringstream(fl.out) >> floorSecs;
    std::printf("%9d %10.3f %10.1f %9.1f %10.3f | %9.3f %9.1f | %7.2f %9.1f\n", n, ex.seconds,
                ex.maxRssKb / 1024.0, size / 1048576.0, fixed.status == 3 ? fixed.seconds : -1.0,
                floorSecs, fl.maxRssKb / 1024.0, floorSecs > 0 ? ex.seconds / floorSecs : 0.0,
                inst.seconds);
    std::fflush(stdout);
    if (!keep) fs::remove_all(dir);
  }
  if (!keep) fs::remove_all(work);
  else std::printf("kept: %s\n", work.c_str());
  return rc;
}
