#pragma once
// A message seam for tests: records every box, answers from a queue of expected boxes, and
// keeps every box nobody expected (or that differs from the next expectation) in
// unexpected(), which a test asserts to be empty. Plain C++, no test framework needed.
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/message_seam.h"

namespace zel {

struct TScriptedBox {
  bool isBox2 = false;              // TMessageBox2 record rather than the message dialog
  MsgKind kind = MsgKind::Information;
  MsgButtons buttons = MsgButtons::OK;
  std::string text;                 // dialog text; for a record its non-empty lines joined by "\r"
  std::string caption;
  TMessage2InfoRec rec;             // the record as shown (isBox2)
  int answer = mrNone;
};

class TScriptedMessageSeam : public IMessageSeam {
 public:
  // Thrown for an unexpected box when throwing is switched on.
  class EUnexpectedBox : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Expects a message dialog of this kind whose text is exactly `text` ("\r" line breaks),
  // answered with `answer`.
  TScriptedMessageSeam& Expect(MsgKind kind, const std::string& text, int answer = mrOk);
  // The same, matching any text that contains `part`.
  TScriptedMessageSeam& ExpectContaining(MsgKind kind, const std::string& part, int answer = mrOk);
  // Expects a multi-line box whose joined lines contain `part`; agree sets the agree result.
  TScriptedMessageSeam& ExpectBox2(const std::string& part, int answer = mrOk, bool agree = false);

  // Throw EUnexpectedBox from the box call instead of only recording it.
  void SetThrowOnUnexpected(bool on) { throw_ = on; }

  const std::vector<TScriptedBox>& boxes() const { return boxes_; }
  // Descriptions of boxes that were not expected ("kind: text").
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  // Expectations not met yet.
  size_t pending() const { return queue_.size(); }

  int MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons, const std::string& caption = {}) override;
  int MessageBox2(TMessage2InfoRec& rec) override;

 private:
  struct Expected {
    bool isBox2;
    MsgKind kind;
    std::string text;
    bool partial;
    int answer;
    bool agree;
  };
  int Take(TScriptedBox box, bool& agree);
  std::deque<Expected> queue_;
  std::vector<TScriptedBox> boxes_;
  std::vector<std::string> unexpected_;
  bool throw_ = false;
};

// Installs a seam for the lifetime of the object and restores the previous default.
class TScopedMessageSeam {
 public:
  explicit TScopedMessageSeam(IMessageSeam& seam) { SetMessages(&seam); }
  ~TScopedMessageSeam() { SetMessages(nullptr); }
  TScopedMessageSeam(const TScopedMessageSeam&) = delete;
  TScopedMessageSeam& operator=(const TScopedMessageSeam&) = delete;
};

}  // namespace zel
