/*
 * Implements the test message seam. Both box calls build a TScriptedBox and hand it to Take, which
 * compares it only with the front of the expectation queue. A match consumes that expectation and
 * answers with its scripted result. A mismatch leaves the queue as it is, records a description,
 * answers with a default and throws if throwing is switched on. Every box, matched or not, is
 * appended to boxes_ before any throw.
 */
#include "platform/scripted_message_seam.h"

namespace zel {
namespace {

// What a box answers when nobody expected it: the least harmful choice.
int DefaultAnswer(MsgButtons b) {
  switch (b) {
    case MsgButtons::OK: return mrOk;
    case MsgButtons::YesNo: return mrNo;
    case MsgButtons::OKCancel: return mrCancel;
    case MsgButtons::Yes: return mrYes;
  }
  return mrNone;
}

// Record kinds 0, 1 and 3 map to their own kinds; every other value, 2 included, reads as
// Information.
MsgKind Box2Kind(uint8_t k) {
  switch (k) {
    case 0: return MsgKind::Warning;
    case 1: return MsgKind::Error;
    case 3: return MsgKind::Confirmation;
    default: return MsgKind::Information;
  }
}

}  // namespace

TScriptedMessageSeam& TScriptedMessageSeam::Expect(MsgKind kind, const std::string& text, int answer) {
  queue_.push_back({false, kind, text, false, answer, false});
  return *this;
}

TScriptedMessageSeam& TScriptedMessageSeam::ExpectContaining(MsgKind kind, const std::string& part, int answer) {
  queue_.push_back({false, kind, part, true, answer, false});
  return *this;
}

TScriptedMessageSeam& TScriptedMessageSeam::ExpectBox2(const std::string& part, int answer, bool agree) {
  queue_.push_back({true, MsgKind::Information, part, true, answer, agree});
  return *this;
}

int TScriptedMessageSeam::Take(TScriptedBox box, bool& agree) {
  agree = false;
  bool match = false;
  if (!queue_.empty()) {
    const Expected& e = queue_.front();
    // Box2 expectations ignore the kind. A partial expectation matches any text containing its
    // text, so an empty part matches every box of the same sort.
    match = e.isBox2 == box.isBox2 && (e.isBox2 || e.kind == box.kind) &&
            (e.partial ? box.text.find(e.text) != std::string::npos : box.text == e.text);
  }
  if (match) {
    box.answer = queue_.front().answer;
    agree = queue_.front().agree;
    queue_.pop_front();
    boxes_.push_back(box);
    return box.answer;
  }
  std::string what = std::string(box.isBox2 ? "box2 " : "") + MsgKindName(box.kind) + ": " + box.text;
  if (!queue_.empty()) what += "  (expected: " + queue_.front().text + ")";
  unexpected_.push_back(what);
  // An unexpected record of kind 3 answers mrCancel and any other record mrOk; a dialog takes the
  // DefaultAnswer for its buttons.
  box.answer = box.isBox2 ? (box.rec.kind == 3 ? mrCancel : mrOk) : DefaultAnswer(box.buttons);
  boxes_.push_back(box);
  if (throw_) throw EUnexpectedBox("unexpected message box: " + what);
  return box.answer;
}

int TScriptedMessageSeam::MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons,
                                     const std::string& caption) {
  TScriptedBox b;
  b.kind = kind;
  b.buttons = buttons;
  b.text = text;
  b.caption = caption;
  // A dialog has no agree result, so this value is discarded.
  bool agree;
  return Take(std::move(b), agree);
}

int TScriptedMessageSeam::MessageBox2(TMessage2InfoRec& rec) {
  TScriptedBox b;
  b.isBox2 = true;
  b.kind = Box2Kind(rec.kind);
  b.caption = rec.caption;
  for (const auto& l : rec.lines)
    if (!l.text.empty()) b.text += (b.text.empty() ? "" : "\r") + l.text;
  b.rec = rec;
  bool agree;
  int r = Take(std::move(b), agree);
  // Comes from the matched expectation, and is false when nothing matched.
  rec.agreeResult = agree;
  return r;
}

}  // namespace zel
