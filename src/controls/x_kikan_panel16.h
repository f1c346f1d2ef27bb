#pragma once
// TxKikanPanel16: one fiscal year as a strip of 16 cells (twelve months, an adjustment cell
// after every third month and the settlement cell) from which a period is picked by mouse
// or keyboard. Cells are numbered 0..15.
#include "database/tdate.h"

#include <QColor>
#include <QFrame>
#include <array>
#include <functional>

class QLabel;

namespace zel {

// The two application-wide tables that turn a cell into months: the number of months
// covered through the cell, and whether it is an adjustment or settlement cell.
extern const std::array<int, 16> KikanNoToMonths;
extern const std::array<bool, 16> KikanNoIsKessan;

class TxKikanPanel16 : public QFrame {
  Q_OBJECT
 public:
  using TMouseEvent = std::function<void(TxKikanPanel16* sender, Qt::MouseButton button,
                                         Qt::KeyboardModifiers shift, QPoint pos)>;

  explicit TxKikanPanel16(QWidget* parent = nullptr);

  // Period set-up: closing day (1..28, 99 month end), fiscal start and end, data start.
  virtual void SetKikan(int closingDay, TDate kishu, TDate kimatu, TDate kaisi);

  int Stno() const { return stno_; }
  void SetStno(int v);
  int Edno() const { return edno_; }
  void SetEdno(int v);
  bool KikanMove() const { return kikanMove_; }
  void SetKikanMove(bool v);
  bool KESSAN() const { return kessan_; }
  void SetKESSAN(bool v);
  int StMonthNo() const { return MonthNoOf(stno_); }
  int EdMonthNo() const { return MonthNoOf(edno_); }
  int LastNo() const { return lastNo_; }
  bool KBDMOUSE() const { return kbdMouse_; }
  void SetKBDMOUSE(bool v) { kbdMouse_ = v; }

  QColor BackColor() const { return backColor_; }
  void SetBackColor(const QColor& c) { SetColour(backColor_, c); }
  QColor FontColor() const { return fontColor_; }
  void SetFontColor(const QColor& c) { SetColour(fontColor_, c); }
  QColor DisabelColor() const { return disabelColor_; }
  void SetDisabelColor(const QColor& c) { SetColour(disabelColor_, c); }
  bool KakuteiMode() const { return kakuteiMode_; }
  void SetKakuteiMode(bool v);
  int KakuteiMNo() const { return kakuteiMNo_; }
  void SetKakuteiMNo(int v);
  QColor KakuteiBackColor() const { return kakuteiBackColor_; }
  void SetKakuteiBackColor(const QColor& c) { SetColour(kakuteiBackColor_, c); }
  QColor KakuteiFontColor() const { return kakuteiFontColor_; }
  void SetKakuteiFontColor(const QColor& c) { SetColour(kakuteiFontColor_, c); }

  // The cell child "No<n+1>" of cell n, and the selectable range.
  QLabel* Cell(int n) const { return cells_[static_cast<size_t>(n)]; }
  int FirstSelectable() const { return first_; }
  int LastSelectable() const { return last_; }

  QSize sizeHint() const override;

  // Raised after every completed selection, by mouse or keyboard.
  TMouseEvent OnMouseUp;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  TDate ClosingDateOf(int k) const;
  int CellOfDate(TDate d) const;
  int CellAt(QPoint p) const;
  int MonthNoOf(int no) const;
  void Layout();
  void PaintCell(int n, const QColor& back, const QColor& font);
  void PaintRange(int lo, int hi);
  void Repaint() { PaintRange(stno_, edno_); }
  void SetColour(QColor& field, const QColor& c);
  void RaiseMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
  void SetPanelColour(const QColor& c);

  std::array<QLabel*, 16> cells_{};
  std::array<int, 16> map_{};
  TDate kishu_, kimatu_, kaisi_;
  int closingDay_ = 99;
  int first_ = 0;
  int last_ = 15;
  int lastNo_ = 15;
  int stno_ = 1;
  int edno_ = 16;
  int anchor_ = 0;
  int current_ = 0;
  bool dragging_ = false;
  bool pressed_ = false;
  bool keySelecting_ = false;
  bool kikanMove_ = true;
  bool kessan_ = true;
  bool kbdMouse_ = false;
  bool kakuteiMode_ = false;
  int kakuteiMNo_ = 0;
  bool inResize_ = false;
  QColor backColor_{0, 0, 128};
  QColor fontColor_{255, 255, 255};
  QColor disabelColor_{192, 192, 192};
  QColor kakuteiBackColor_{255, 128, 64};
  QColor kakuteiFontColor_{255, 255, 255};
};

}  // namespace zel
