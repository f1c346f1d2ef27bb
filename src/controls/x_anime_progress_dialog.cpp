/*
 * Shows a waiting window with an animation, one text line and a cancel button while work runs on
 * the user-interface thread. TxAnimate either plays a QMovie or draws a timer-driven spinner.
 * TxProgressForm is the window that holds it and can run one queued task after it first appears.
 * TxAnimeProgressDialog keeps the settings, builds a new form on each Show and deletes it in
 * Close. If OnShow is set, Show runs it inside a modal loop and returns only after the window is
 * gone; otherwise Show disables the owner window and returns, and the caller must later call
 * Close.
 */
#include "controls/x_anime_progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace zel {

// ---- TxAnimate ----

TxAnimate::TxAnimate(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
  // Each tick moves the spinner one of its twelve steps, so a full turn takes 12 × 80 = 960 ms.
  timer_->setInterval(80);
  connect(timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % 12;
    update();
  });
}

TxAnimate::~TxAnimate() = default;

// The old movie is stopped and dropped first. If the control was running, it resumes with whatever
// remains: the new movie, or the spinner when the file failed and a common animation is set.
bool TxAnimate::SetFileName(const std::string& file) {
  const bool wasActive = Active();
  if (movie_) movie_->stop();
  movie_.reset();
  if (!file.empty() && QFileInfo::exists(QString::fromStdString(file))) {
    auto m = std::make_unique<QMovie>(QString::fromStdString(file));
    if (m->isValid()) {
      // A repaint on every frame change is what moves the picture, since paintEvent draws the
      // movie's current pixmap.
      connect(m.get(), &QMovie::frameChanged, this, [this](int) { update(); });
      movie_ = std::move(m);
    }
  }
  if (wasActive) SetActive(true);
  update();
  return movie_ != nullptr;
}

// Choosing a spinner does not start it; only SetActive starts the timer.
void TxAnimate::SetCommonAVI(TCommonAVI avi) {
  common_ = avi;
  if (common_ == TCommonAVI::aviNone) timer_->stop();
  update();
}

bool TxAnimate::HasAnimation() const { return movie_ || common_ != TCommonAVI::aviNone; }

bool TxAnimate::Active() const {
  // While a movie is loaded, its state counts and the spinner timer is ignored.
  if (movie_) return movie_->state() == QMovie::Running;
  return timer_->isActive();
}

void TxAnimate::SetActive(bool on) {
  if (movie_) {
    // Pausing rather than stopping keeps the current frame on screen.
    on ? movie_->start() : movie_->setPaused(true);
    return;
  }
  if (on && common_ != TCommonAVI::aviNone)
    timer_->start();
  else
    timer_->stop();
}

void TxAnimate::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (movie_) {
    const QPixmap frame = movie_->currentPixmap();
    if (frame.isNull()) return;
    // The frame is scaled to fit with its aspect ratio kept, then centred, so any spare width or
    // height is split evenly.
    const QPixmap scaled = frame.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    return;
  }
  if (common_ == TCommonAVI::aviNone) return;
  // Twelve spokes; the one at the current step is darkest and the trail fades.
  const double r = std::min(width(), height()) / 2.0;
  p.translate(width() / 2.0, height() / 2.0);
  for (int i = 0; i < 12; ++i) {
    // For example, with step_ = 5, spoke 5 has age 0 and alpha 1, spoke 4 has age 1 and alpha
    // 12/13, and spoke 6 has age 11 and alpha 2/13.
    const int age = (step_ - i + 12) % 12;
    QColor c(0, 64, 160);
    c.setAlphaF(1.0 - age / 13.0);
    p.setPen(QPen(c, std::max(2.0, r / 5.0), Qt::SolidLine, Qt::RoundCap));
    // Spoke i lies i × 30° clockwise from twelve o'clock, because screen y grows downward and so
    // the y value is -cos. It runs from 45% to 85% of the radius.
    const double a = i * M_PI / 6.0;
    p.drawLine(QPointF(std::sin(a) * r * 0.45, -std::cos(a) * r * 0.45),
               QPointF(std::sin(a) * r * 0.85, -std::cos(a) * r * 0.85));
  }
}

