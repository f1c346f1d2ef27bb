/*
 * Tests TxKikanPanel16, a strip of sixteen cells for picking a range of accounting periods. It has
 * twelve month cells, separators at cells 3, 7 and 11, and a settlement cell at 15. SetKikan
 * labels the months from the closing day and the year's start, end and data-start dates, and sets
 * LastNo and the first selectable cell. Stno and Edno then hold the selection, which changes
 * through mouse drags, keys or the setters. KikanMove allows a range, and KESSAN shows or hides
 * the settlement cell. OnMouseUp reports a finished selection; Enter and leaving the panel after
 * keyboard changes fire it too.
 */
#include "controls/x_kikan_panel16.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel {
namespace {

TDate D(int y, int m, int d) { return TDate::FromYMD(y, m, d); }

// Reads all sixteen cell texts, marking hidden cells with "-" so that hidden cells and empty ones
// can be told apart.
std::vector<std::string> Texts(const TxKikanPanel16& p) {
  std::vector<std::string> out;
  for (int i = 0; i < 16; ++i) out.push_back(p.Cell(i)->isHidden() ? "-" : p.Cell(i)->text().toStdString());
  return out;
}

struct Form {
  QWidget form;
  QLineEdit* before;
  TxKikanPanel16* panel;
  QLineEdit* after;
  int mouseUps = 0;
  QPoint lastPos{-1, -1};
  Form() {
    auto* lay = new QVBoxLayout(&form);
    before = new QLineEdit(&form);
    lay->addWidget(before);
    panel = new TxKikanPanel16(&form);
    // A fixed width of 248 gives 15-pixel cells after the 4-pixel inset on each side: (248 - 8) /
    // 16 = 15.
    panel->setFixedSize(248, 22);
    lay->addWidget(panel);
    after = new QLineEdit(&form);
    lay->addWidget(after);
    // Records each report so the tests can count reports and see the position given.
    panel->OnMouseUp = [this](TxKikanPanel16*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) {
      ++mouseUps;
      lastPos = pos;
    };
    form.show();
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
  }
  QPoint At(int cell) const { return panel->Cell(cell)->geometry().center(); }
  // Presses, passes through a middle cell and releases, so the panel sees a real drag that ends on
  // the target cell.
  void Drag(int from, int to) {
    QTest::mousePress(panel, Qt::LeftButton, {}, At(from));
    QTest::mouseMove(panel, At((from + to) / 2));
    QTest::mouseMove(panel, At(to));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, At(to));
  }
  std::pair<int, int> Sel() const { return {panel->Stno(), panel->Edno()}; }
};

