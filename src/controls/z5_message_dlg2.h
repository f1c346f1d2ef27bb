#pragma once
// TMessageBox2: up to ten coloured lines (some of them links), an icon by kind, up to three
// buttons from the button table and an optional agree check box, filled from a record.
#include "platform/message_seam.h"

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace zel {

struct TMessage2Button {
  const char* caption;
  int result;
};
// The button table in bit order: bit n of TMessage2InfoRec::buttons shows entry n.
extern const std::array<TMessage2Button, 11> kMessage2Buttons;

// 0x00BBGGRR as the record stores colours.
QColor ColorFromBGR(uint32_t bgr);

class TMessageBox2 : public QDialog {
  Q_OBJECT
 public:
  explicit TMessageBox2(const TMessage2InfoRec& rec, QWidget* parent = nullptr);

  // Shows a record modally; returns the modal result and stores the agree state in rec.
  static int Execute(TMessage2InfoRec& rec, QWidget* parent = nullptr);

  // The clipboard text of Ctrl+C: dashes, caption, dashes, the ten lines, each ending CR LF.
  std::string CopyText() const;
  bool AgreeChecked() const;

  QLabel* Label(int i) const { return labels_[static_cast<size_t>(i)]; }
  QPushButton* Button(int i) const { return buttons_[static_cast<size_t>(i)]; }
  QCheckBox* AgreeBox() const { return agree_; }
  QLabel* Image1() const { return image_; }

  void reject() override;  // Esc and the window's close give 2

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void OpenLink(int line);

  TMessage2InfoRec rec_;
  std::array<QLabel*, 10> labels_{};
  std::array<QPushButton*, 3> buttons_{};
  QCheckBox* agree_ = nullptr;
  QLabel* image_ = nullptr;
};

}  // namespace zel
