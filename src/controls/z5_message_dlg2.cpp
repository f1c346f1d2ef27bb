/*
 * Builds a fixed-size message dialog from a TMessage2InfoRec. The constructor places an icon and
 * ten line labels at fixed rows, adds an optional agree check box, centres up to three buttons in
 * a bottom panel and then sizes the window to fit. Each button ends the dialog through done with
 * its table entry's result, and reject maps Esc and close to mrCancel. Link lines send their
 * clicks through the dialog's event filter, which opens the URL. Execute builds and runs the box
 * and copies the agree state back into the caller's record.
 */
#include "controls/z5_message_dlg2.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace zel {

const std::array<TMessage2Button, 11> kMessage2Buttons = {{
    {"はい(&Y)", mrYes},
    {"いいえ(&N)", mrNo},
    {"OK(&O)", mrOk},
    {"ｷｬﾝｾﾙ(&C)", mrCancel},
    {"中断(&A)", mrAbort},
    {"再試行(&R)", mrRetry},
    {"無視(&I)", mrIgnore},
    {"すべて(&A)", mrAll},
    {"すべていいえ", mrNoToAll},
    {"すべてはい", mrYesToAll},
    {"ヘルプ(&H)", mrNone},
}};

// Takes the bytes low byte first: 0x0000FF gives pure red and 0xFF0000 gives pure blue, and the
// top byte is ignored.
QColor ColorFromBGR(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

namespace {
constexpr int kLabelLeft = 80;
constexpr int kLabelTop = 24;
constexpr int kLineStep = 24;
constexpr int kMinWidth = 500;
constexpr int kButtonHeight = 25;
constexpr int kButtonPanel = 50;  // the bottom panel holding the buttons
constexpr int kAgreeHeight = 28;
constexpr int kGap = 10;

int LabelTop(int i) { return kLabelTop + kLineStep * i; }

// Kinds 0 to 2 pick the warning, critical and information icons, and any other value gives the
// question icon.
QStyle::StandardPixmap IconOfKind(int kind) {
  switch (kind) {
    case 0: return QStyle::SP_MessageBoxWarning;
    case 1: return QStyle::SP_MessageBoxCritical;
    case 2: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
  }
}
}  // namespace

TMessageBox2::TMessageBox2(const TMessage2InfoRec& rec, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      rec_(rec) {
  setWindowTitle(QString::fromStdString(rec_.caption));
  setFont(QApplication::font("QMessageBox"));

  image_ = new QLabel(this);
  image_->setObjectName("Image1");
  image_->setGeometry(20, 16, 41, 41);
  // Any kind of 3 or below, negative values included, shows a 41 by 41 standard icon. Larger kinds
  // leave the image label empty.
  if (rec_.kind <= 3) image_->setPixmap(style()->standardIcon(IconOfKind(rec_.kind)).pixmap(41, 41));

  // Lines keep their fixed places, so an empty line between two texts stays a gap.
  int rightEdge = 0;
  int lastUsed = -1;
  int used = 0;
  for (int i = 0; i < 10; ++i) {
    const TMessage2Line& line = rec_.lines[static_cast<size_t>(i)];
    auto* l = new QLabel(this);
    labels_[static_cast<size_t>(i)] = l;
    l->setObjectName(QString("Label%1").arg(i + 1));
    l->setTextFormat(Qt::PlainText);
    l->setText(QString::fromStdString(line.text));
    QPalette pal = l->palette();
    // A non-empty link makes the line an underlined blue label with a hand cursor, and the
    // record's colour is not used for it.
    if (!line.link.empty()) {
      QFont f = l->font();
      f.setUnderline(true);
      l->setFont(f);
      pal.setColor(QPalette::WindowText, Qt::blue);
      l->setCursor(Qt::PointingHandCursor);
      l->installEventFilter(this);
    } else {
      pal.setColor(QPalette::WindowText, ColorFromBGR(line.colour));
    }
    l->setPalette(pal);
    // Each label is its text width plus 2 pixels wide, so an empty line is nearly zero wide but
    // still holds its row.
    const int w = l->fontMetrics().horizontalAdvance(l->text());
    l->setGeometry(kLabelLeft, LabelTop(i), w + 2, l->fontMetrics().height() + 2);
    if (!line.text.empty()) {
      rightEdge = std::max(rightEdge, kLabelLeft + w);
      lastUsed = i;
      ++used;
    }
  }

  // If the widest text ends at 620 the width is 650. Shorter texts still give at least 500 + 30 =
  // 530.
  const int width = std::max(kMinWidth, rightEdge) + 30;
  // Height runs to the label after the last used line; counting only the non-empty lines
  // would cut off a text that follows an empty line.
  const int rows = std::max({used, lastUsed + 1, 2});
  int bodyBottom = LabelTop(rows);

  if (rec_.agreeMode != 0) {
    agree_ = new QCheckBox(QString::fromStdString(rec_.agreeCaption.empty() ? "同意する" : rec_.agreeCaption), this);
    agree_->setObjectName("chkAgree");
    agree_->adjustSize();
    agree_->move(kLabelLeft, bodyBottom);
    bodyBottom += kAgreeHeight;
  }

  // At most three buttons, taken in table order.
  std::vector<const TMessage2Button*> chosen;
  // A buttons value of 0b101 picks the mrYes and mrOk entries. Set bits after the first three
  // found are ignored, and so are bits 11 and up.
  for (size_t bit = 0; bit < kMessage2Buttons.size() && chosen.size() < 3; ++bit)
    if (rec_.buttons & (1u << bit)) chosen.push_back(&kMessage2Buttons[bit]);
  // Every shown button gets the same width: the widest size hint, and never less than 75.
  int bw = 75;
  for (size_t i = 0; i < 3; ++i) {
    auto* b = new QPushButton(this);
    buttons_[i] = b;
    b->setObjectName(QString("btnButton%1").arg(i + 1));
    if (i < chosen.size()) {
      b->setText(QString::fromUtf8(chosen[i]->caption));
      bw = std::max(bw, b->sizeHint().width());
      const int result = chosen[i]->result;
      // A button without a modal result (help) does not close the box.
      if (result != mrNone) connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    } else {
      // Unused slots still get a hidden button, so Button(i) is non-null for all three indexes.
      b->hide();
    }
  }
  const int cx = width / 2;
  const int by = bodyBottom + (kButtonPanel - kButtonHeight) / 2;
  std::array<int, 3> xs{};
  switch (chosen.size()) {
    // With width 530 and bw 75, cx is 265. One button starts at 228, two start at 180 and 275, and
    // three start at 143, 228 and 313.
    case 1: xs[0] = cx - bw / 2; break;
    case 2: xs[0] = cx - kGap - bw; xs[1] = cx + kGap; break;
    case 3:
      xs[1] = cx - bw / 2;
      xs[0] = xs[1] - kGap - bw;
      xs[2] = xs[1] + bw + kGap;
      break;
    default: break;
  }
  for (size_t i = 0; i < chosen.size(); ++i) buttons_[i]->setGeometry(xs[i], by, bw, kButtonHeight);

  // In agree mode 1 the first button starts disabled and follows the check box through the toggled
  // connection.
  if (agree_ && rec_.agreeMode == 1 && !chosen.empty()) {
    buttons_[0]->setEnabled(false);
    connect(agree_, &QCheckBox::toggled, buttons_[0], &QPushButton::setEnabled);
  }
  if (agree_) {
    agree_->setFocus();
  } else if (!chosen.empty() && buttons_[0]->isEnabled()) {
    buttons_[0]->setDefault(true);
    buttons_[0]->setFocus();
  }

  setFixedSize(width, bodyBottom + kButtonPanel);
}

// The box lives on the stack, so the agree state is read after exec returns and before the box is
// destroyed.
int TMessageBox2::Execute(TMessage2InfoRec& rec, QWidget* parent) {
  TMessageBox2 box(rec, parent);
  const int result = box.exec();
  rec.agreeResult = box.AgreeChecked();
  return result;
}

bool TMessageBox2::AgreeChecked() const { return agree_ && agree_->isChecked(); }

// The result is mrCancel instead of QDialog's usual rejected code.
void TMessageBox2::reject() { done(mrCancel); }

// Empty lines are written too, so the text always has 13 lines, each ending in CR LF.
std::string TMessageBox2::CopyText() const {
  const std::string dashes(27, '-');
  std::string out = dashes + "\r\n" + rec_.caption + "\r\n" + dashes + "\r\n";
  for (const auto& line : rec_.lines) out += line.text + "\r\n";
  return out;
}

void TMessageBox2::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Ctrl with keypad 3 also copies, alongside Ctrl+C.
  const bool padThree = e->key() == Qt::Key_3 && (e->modifiers() & Qt::KeypadModifier);
  if (ctrl && (e->key() == Qt::Key_C || padThree)) {
    QApplication::clipboard()->setText(QString::fromStdString(CopyText()));
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Only a left-button release on a line label is consumed. Every other event passes on to QDialog.
bool TMessageBox2::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    for (int i = 0; i < 10; ++i)
      if (obj == labels_[static_cast<size_t>(i)] && me->button() == Qt::LeftButton) {
        OpenLink(i);
        return true;
      }
  }
  return QDialog::eventFilter(obj, e);
}

void TMessageBox2::OpenLink(int line) {
  const std::string& link = rec_.lines[static_cast<size_t>(line)].link;
  if (link.empty()) return;
  QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(link)));
  QLabel* l = labels_[static_cast<size_t>(line)];
  QPalette pal = l->palette();
  // The visited colour lasts only as long as this dialog.
  pal.setColor(QPalette::WindowText, QColor(128, 0, 128));  // visited
  l->setPalette(pal);
}

}  // namespace zel