// ---- TxProgressForm ----

TxProgressForm::TxProgressForm(Qt::WindowFlags flags) : QDialog(nullptr, flags) {
  // The form has no Qt parent. The children get their geometry later, from
  // TxAnimeProgressDialog::Layout.
  Animate1 = new TxAnimate(this);
  Animate1->setObjectName("Animate1");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setTextFormat(Qt::PlainText);
  btnCancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
  btnCancel->setObjectName("btnCancel");
}

void TxProgressForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (OnShown) {
    // The task is moved out and cleared before it is queued, so it runs only once. Because it is
    // queued, it runs from the event loop after the show has finished, which is inside exec for a
    // modal form.
    auto work = std::move(OnShown);
    OnShown = nullptr;
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
  }
}

void TxProgressForm::closeEvent(QCloseEvent* e) {
  // Only the dialog closes its window; the user cannot close it from the title bar.
  if (e->spontaneous()) e->ignore();
  else QDialog::closeEvent(e);
}

// ---- TxAnimeProgressDialog ----

TxAnimeProgressDialog::TxAnimeProgressDialog(QObject* owner) : QObject(owner) {}

// Destroying the object re-enables a parent it disabled and frees the window.
TxAnimeProgressDialog::~TxAnimeProgressDialog() { Close(); }

void TxAnimeProgressDialog::SetCaption(const std::string& s) {
  caption_ = s;
  // Before Show, the caption is only stored; Show applies it.
  if (shown_ && form_) form_->setWindowTitle(QString::fromStdString(s));
}

