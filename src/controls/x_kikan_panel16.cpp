/*
 * Lets the user pick a period within one fiscal year from a strip of sixteen label cells. SetKikan
 * turns the closing day and the year's dates into cell texts, a cell-to-month map and the
 * selectable range first_..last_. Mouse and keyboard handlers move anchor_ and current_, and
 * completing a selection stores them, ordered, in stno_/edno_ and raises OnMouseUp. Every colour
 * change goes through PaintRange, which recolours all sixteen cells from the selection, the
 * enabled state and the kakutei mode.
 */
#include "controls/x_kikan_panel16.h"

#include "database/dates.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace zel {

// For example, cell 3, the first adjustment cell, still covers 3 months; cell 15, the settlement
// cell, covers 12.
const std::array<int, 16> KikanNoToMonths = {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12};
const std::array<bool, 16> KikanNoIsKessan = {false, false, false, true, false, false, false, true,
                                              false, false, false, true, false, false, false, true};

namespace {
QColor ButtonFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }
QColor WindowText() { return QApplication::palette().color(QPalette::Active, QPalette::WindowText); }
const QColor kGrayText(109, 109, 109);
const QColor kFocusColour(128, 128, 128);
const QColor kSilver(192, 192, 192);

// 99 stands for month end; other closing days must fall on days every month has.
bool ValidClosingDay(int c) { return (c >= 1 && c <= 28) || c == 99; }
}  // namespace

// Mouse tracking sends moves even with no button down; dragging_ filters them.
TxKikanPanel16::TxKikanPanel16(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setMouseTracking(true);  // moves reach the panel even when no button is reported held
  SetPanelColour(ButtonFace());
  // The strip keeps the size it is given; layouts must not stretch the cells.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(242, 22);
  for (int i = 0; i < 16; ++i) {
    auto* c = new QLabel(this);
    c->setObjectName(QString("No%1").arg(i + 1));
    c->setProperty("Tag", i);
    c->setAlignment(Qt::AlignCenter);
    c->setAutoFillBackground(true);
    // The panel does all mouse work; a cell only shows its state.
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    // This placement is temporary; Layout replaces it.
    c->setGeometry(4 + 18 * i, 4, 18, 18);
    cells_[static_cast<size_t>(i)] = c;
  }
  // The default is the current calendar year, closing at month end, with data starting on the
  // first day.
  const int year = TDate::Today().Year();
  SetKikan(99, TDate::FromYMD(year, 1, 1), TDate::FromYMD(year, 12, 31), TDate::FromYMD(year, 1, 1));
}

TDate TxKikanPanel16::ClosingDateOf(int k) const {
  if (!ValidClosingDay(closingDay_)) {
    // An invalid closing day beeps and falls back to the fiscal start.
    QApplication::beep();
    return kishu_;
  }
  return ClosingDate(k, closingDay_, kishu_);
}

int TxKikanPanel16::CellOfDate(TDate d) const {
  const int e = ClosingMonthDiff(closingDay_, d, kishu_);
  // Months are numbered from the fiscal start and one adjustment cell is skipped after each three
  // months. For example, month 4 goes to cell 5. Any other difference, negative or above 14, goes
  // to cell 15.
  if (e >= 0 && e <= 2) return e;
  if (e >= 3 && e <= 5) return e + 1;
  if (e >= 6 && e <= 8) return e + 2;
  if (e >= 9 && e <= 11) return e + 3;
  if (e >= 12 && e <= 14) return e + 4;
  return 15;
}

void TxKikanPanel16::SetKikan(int closingDay, TDate kishu, TDate kimatu, TDate kaisi) {
  closingDay_ = closingDay;
  kishu_ = kishu;
  kimatu_ = kimatu;
  kaisi_ = kaisi;

  // A year of more than fifteen closing months would put the settlement cell past the strip.
  const int c = std::min(CellOfDate(kimatu), 14);
  lastNo_ = c + 1;
  last_ = kessan_ ? c + 1 : c;
  // Data that started before the year (or has no start) is selectable from the first cell.
  int f = (kaisi.IsEmpty() || kaisi < kishu) ? 0 : CellOfDate(kaisi);
  f = std::min(f, last_);
  first_ = f;
  stno_ = f;
  edno_ = kikanMove_ ? last_ : f;

  for (int j = 0; j < 16; ++j) {
    QLabel* cell = cells_[static_cast<size_t>(j)];
    map_[static_cast<size_t>(j)] = -1;
    cell->setVisible(true);
    cell->setEnabled(j >= f);
    cell->setText(QString());
  }
  for (int j = 0; j <= lastNo_; ++j) {
    // Each earlier adjustment cell is taken away to get the month. For example, cell 5 gives month
    // 4 and cell 14 gives month 11.
    const int month = j - j / 4;
    const TDate date = ClosingDateOf(month);
    QLabel* cell = cells_[static_cast<size_t>(j)];
    if (j == lastNo_) {
      cell->setText(QString::fromUtf8("決"));
      // Each shown cell maps to itself except the settlement cell, which always maps to 15. Cells
      // that are not set up keep -1.
      map_[static_cast<size_t>(j)] = 15;
    } else if (j == 3 || j == 7 || j == 11) {
      cell->setText(QString::fromUtf8("・"));
      map_[static_cast<size_t>(j)] = j;
    } else {
      cell->setText(QString::number(date.Month()));
      map_[static_cast<size_t>(j)] = j;
    }
  }
  for (int j = lastNo_ + 1; j < 16; ++j) cells_[static_cast<size_t>(j)]->setVisible(false);
  if (!kessan_) cells_[static_cast<size_t>(lastNo_)]->setVisible(false);

  anchor_ = stno_;
  current_ = edno_;
  Layout();
  Repaint();
}