TEST(TxKikanPanel16, PeriodSetUp) {
  struct Case {
    const char* name;
    int closingDay;
    TDate kishu, kimatu, kaisi;
    bool kessan;
    std::vector<std::string> texts;
    int lastNo, stno, edno;
  };
  // In the closing-day-20 case each period is labelled by the month it closes in, so the labels
  // start at 5, not 4. With data from 2024-08-01, August falls in cell 5, after the separator at
  // 3, so Stno is 5 and cells 0 to 4 are disabled. A six-month year puts the settlement cell at 7
  // and hides the rest. Without the settlement cell, Edno stops at 14 but LastNo stays 15.
  const Case cases[] = {
      {"April to March, month end", 99, D(2024, 4, 1), D(2025, 3, 31), D(2024, 4, 1), true,
       {"4", "5", "6", "・", "7", "8", "9", "・", "10", "11", "12", "・", "1", "2", "3", "決"}, 15, 0, 15},
      {"data from month 5", 99, D(2024, 4, 1), D(2025, 3, 31), D(2024, 8, 1), true,
       {"4", "5", "6", "・", "7", "8", "9", "・", "10", "11", "12", "・", "1", "2", "3", "決"}, 15, 5, 15},
      {"six-month year", 99, D(2024, 4, 1), D(2024, 9, 30), D(2024, 4, 1), true,
       {"4", "5", "6", "・", "7", "8", "9", "決", "-", "-", "-", "-", "-", "-", "-", "-"}, 7, 0, 7},
      {"start on the 21st, closing day 20", 20, D(2024, 4, 21), D(2025, 4, 20), D(2024, 4, 21), true,
       {"5", "6", "7", "・", "8", "9", "10", "・", "11", "12", "1", "・", "2", "3", "4", "決"}, 15, 0, 15},
      {"no settlement cell", 99, D(2024, 1, 1), D(2024, 12, 31), D(2024, 1, 1), false,
       {"1", "2", "3", "・", "4", "5", "6", "・", "7", "8", "9", "・", "10", "11", "12", "-"}, 15, 0, 14},
      {"data start before the year", 10, D(2024, 4, 11), D(2025, 4, 10), D(2023, 1, 1), true,
       {"5", "6", "7", "・", "8", "9", "10", "・", "11", "12", "1", "・", "2", "3", "4", "決"}, 15, 0, 15},
  };
  for (const auto& c : cases) {
    TxKikanPanel16 p;
    p.SetKESSAN(c.kessan);
    p.SetKikan(c.closingDay, c.kishu, c.kimatu, c.kaisi);
    EXPECT_EQ(Texts(p), c.texts) << c.name;
    EXPECT_EQ(p.LastNo(), c.lastNo) << c.name;
    EXPECT_EQ(p.Stno(), c.stno) << c.name;
    EXPECT_EQ(p.Edno(), c.edno) << c.name;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.Cell(i)->isEnabled(), i >= c.stno) << c.name << " cell " << i;
    // EdMonthNo reports 15 whenever the selection ends on the last cell, even when that cell is 7
    // in a short year.
    EXPECT_EQ(p.EdMonthNo(), c.edno == c.lastNo ? 15 : c.edno) << c.name;
  }
}

TEST(TxKikanPanel16, TablesAndProperties) {
  EXPECT_EQ(KikanNoToMonths[3], 3);
  EXPECT_EQ(KikanNoToMonths[14], 12);
  EXPECT_TRUE(KikanNoIsKessan[15]);
  EXPECT_FALSE(KikanNoIsKessan[12]);

  TxKikanPanel16 p;
  EXPECT_EQ(p.Cell(0)->objectName().toStdString(), "No1");
  EXPECT_EQ(p.Cell(15)->property("Tag").toInt(), 15);
  p.SetKikan(99, D(2024, 4, 1), D(2024, 9, 30), D(2024, 4, 1));
  p.SetEdno(12);  // cut to the settlement cell
  EXPECT_EQ(p.Edno(), 7);
  EXPECT_EQ(p.EdMonthNo(), 15);
  // Cell 9 is hidden in this six-month year; SetStno still stores it, and StMonthNo gives -1 for
  // it.
  p.SetStno(9);  // stored unchanged
  EXPECT_EQ(p.StMonthNo(), -1);
  p.SetStno(20);
  EXPECT_EQ(p.StMonthNo(), 20);
  p.SetStno(2);
  // Turning KikanMove off collapses the selection to the single cell at Stno, so Edno becomes 2.
  p.SetKikanMove(false);
  EXPECT_EQ(p.Edno(), 2);

  // Settlement cell switched off and on again: LastNo stays.
  p.SetKikanMove(true);
  p.SetKikan(99, D(2024, 4, 1), D(2025, 3, 31), D(2024, 4, 1));
  // Switching KESSAN off twice acts like once. The last selectable cell drops to 14 and Edno
  // follows it, while LastNo stays 15 so that switching back on restores the settlement cell.
  p.SetKESSAN(false);
  p.SetKESSAN(false);
  EXPECT_EQ(p.LastSelectable(), 14);
  EXPECT_EQ(p.Edno(), 14);
  EXPECT_EQ(p.Cell(15)->text().toStdString(), "");
  p.SetKESSAN(true);
  EXPECT_EQ(p.LastSelectable(), 15);
  EXPECT_EQ(p.Cell(15)->text().toStdString(), "決");
  EXPECT_EQ(p.LastNo(), 15);
}

