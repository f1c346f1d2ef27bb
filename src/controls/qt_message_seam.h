#pragma once
// The window layer's message seam: platform-style dialogs with the button texts a Japanese
// desktop shows, and the multi-line box through TMessageBox2.
#include "platform/message_seam.h"

#include <QMessageBox>
#include <memory>
#include <string>

namespace zel {

class QtMessageSeam : public IMessageSeam {
 public:
  int MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons,
                 const std::string& caption = {}) override;
  int MessageBox2(TMessage2InfoRec& rec) override;

  // Builds the dialog MessageDlg shows (not yet shown); ResultOf maps the clicked
  // button, or the escape answer when none was clicked, to a MsgResult.
  static std::unique_ptr<QMessageBox> CreateMessageDlg(const std::string& text, MsgKind kind,
                                                       MsgButtons buttons, const std::string& caption = {});
  static int ResultOf(const QMessageBox& box);
};

// The window a box is shown over: the active window, unless it is disabled (a form under
// a progress dialog), since a box owned by a disabled window could not be answered.
QWidget* MessageParent();
// "\r" (and "\r\n") in a message become line breaks.
std::string MessageLines(const std::string& text);
// The title a dialog of this kind gets when no caption is given.
const char* KindCaption(MsgKind kind);

}  // namespace zel
