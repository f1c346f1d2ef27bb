/*
 * Shows the seam's message boxes with Qt. CreateMessageDlg builds a QMessageBox from the text,
 * kind and button set, tagging each button with the MsgResult it stands for, and ResultOf reads
 * that tag back after the box closes. MessageDlg runs the two around a modal exec(). MessageBox2
 * hands its record to TMessageBox2 over the same parent window.
 */
#include "controls/qt_message_seam.h"

#include "controls/z5_message_dlg2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace zel {

QWidget* MessageParent() {
  QWidget* w = QApplication::activeWindow();
  return w && w->isEnabled() ? w : nullptr;
}

std::string MessageLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // For example, "a\rb\r\nc" becomes "a\nb\nc": a CR becomes LF and swallows an LF right after
    // it, while a lone LF passes through unchanged.
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

const char* KindCaption(MsgKind kind) {
  switch (kind) {
    case MsgKind::Error: return "エラー";
    case MsgKind::Warning: return "警告";
    case MsgKind::Information: return "情報";
    case MsgKind::Confirmation: return "確認";
  }
  // For a value outside the four enumerators, the title is empty.
  return "";
}

namespace {
const char* kResultProperty = "zelResult";

QAbstractButton* AddButton(QMessageBox& box, const char* text, QMessageBox::ButtonRole role, int result) {
  QPushButton* b = box.addButton(QString::fromUtf8(text), role);
  // The answer is stored as a dynamic property on the button, so ResultOf needs no separate map
  // from buttons to results.
  b->setProperty(kResultProperty, result);
  return b;
}
}  // namespace

std::unique_ptr<QMessageBox> QtMessageSeam::CreateMessageDlg(const std::string& text, MsgKind kind,
                                                             MsgButtons buttons, const std::string& caption) {
  auto box = std::make_unique<QMessageBox>(MessageParent());
  // fromStdString reads the text as UTF-8, so the Japanese captions show as written.
  box->setWindowTitle(QString::fromStdString(caption.empty() ? KindCaption(kind) : caption));
  box->setText(QString::fromStdString(MessageLines(text)));
  // Plain text, so a '<' in a message is shown as written rather than taken as markup.
  box->setTextFormat(Qt::PlainText);
  switch (kind) {
    case MsgKind::Error: box->setIcon(QMessageBox::Critical); break;
    case MsgKind::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgKind::Information: box->setIcon(QMessageBox::Information); break;
    case MsgKind::Confirmation: box->setIcon(QMessageBox::Question); break;
  }
  QAbstractButton* escape = nullptr;
  QAbstractButton* first = nullptr;
  // The escape button gives the answer when the box is closed without a click: OK or Yes for the
  // one-button sets, No or Cancel for the two-button sets.
  switch (buttons) {
    case MsgButtons::OK:
      first = escape = AddButton(*box, "OK", QMessageBox::AcceptRole, mrOk);
      break;
    case MsgButtons::YesNo:
      first = AddButton(*box, "はい(&Y)", QMessageBox::YesRole, mrYes);
      escape = AddButton(*box, "いいえ(&N)", QMessageBox::NoRole, mrNo);
      break;
    case MsgButtons::OKCancel:
      first = AddButton(*box, "OK", QMessageBox::AcceptRole, mrOk);
      escape = AddButton(*box, "キャンセル", QMessageBox::RejectRole, mrCancel);
      break;
    case MsgButtons::Yes:
      first = escape = AddButton(*box, "はい(&Y)", QMessageBox::YesRole, mrYes);
      break;
  }
  box->setEscapeButton(escape);
  // The first button (OK or Yes) answers Enter.
  box->setDefaultButton(qobject_cast<QPushButton*>(first));
  return box;
}

int QtMessageSeam::ResultOf(const QMessageBox& box) {
  QAbstractButton* b = box.clickedButton();
  // When no button was clicked, the escape button's answer is used, and mrCancel when the box has
  // none.
  if (!b) b = box.escapeButton();
  return b ? b->property(kResultProperty).toInt() : mrCancel;
}

int QtMessageSeam::MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons,
                              const std::string& caption) {
  auto box = CreateMessageDlg(text, kind, buttons, caption);
  box->exec();
  return ResultOf(*box);
}

int QtMessageSeam::MessageBox2(TMessage2InfoRec& rec) {
  return TMessageBox2::Execute(rec, MessageParent());
}

}  // namespace zel