void TxAnimeProgressDialog::SetInfoLabel(const std::string& s) {
  infoLabel_ = s;
  if (shown_ && form_) {
    form_->Label1->setText(QString::fromStdString(s));
    // Painting at once and pumping events, with keyboard and mouse input left out, lets the text
    // and animation update while the caller keeps the thread busy.
    form_->Label1->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void TxAnimeProgressDialog::SetLabelPosition(TxLabelPosition p) { labelPosition_ = p; }

void TxAnimeProgressDialog::SetCommonAVI(TCommonAVI a) {
  commonAvi_ = a;
  if (form_) form_->Animate1->SetCommonAVI(a);
}

void TxAnimeProgressDialog::SetAviFile(const std::string& file) {
  aviFile_ = file;
  if (shown_ && form_) {
    // While the window is shown, a missing file is forgotten, so that AviFile matches what plays.
    if (!file.empty() && !QFileInfo::exists(QString::fromStdString(file))) aviFile_.clear();
    form_->Animate1->SetFileName(aviFile_);
  }
}

bool TxAnimeProgressDialog::AnimeActive() const {
  // Without a window, the stored wish is reported.
  if (form_) return form_->Animate1->Active();
  return animeActive_;
}

void TxAnimeProgressDialog::SetAnimeActive(bool on) {
  animeActive_ = on;
  if (form_) form_->Animate1->SetActive(on);
}

void TxAnimeProgressDialog::Layout(double scale) {
  // Geometry is designed for a 380×100 client area at scale 1. At scale 1.25 this becomes 475×125.
  auto s = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  TxProgressForm* f = form_;
  const int clientW = s(380), clientH = s(100);
  f->setFixedSize(clientW, clientH);
  const int lineH = f->Label1->fontMetrics().boundingRect("Wq").height();
  int animTop = s(16), labelTop = s(24);
  if (cancelBtnShow_) {
    f->btnCancel->setGeometry(s(152), s(67), s(76), s(23));
    f->btnCancel->show();
  } else {
    f->btnCancel->hide();
    // With no button, the label and animation are centred vertically. At scale 1, the animation
    // runs from y 30 to 62 and the label starts at y 42.
    labelTop = clientH / 2 - s(8);
    animTop = clientH / 2 - s(20);
  }
  f->Animate1->setGeometry(s(20), animTop, s(32), s(32));
  if (labelPosition_ == xlpRight)
    f->Label1->setGeometry(s(60), labelTop, s(300), lineH);
  else
    f->Label1->setGeometry(s(20), s(52), s(300), lineH);
}

void TxAnimeProgressDialog::Show(QWidget* form) {
  // A second Show replaces the first window.
  if (shown_) Close();
  cancelPressed_ = false;
  parent_ = form ? form->window() : nullptr;

  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (!parent_ && !OnShow) flags |= Qt::WindowStaysOnTopHint;
  form_ = new TxProgressForm(flags);
  TxProgressForm* f = form_;
  f->setObjectName("TxProgressForm");
  // The window follows its form's font; geometry grows with the font's height.
  double scale = 1.0;
  if (parent_) {
    const int own = f->fontMetrics().height();
    const int theirs = QFontMetrics(form->font()).height();
    // For example, a form font 18 px high against 15 px for the dialog's own font gives a scale of
    // 1.2.
    if (own > 0 && theirs > 0) scale = static_cast<double>(theirs) / own;
    f->setFont(form->font());
  }
  f->setWindowTitle(QString::fromStdString(caption_));
  f->Animate1->SetCommonAVI(commonAvi_);
  f->Animate1->SetFileName(aviFile_);
  f->Label1->setText(QString::fromStdString(infoLabel_));
  connect(f->btnCancel, &QPushButton::clicked, this, [this] { cancelPressed_ = true; });
  Layout(scale);
  shown_ = true;
  // This runs after the movie or spinner has been chosen, so the right kind starts.
  f->Animate1->SetActive(animeActive_);

  if (parent_) {
    // Owner window without Qt parenthood: disabling the form must not disable this window.
    f->winId();
    if (QWindow* w = f->windowHandle(); w && parent_->windowHandle()) w->setTransientParent(parent_->windowHandle());
  }

  if (OnShow) {
    std::exception_ptr error;
    f->setWindowModality(Qt::ApplicationModal);
    // The guard lets the task finish without touching a form that has already been deleted.
    QPointer<TxProgressForm> guard(f);
    f->OnShown = [this, guard, &error] {
      try {
        OnShow();
      } catch (...) {
        error = std::current_exception();
      }
      // done ends the exec loop below. An exception is kept in error, which is a local of Show,
      // and thrown only once the window is freed.
      if (guard) guard->done(QDialog::Accepted);
    };
    inModal_ = true;
    f->exec();
    inModal_ = false;
    // inModal_ is cleared first, so this Close really frees the window.
    Close();
    if (error) std::rethrow_exception(error);
    return;
  }

  if (parent_) {
    const QRect pr = parent_->frameGeometry();
    QRect r = f->frameGeometry();
    r.moveCenter(pr.center());
    if (QScreen* screen = parent_->screen()) {
      const QRect avail = screen->availableGeometry();
      // The centred window is clamped into the screen's available area. For example, with the area
      // spanning x 0–1919 and a 400-wide window, the left edge ends up between 0 and 1519.
      r.moveLeft(std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() - r.width())));
      r.moveTop(std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() - r.height())));
    }
    f->move(r.topLeft());
    if (parent_->isEnabled()) {
      parent_->setEnabled(false);
      // Only a parent this object disabled is enabled again by Close.
      disabledParent_ = true;
    }
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = f->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    f->move(r.topLeft());
  }
  f->show();
  // Let the window paint and the animation start before the caller's work takes the thread.
  QEventLoop wait;
  // The wait is about 50 ms.
  QTimer::singleShot(50, &wait, &QEventLoop::quit);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void TxAnimeProgressDialog::Close() {
  // Work run by the modal window may close it; the modal loop ends first, Show frees it.
  if (inModal_) {
    if (form_) form_->done(QDialog::Accepted);
    return;
  }
  // The parent is enabled before the form goes away.
  if (disabledParent_ && parent_) parent_->setEnabled(true);
  disabledParent_ = false;
  const bool hadWindow = form_ != nullptr;
  shown_ = false;
  if (form_) {
    TxProgressForm* f = form_;
    // form_ is cleared before the delete, so any re-entry during hide or OnClose sees no window.
    form_ = nullptr;
    f->hide();
    delete f;
  }
  // OnClose fires only when a window really closed, not on repeated calls or on the destructor's
  // call without a Show.
  if (hadWindow && OnClose) OnClose();
}

}  // namespace zel
