/*
 * Builds the texts of two plain error boxes and shows each through Messages().MessageDlg with one
 * OK button.
 */
#include "database/error_dialogs.h"

namespace zel {

void ShowErrorDetail(const std::string& message, const std::string& detail, MsgKind kind) {
  if (message.empty() && detail.empty()) return;
  std::string text = message;
  if (!detail.empty()) text += "\r\r[詳細情報]\r" + detail;
  Messages().MessageDlg(text, kind, MsgButtons::OK);
}

void ShowCommaLines(const std::string& text, MsgKind kind) {
  // Without "//", find returns npos and substr keeps the whole text.
  std::string rest = text.substr(0, text.find("//"));
  std::string shown;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = rest.find(',', start);
    // Example: "a,b," shows "a\rb\r\r"; a trailing comma adds an empty line.
    shown += rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    shown += '\r';
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  Messages().MessageDlg(shown, kind, MsgButtons::OK);
}

}  // namespace zel