TEST(TxKikanPanel16, MouseSelection) {
  struct Case {
    const char* name;
    bool kikanMove;
    TDate kimatu, kaisi;
    int from, to;
    std::pair<int, int> sel;
  };
  // A backward drag is stored with start before end. A drag onto disabled cells stops at the first
  // selectable cell, 5. A drag past the settlement cell of a six-month year stops at that cell, 7.
  const Case cases[] = {
      {"range", true, D(2025, 3, 31), D(2024, 4, 1), 2, 8, {2, 8}},
      {"range backwards", true, D(2025, 3, 31), D(2024, 4, 1), 9, 4, {4, 9}},
      {"KikanMove false", false, D(2025, 3, 31), D(2024, 4, 1), 2, 8, {2, 2}},
      {"drag onto cells before the data start", true, D(2025, 3, 31), D(2024, 8, 1), 9, 1, {5, 9}},
      {"drag past the settlement cell", true, D(2024, 9, 30), D(2024, 4, 1), 3, 12, {3, 7}},
  };
  for (const auto& c : cases) {
    Form f;
    f.panel->SetKikanMove(c.kikanMove);
    f.panel->SetKikan(99, D(2024, 4, 1), c.kimatu, c.kaisi);
    f.Drag(c.from, c.to);
    EXPECT_EQ(f.Sel(), c.sel) << c.name;
    EXPECT_EQ(f.mouseUps, 1) << c.name;
    // The first selected cell takes the panel's BackColor, and the cell just after the end does
    // not.
    EXPECT_EQ(f.panel->Cell(c.sel.first)->palette().color(QPalette::Window), f.panel->BackColor()) << c.name;
    if (c.sel.second < 15) {
      EXPECT_NE(f.panel->Cell(c.sel.second + 1)->palette().color(QPalette::Window), f.panel->BackColor()) << c.name;
    }
  }
}

TEST(TxKikanPanel16, PressWhereNothingIsSelectableKeepsSelection) {
  struct Case {
    const char* name;
    bool kessan;
    TDate kimatu, kaisi;
    int cell;
  };
  const Case cases[] = {
      {"hidden cell of a six-month year", true, D(2024, 9, 30), D(2024, 4, 1), 12},
      {"settlement cell switched off", false, D(2025, 3, 31), D(2024, 4, 1), 15},
      {"cell before the data start", true, D(2025, 3, 31), D(2024, 8, 1), 2},
  };
  for (const auto& c : cases) {
    Form f;
    f.panel->SetKESSAN(c.kessan);
    f.panel->SetKikan(99, D(2024, 4, 1), c.kimatu, c.kaisi);
    f.Drag(5, 6);
    ASSERT_EQ(f.Sel(), std::make_pair(5, 6)) << c.name;
    // Hidden cells have no place of their own; press where the cell would be.
    const QPoint where(4 + c.cell * 15 + 7, 10);
    QTest::mouseClick(f.panel, Qt::LeftButton, {}, where);
    EXPECT_EQ(f.Sel(), std::make_pair(5, 6)) << c.name;
  }
}

