/*
 * Keeps the process-wide message seam and the stderr fallback used while none is installed.
 * SetMessages only stores the pointer, so the installed seam must outlive its use. The stderr seam
 * prints one "kind: text" report per box and answers No or Cancel wherever the buttons offer one.
 */
#include "platform/message_seam.h"

#include <cstdio>

namespace zel {
namespace {
StderrMessageSeam& StderrSeam() { static StderrMessageSeam s; return s; }
IMessageSeam* g_seam = nullptr;

std::string OneLine(const std::string& text) {
  std::string out;
  // Each CR becomes LF, so "a\rb" prints on two lines.
  for (char c : text) out += (c == '\r' ? '\n' : c);
  return out;
}
}  // namespace

void PrepareMessage2Info(TMessage2InfoRec& rec, int kind) {
  rec = TMessage2InfoRec{};
  rec.kind = static_cast<uint8_t>(kind);
  switch (kind) {
    case 0: rec.caption = "警告"; rec.buttons = 1u << 2; break;
    case 1: rec.caption = "エラー"; rec.buttons = 1u << 2; break;
    case 2: rec.caption = "情報"; rec.buttons = 1u << 2; break;
    case 3: rec.caption = "確認"; rec.buttons = (1u << 2) | (1u << 3); break;
    default: break;
  }
}

IMessageSeam& Messages() { return g_seam ? *g_seam : StderrSeam(); }
void SetMessages(IMessageSeam* seam) { g_seam = seam; }

const char* MsgKindName(MsgKind kind) {
  switch (kind) {
    case MsgKind::Error: return "error";
    case MsgKind::Warning: return "warning";
    case MsgKind::Information: return "information";
    case MsgKind::Confirmation: return "confirmation";
  }
  return "message";
}

int StderrMessageSeam::MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons, const std::string&) {
  std::fprintf(stderr, "%s: %s\n", MsgKindName(kind), OneLine(text).c_str());
  // Yes/No gives mrNo and OK/Cancel gives mrCancel; a lone OK or Yes button returns itself.
  switch (buttons) {
    case MsgButtons::OK: return mrOk;
    case MsgButtons::YesNo: return mrNo;
    case MsgButtons::OKCancel: return mrCancel;
    case MsgButtons::Yes: return mrYes;
  }
  return mrNone;
}

int StderrMessageSeam::MessageBox2(TMessage2InfoRec& rec) {
  static const MsgKind kinds[] = {MsgKind::Warning, MsgKind::Error, MsgKind::Information, MsgKind::Confirmation};
  // Non-empty lines are joined with CR, which OneLine later turns into LF.
  std::string text;
  for (const auto& l : rec.lines)
    if (!l.text.empty()) text += (text.empty() ? "" : "\r") + l.text;
  // A kind of 4 or more is reported as information.
  std::fprintf(stderr, "%s: %s\n", MsgKindName(rec.kind < 4 ? kinds[rec.kind] : MsgKind::Information), OneLine(text).c_str());
  // The agree box always reads as unticked, and kind 3 answers mrCancel.
  rec.agreeResult = false;
  return rec.kind == 3 ? mrCancel : mrOk;
}

}  // namespace zel
