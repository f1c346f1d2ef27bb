// zelmora-rendo-export: the linkage wizard's export without windows, for batch use, checks
// and benchmarks. Same configuration and steps as the wizard; boxes print to stderr.
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "export/export_run.h"
#include "platform/message_seam.h"
#include "selection/rendo_session.h"

namespace {

// Exit statuses: main maps erWritten and erNotice to 0 and 3, any other export result to 4, and
// command-line mistakes to 2.
constexpr int kExitWritten = 0;
constexpr int kExitUsage = 2;
constexpr int kExitNotice = 3;
constexpr int kExitFailed = 4;

const char* kHelp =
    "Usage: zelmora-rendo-export --data-folder DIR --output FILE [--operator CODE] [--client-server]\n"
    "\n"
    "Writes the depreciation-schedule intermediate file (XML, Shift_JIS) of the company data set\n"
    "in DIR to FILE, with the same configuration and checks as the linkage wizard: AppInfo.ini,\n"
    "the local connection settings, the registry file and the folders of the installation (see\n"
    "the environment variables in README.md).\n"
    "\n"
    "  --data-folder DIR   folder of the data set's user database (for example <data root>/data/0001)\n"
    "  --output FILE       intermediate file to write; a bare name goes to the documents folder\n"
    "  --operator CODE     operator code to log on with (default 10)\n"
    "  --client-server     log on as a client of the database server (default: stand-alone)\n"
    "  --help              this text\n"
    "\n"
    "The operator's password is read from the environment variable ZELMORA_OPERATOR_PASSWORD or,\n"
    "when that is unset, as one line from standard input. It is never taken from the command line.\n"
    "\n"
    "Messages print to standard error as \"kind: text\"; questions are answered No/Cancel.\n"
    "The path of the written file is printed on standard output.\n"
    "Exit status: 0 file written, 3 notice (nothing written), 4 failure, 2 usage error.\n";

// Parsed command line. opCode defaults to operator 10, and connectMode is passed to Logon as is: 0
// stand-alone, 1 client (--client-server).
struct TArgs {
  std::string dataFolder, output, opCode = "10";
  int connectMode = 0;
};

int Usage(const std::string& why) {
  std::cerr << "zelmora-rendo-export: " << why << "\n"
            << "Try 'zelmora-rendo-export --help'.\n";
  return kExitUsage;
}

// The environment variable is used when set. Otherwise one line is read from standard input, and
// ok is false only when no line could be read. A trailing carriage return is dropped, so "pw\r\n"
// gives "pw".
std::string ReadPassword(bool& ok) {
  ok = true;
  if (const char* env = std::getenv("ZELMORA_OPERATOR_PASSWORD")) return env;
  // From a terminal: a prompt, and the typed text is not echoed.
  const bool tty = isatty(STDIN_FILENO);
  termios saved{};
  // Echo is turned off and the prompt shown only when stdin is a terminal whose settings could be
  // read; piped input is read without a prompt.
  if (tty && tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    std::cerr << "Password: " << std::flush;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  // The terminal settings are restored before the read result is checked, so echo comes back even
  // when reading failed. The newline ends the prompt line, because the typed Enter was not echoed.
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
  }
  if (!got) {
    ok = false;
    return {};
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  TArgs a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and advances i past it. Returns false when the
    // option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return kExitWritten;
    } else if (arg == "--data-folder") {
      if (!value(a.dataFolder)) return Usage("--data-folder needs a folder");
    } else if (arg == "--output") {
      if (!value(a.output)) return Usage("--output needs a file name");
    } else if (arg == "--operator") {
      if (!value(a.opCode)) return Usage("--operator needs a code");
    } else if (arg == "--client-server") {
      a.connectMode = 1;
    } else if (arg.rfind("--password", 0) == 0) {
      return Usage("the password is never given on the command line; use ZELMORA_OPERATOR_PASSWORD or standard input");
    } else {
      return Usage("unknown argument '" + arg + "'");
    }
  }
  if (a.dataFolder.empty()) return Usage("--data-folder is required");
  if (a.output.empty()) return Usage("--output is required");

  // From here on, every box goes to stderr through this seam. The seam lives on main's stack, so
  // it is unset again before main returns.
  zel::StderrMessageSeam seam;
  zel::SetMessages(&seam);
  // The wizard's check of the output path ("page4"); a refused path is a usage error here.
  if (!zel::TRendoSession::CheckExportFile(a.output)) return kExitUsage;

  bool havePassword = false;
  std::string password = ReadPassword(havePassword);
  // Removed from the environment right after reading, whether or not it was set, so nothing
  // started later inherits it.
  unsetenv("ZELMORA_OPERATOR_PASSWORD");
  if (!havePassword) return Usage("no password: set ZELMORA_OPERATOR_PASSWORD or give it on standard input");

  // Stays erFailed when any set-up step returns false, so every failure before the export exits
  // with 4.
  int result = zel::erFailed;
  try {
    zel::TRendoSession session;
    // The started-by-the-user way: function number 0, the path as the output-file page gives it.
    if (session.AcquireStartupGuards() && session.ReadAppInfo() &&
        session.SetUpExportKind("", 0) && session.InitializeApplication() &&
        session.Logon(a.connectMode, a.opCode, password)) {
      // Wiped as soon as the logon has succeeded. The characters are overwritten first, because
      // clear alone leaves them in the string's buffer.
      password.assign(password.size(), '\0');
      password.clear();
      if (session.ConnectData(a.dataFolder)) {
        session.FillExporter(a.output);
        // Only erWritten and erFailed get a closing box below; any other result, such as erNotice,
        // shows none.
        result = zel::RunExport(*session.Exporter());
        // The stand-alone wizard's closing boxes.
        if (result == zel::erWritten) {
          zel::Messages().MessageDlg("中間ファイルが作成されました。\r", zel::MsgKind::Information, zel::MsgButtons::OK);
          // A bare name went to the documents folder: say where the file is.
          std::cout << session.Exporter()->ExportFile << std::endl;
        }
        else if (result == zel::erFailed)
          zel::Messages().MessageDlg("中間ファイルの作成に失敗しました。\r", zel::MsgKind::Error, zel::MsgButtons::OK);
      }
    }
    // Reached on every path that did not throw, including a failed step, so the password is wiped
    // and the session released even after a failed logon.
    password.assign(password.size(), '\0');
    session.Release();
  } catch (const std::exception& e) {
    // Whatever escaped the steps' own reporting: the session has released what it held.
    password.assign(password.size(), '\0');
    // e.what() follows the fixed text after its line break.
    zel::Messages().MessageDlg(std::string("予期しないエラーが発生しました。\r") + e.what(),
                               zel::MsgKind::Error, zel::MsgButtons::OK);
    result = zel::erFailed;
  } catch (...) {
    password.assign(password.size(), '\0');
    zel::Messages().MessageDlg("予期しないエラーが発生しました。\r", zel::MsgKind::Error, zel::MsgButtons::OK);
    result = zel::erFailed;
  }
  zel::SetMessages(nullptr);
  // erWritten maps to 0, erNotice to 3, and erFailed or any other value to 4.
  switch (result) {
    case zel::erWritten:
      return kExitWritten;
    case zel::erNotice:
      return kExitNotice;
    default:
      return kExitFailed;
  }
}