TEST(TxKikanPanel16, KeyboardSelection) {
  Form f;
  f.panel->SetKikan(99, D(2024, 4, 1), D(2025, 3, 31), D(2024, 8, 1));  // first selectable: 5
  QTest::mouseClick(f.panel, Qt::LeftButton, {}, f.At(7));
  EXPECT_TRUE(f.panel->hasFocus());
  f.mouseUps = 0;
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::pair<int, int> sel;
  };
  // Shift with an arrow grows or shrinks the range from an anchor. A plain arrow collapses it to
  // one cell, one step from Stno: from (7,9), Right gives (8,8).
  const Step steps[] = {
      {Qt::Key_Right, Qt::ShiftModifier, {7, 8}},
      {Qt::Key_Right, Qt::ShiftModifier, {7, 9}},
      {Qt::Key_Right, Qt::NoModifier, {8, 8}},
      {Qt::Key_Left, Qt::ShiftModifier, {7, 8}},
      {Qt::Key_Left, Qt::ShiftModifier, {6, 8}},
      {Qt::Key_Left, Qt::ShiftModifier, {5, 8}},
      {Qt::Key_Left, Qt::ShiftModifier, {7, 7}},  // current at the first cell: the anchor moves
      {Qt::Key_Left, Qt::NoModifier, {6, 6}},
      {Qt::Key_Left, Qt::NoModifier, {5, 5}},
      {Qt::Key_Left, Qt::NoModifier, {5, 5}},  // bounded by the first selectable cell
  };
  for (const auto& s : steps) {
    QTest::keyClick(f.panel, s.key, s.mods);
    EXPECT_EQ(f.Sel(), s.sel) << s.key << " " << int(s.mods);
  }
  // From cell 5, twelve Right presses would pass cell 15, so they stop there. Moves made by keys
  // alone never fire OnMouseUp.
  for (int i = 0; i < 12; ++i) QTest::keyClick(f.panel, Qt::Key_Right);
  EXPECT_EQ(f.Sel(), std::make_pair(15, 15));
  EXPECT_EQ(f.mouseUps, 0);

  // Leaving the panel with a pending keyboard selection reports it once.
  f.after->setFocus();
  EXPECT_EQ(f.mouseUps, 1);
  f.panel->setFocus();
  f.before->setFocus();
  EXPECT_EQ(f.mouseUps, 1);

  // Enter reports (at 0,0) and moves on; Up moves back.
  f.panel->setFocus();
  QTest::keyClick(f.panel, Qt::Key_Return);
  EXPECT_EQ(f.mouseUps, 2);
  EXPECT_EQ(f.lastPos, QPoint(0, 0));
  EXPECT_TRUE(f.after->hasFocus());
  f.panel->setFocus();
  QTest::keyClick(f.panel, Qt::Key_Up);
  EXPECT_TRUE(f.before->hasFocus());
}

TEST(TxKikanPanel16, ShiftIgnoredWithoutKikanMove) {
  Form f;
  f.panel->SetKikanMove(false);
  f.panel->SetKikan(99, D(2024, 4, 1), D(2025, 3, 31), D(2024, 4, 1));
  QTest::mouseClick(f.panel, Qt::LeftButton, {}, f.At(4));
  // Without KikanMove, Shift+Right acts like a plain move from cell 4 to cell 5.
  QTest::keyClick(f.panel, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(f.Sel(), std::make_pair(5, 5));
}

TEST(TxKikanPanel16, ColoursFocusAndLayout) {
  Form f;
  f.panel->SetKikan(99, D(2024, 4, 1), D(2025, 3, 31), D(2024, 4, 1));
  f.panel->SetStno(6);
  f.panel->SetEdno(9);
  // In Kakutei mode with KakuteiMNo 4, cell 0 turns orange and cell 4 does not. The selected cells
  // 6 to 9 are navy with white text. Disabling the panel turns the selection grey and removes the
  // orange.
  f.panel->SetKakuteiMode(true);
  f.panel->SetKakuteiMNo(4);
  auto back = [&](int i) { return f.panel->Cell(i)->palette().color(QPalette::Window); };
  EXPECT_EQ(back(0), QColor(255, 128, 64));
  EXPECT_EQ(back(6), QColor(0, 0, 128));
  EXPECT_EQ(f.panel->Cell(6)->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_NE(back(4), QColor(255, 128, 64));
  f.panel->setEnabled(false);
  EXPECT_EQ(back(6), QColor(192, 192, 192));
  EXPECT_NE(back(0), QColor(255, 128, 64));
  f.panel->setEnabled(true);

  const QColor idle = f.panel->palette().color(QPalette::Window);
  f.panel->setFocus();
  // Focus turns the panel background grey, and losing focus restores the earlier colour.
  EXPECT_EQ(f.panel->palette().color(QPalette::Window), QColor(128, 128, 128));
  f.after->setFocus();
  EXPECT_EQ(f.panel->palette().color(QPalette::Window), idle);

  TxKikanPanel16 p;
  p.resize(300, 30);  // cells of round(292 / 16) = 18, the width snaps to 16 * 18 + 8
  p.show();
  EXPECT_EQ(p.width(), 296);
  // The cells start 4 pixels in and 3 down, and each is 18 by 24, the panel's height of 30 less 3
  // at the top and bottom.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p.Cell(i)->geometry(), QRect(4 + 18 * i, 3, 18, 24)) << i;
}

}  // namespace
}  // namespace zel