int TxKikanPanel16::MonthNoOf(int no) const {
  // Numbers outside 0..15 pass through unchanged.
  if (no < 0 || no > 15) return no;
  return map_[static_cast<size_t>(no)];
}

void TxKikanPanel16::SetStno(int v) {
  if (v == stno_) return;
  stno_ = v;
  Repaint();
}

void TxKikanPanel16::SetEdno(int v) {
  // The end is clamped to the settlement cell; the start is not clamped.
  v = std::min(v, lastNo_);
  if (v == edno_) return;
  edno_ = v;
  Repaint();
}

void TxKikanPanel16::SetKikanMove(bool v) {
  kikanMove_ = v;
  // Without period moving, the selection shrinks to its start cell.
  if (!v) edno_ = stno_;
  Repaint();
}

void TxKikanPanel16::SetKESSAN(bool v) {
  // Acting only on a change keeps the last selectable cell from drifting on repeated sets.
  if (v == kessan_) return;
  kessan_ = v;
  // Turning settlement on opens the next cell as "決"; turning it off greys out the last cell and
  // clamps both ends of the selection to the new last_.
  if (v) {
    if (last_ < 15) {
      ++last_;
      QLabel* cell = cells_[static_cast<size_t>(last_)];
      cell->setEnabled(true);
      cell->setVisible(true);
      cell->setText(QString::fromUtf8("決"));
    }
  } else if (last_ >= 0) {
    QLabel* cell = cells_[static_cast<size_t>(last_)];
    cell->setEnabled(false);
    cell->setText(QString());
    PaintCell(last_, ButtonFace(), WindowText());
    --last_;
    // A selection may not keep a cell that can no longer be chosen.
    edno_ = std::min(edno_, last_);
    stno_ = std::min(stno_, last_);
  }
  Repaint();
}

void TxKikanPanel16::SetKakuteiMode(bool v) {
  if (v == kakuteiMode_) return;
  kakuteiMode_ = v;
  Repaint();
}

void TxKikanPanel16::SetKakuteiMNo(int v) {
  if (v == kakuteiMNo_) return;
  kakuteiMNo_ = v;
  Repaint();
}

void TxKikanPanel16::SetColour(QColor& field, const QColor& c) {
  if (field == c) return;
  field = c;
  Repaint();
}

void TxKikanPanel16::SetPanelColour(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c);
  setPalette(pal);
}

void TxKikanPanel16::Layout() {
  // The cell width is rounded from the inner width. A width of 242 gives round(234 / 16) = 15. Any
  // positive leftover goes one pixel each to the leading cells.
  const int w = static_cast<int>(std::lround((width() - 8) / 16.0));
  const int h = height() - 6;
  int extra = width() - 8 - 16 * w;
  int given = 0;
  // Two-figure months must stay apart in narrow cells: shrink the cells' font until "12" fits.
  QFont f = font();
  // Shrinking is in half-point steps and stops at 6 pt.
  for (double pt = f.pointSizeF(); pt > 6 && QFontMetrics(f).horizontalAdvance("12") > w - 3; pt -= 0.5)
    f.setPointSizeF(pt - 0.5);
  for (QLabel* cell : cells_) cell->setFont(f);
  for (int i = 0; i < 16; ++i) {
    const int one = extra > 0 ? 1 : 0;
    cells_[static_cast<size_t>(i)]->setGeometry(4 + i * w + given, 3, w + one, h);
    given += one;
    extra -= one;
  }
}

QSize TxKikanPanel16::sizeHint() const { return size(); }

void TxKikanPanel16::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  if (inResize_) return;
  const int w = static_cast<int>(std::lround((width() - 8) / 16.0));
  // The panel snaps to sixteen equal cells plus the border, so 242 becomes 16 × 15 + 8 = 248.
  // inResize_ stops the nested resize from recursing.
  if (width() != 16 * w + 8) {
    inResize_ = true;
    resize(16 * w + 8, height());
    inResize_ = false;
  }
  Layout();
}

void TxKikanPanel16::PaintCell(int n, const QColor& back, const QColor& font) {
  QLabel* cell = cells_[static_cast<size_t>(n)];
  QPalette pal = cell->palette();
  pal.setColor(QPalette::Window, back);
  pal.setColor(QPalette::WindowText, font);
  cell->setPalette(pal);
}

void TxKikanPanel16::PaintRange(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  for (int i = 0; i < 16; ++i) {
    const bool inside = i >= lo && i <= hi;
    // A disabled panel shows only the range in silver with grey text. Otherwise the range colours
    // come first, then kakutei colours for cells before kakuteiMNo_, then the plain colours.
    if (!isEnabled())
      PaintCell(i, inside ? kSilver : ButtonFace(), kGrayText);
    else if (inside)
      PaintCell(i, backColor_, fontColor_);
    else if (kakuteiMode_ && i < kakuteiMNo_)
      PaintCell(i, kakuteiBackColor_, kakuteiFontColor_);
    else
      PaintCell(i, ButtonFace(), WindowText());
  }
}

void TxKikanPanel16::changeEvent(QEvent* e) {
  QFrame::changeEvent(e);
  // The colours depend on isEnabled, so enabling or disabling the panel must repaint it.
  if (e->type() == QEvent::EnabledChange) Repaint();
}

int TxKikanPanel16::CellAt(QPoint p) const {
  for (int i = 0; i < 16; ++i) {
    const QLabel* cell = cells_[static_cast<size_t>(i)];
    // Hidden cells cannot be hit; -1 means no cell.
    if (!cell->isHidden() && cell->geometry().contains(p)) return i;
  }
  return -1;
}

void TxKikanPanel16::RaiseMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
  if (OnMouseUp) OnMouseUp(this, button, shift, pos);
}

void TxKikanPanel16::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QFrame::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  pressed_ = true;
  const int n = CellAt(e->position().toPoint());
  // Nothing to select there (hidden, past the last selectable cell, before the data start).
  if (n < 0 || n > last_ || !cells_[static_cast<size_t>(n)]->isEnabled()) {
    // The saved selection is restored, so the release commits it unchanged while still raising
    // OnMouseUp.
    anchor_ = stno_;
    current_ = edno_;
    return;
  }
  anchor_ = current_ = n;
  dragging_ = true;
  PaintRange(n, n);
}

void TxKikanPanel16::mouseMoveEvent(QMouseEvent* e) {
  // Without period moving, a drag keeps the single pressed cell.
  if (!dragging_ || !kikanMove_) return;
  const int n = CellAt(e->position().toPoint());
  if (n < 0 || n > last_ || !cells_[static_cast<size_t>(n)]->isEnabled()) return;
  current_ = n;
  PaintRange(anchor_, current_);
}

void TxKikanPanel16::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressed_) return QFrame::mouseReleaseEvent(e);
  pressed_ = false;
  dragging_ = false;
  stno_ = std::min(anchor_, current_);
  // The end is clamped to lastNo_, just as SetEdno clamps it.
  edno_ = std::min(std::max(anchor_, current_), lastNo_);
  Repaint();
  RaiseMouseUp(e->button(), e->modifiers(), e->position().toPoint());
}

void TxKikanPanel16::keyPressEvent(QKeyEvent* e) {
  // Shift only extends the selection when no mouse button is down.
  const bool shiftOnly = e->modifiers() == Qt::ShiftModifier && QApplication::mouseButtons() == Qt::NoButton;
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const bool left = e->key() == Qt::Key_Left;
      const int step = left ? -1 : 1;
      const auto canMove = [&](int from) { return left ? from > first_ : from < last_; };
      // Shift+Right from anchor 4 and current 4 makes current 5, giving 4..5. A plain Right moves
      // both to 5. Moves stop at first_ and last_.
      if (kikanMove_ && shiftOnly && canMove(current_)) {
        current_ += step;
      } else if (canMove(anchor_)) {
        anchor_ += step;
        current_ = anchor_;
      }
      // Kept ordered at once, so a selection read while Shift is still held is sound.
      stno_ = std::min(anchor_, current_);
      edno_ = std::max(anchor_, current_);
      keySelecting_ = true;
      PaintRange(anchor_, current_);
      return;
    }
    case Qt::Key_Up:
      focusNextPrevChild(false);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      keySelecting_ = false;
      // Enter commits as if clicked, with a dummy position, then moves focus on.
      RaiseMouseUp(Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
      focusNextPrevChild(true);
      return;
    default:
      QFrame::keyPressEvent(e);
  }
}

void TxKikanPanel16::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Shift) {
    // Releasing Shift recomputes the same ordered ends and repaints.
    stno_ = std::min(anchor_, current_);
    edno_ = std::max(anchor_, current_);
    Repaint();
    return;
  }
  QFrame::keyReleaseEvent(e);
}

void TxKikanPanel16::focusInEvent(QFocusEvent* e) {
  QFrame::focusInEvent(e);
  // A focused panel shows a grey background; losing focus restores the button face.
  SetPanelColour(kFocusColour);
}

void TxKikanPanel16::focusOutEvent(QFocusEvent* e) {
  QFrame::focusOutEvent(e);
  SetPanelColour(ButtonFace());
  // A keyboard selection left unfinished is committed once when focus leaves.
  if (keySelecting_) {
    keySelecting_ = false;
    RaiseMouseUp(Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
  }
}

}  // namespace zel
