/*
 * Drives the wizard control through real button clicks and direct calls. It checks which page is
 * active, the captions and visibility of the Back and Next buttons, the header and info labels,
 * and the order and arguments of the callbacks. Each test builds a Form: a shown top-level widget
 * holding a wizard with pages page1 to pageN, Back and Next buttons, and a header label. The
 * wizard's callbacks write into the Form's counters and vector, so the expectations read those
 * fields.
 */
#include "controls/x_wizard.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zel {
namespace {

// The callbacks capture this, so a Form must stay where it was constructed for as long as the
// wizard can fire them.
struct Form {
  QWidget form;
  TxWizard* wiz;
  QPushButton* back;
  QPushButton* next;
  QLabel* header;
  std::vector<bool> finals;  // FinalState of every OnNextClick
  // Counts OnBackClick calls, including those that do not change the page.
  int backClicks = 0;
  // Counts OnPageChanged calls; a finish click on the last page and a Back click on the first page
  // leave it unchanged.
  int pageChanges = 0;

  explicit Form(int pages) {
    wiz = new TxWizard(&form);
    // Pages are named page1 to pageN in insertion order, which is the order Next walks through
    // them.
    for (int i = 1; i <= pages; ++i) wiz->AddPage("page" + std::to_string(i));
    back = new QPushButton(&form);
    next = new QPushButton(&form);
    header = new QLabel("start", &form);
    wiz->SetBackButton(back);
    wiz->SetNextButton(next);
    wiz->OnNextClick = [this](TxWizard*, bool f) { finals.push_back(f); };
    wiz->OnBackClick = [this](TxWizard*) { ++backClicks; };
    wiz->OnPageChanged = [this](TxWizard*) { ++pageChanges; };
    form.show();
  }
  // Converts the Next caption to std::string so it compares directly with the UTF-8 literals.
  std::string NextText() const { return next->text().toStdString(); }
};

// With one page, the first page is also the last. Next therefore shows the finish caption, and a
// click reports FinalState true without leaving page1; two pages give the plain Next caption.
TEST(TxWizard, DefaultsAndSinglePage) {
  Form one(1);
  EXPECT_EQ(one.NextText(), "完了(&F)");
  EXPECT_EQ(one.back->text().toStdString(), "< 戻る(&B)");
  EXPECT_TRUE(one.back->isHidden());
  QTest::mouseClick(one.next, Qt::LeftButton);
  EXPECT_EQ(one.finals, std::vector<bool>{true});
  EXPECT_EQ(one.wiz->ActivePage(), "page1");

  Form two(2);
  EXPECT_EQ(two.NextText(), "次へ(&N) >");
}

// Three clicks from page1: the first two move and report false, and the third, on page3, reports
// true and stays put. That is why pageChanges is 2 and not 3.
TEST(TxWizard, ThreePagesToFinish) {
  Form f(3);
  QTest::mouseClick(f.next, Qt::LeftButton);
  EXPECT_EQ(f.wiz->ActivePage(), "page2");
  EXPECT_FALSE(f.back->isHidden());
  EXPECT_EQ(f.NextText(), "次へ(&N) >");
  QTest::mouseClick(f.next, Qt::LeftButton);
  EXPECT_EQ(f.wiz->ActivePage(), "page3");
  EXPECT_EQ(f.NextText(), "完了(&F)");
  QTest::mouseClick(f.next, Qt::LeftButton);
  EXPECT_EQ(f.wiz->ActivePage(), "page3");
  EXPECT_EQ(f.finals, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(f.pageChanges, 2);

  // Back from the last page restores the Next caption and, on page 1, hides Back.
  QTest::mouseClick(f.back, Qt::LeftButton);
  EXPECT_EQ(f.wiz->ActivePage(), "page2");
  EXPECT_EQ(f.NextText(), "次へ(&N) >");
  EXPECT_FALSE(f.back->isHidden());
  QTest::mouseClick(f.back, Qt::LeftButton);
  EXPECT_EQ(f.wiz->ActivePage(), "page1");
  EXPECT_TRUE(f.back->isHidden());
  EXPECT_EQ(f.backClicks, 2);
}

TEST(TxWizard, VetoChangesNothingOnAnyPage) {
  // For start 0, 1 and 2, the wizard is first advanced with NextClick so the veto is tried on the
  // first, middle and last page.
  for (int start = 0; start < 3; ++start) {
    Form f(3);
    for (int i = 0; i < start; ++i) f.wiz->NextClick();
    const std::string page = f.wiz->ActivePage(), caption = f.NextText();
    const bool backHidden = f.back->isHidden();
    const size_t finals = f.finals.size();
    // Starts true so the expectation below fails if OnNextClicking is never called.
    bool sawFinal = true;
    f.wiz->OnNextClicking = [&](TxWizard*, bool fin, bool& allow) { sawFinal = fin; allow = false; };
    QTest::mouseClick(f.next, Qt::LeftButton);
    EXPECT_FALSE(sawFinal) << start;  // the control always asks with FinalState false
    EXPECT_EQ(f.wiz->ActivePage(), page);
    EXPECT_EQ(f.NextText(), caption);
    EXPECT_EQ(f.back->isHidden(), backHidden);
    EXPECT_EQ(f.finals.size(), finals);
  }
}

// Back on the first page has no page to return to, yet it still fires OnBackClick and hides the
// button again; no page change is reported.
TEST(TxWizard, BackOnFirstPageOnlyHidesAndNotifies) {
  Form f(3);
  f.back->show();  // as if someone showed it
  QTest::mouseClick(f.back, Qt::LeftButton);
  EXPECT_TRUE(f.back->isHidden());
  EXPECT_EQ(f.wiz->ActivePage(), "page1");
  EXPECT_EQ(f.backClicks, 1);
  EXPECT_EQ(f.pageChanges, 0);
}

// Two header lines for three pages: page3 has no line, so the label keeps the page2 text. The
// single info line likewise stays in place after page1. Labels attached after the captions show
// the active page's line at once.
TEST(TxWizard, HeaderLinesFewerThanPagesLeaveLabel) {
  Form f(3);
  f.wiz->SetHeaderCaption({"一つ目", "二つ目"});
  f.wiz->SetInfoCaption({"info1"});
  auto* info = new QLabel("keep", &f.form);
  f.wiz->SetLblHeader(f.header);
  f.wiz->SetLblInfo(info);
  EXPECT_EQ(f.header->text().toStdString(), "一つ目");
  EXPECT_EQ(info->text().toStdString(), "info1");
  f.wiz->NextClick();
  EXPECT_EQ(f.header->text().toStdString(), "二つ目");
  EXPECT_EQ(info->text().toStdString(), "info1");
  f.wiz->NextClick();
  EXPECT_EQ(f.header->text().toStdString(), "二つ目");
  f.wiz->BackClick();
  f.wiz->BackClick();
  EXPECT_EQ(f.header->text().toStdString(), "一つ目");
}

// Deleting page3 of five keeps the rest in their order, and a second delete of the same name
// returns false. After SetNextButton, a click on the new button advances the wizard but does not
// run the slot already connected to it (foreign stays 0), and the released button no longer moves
// the wizard.
TEST(TxWizard, DeletePageKeepsOrderAndTakesOverButton) {
  Form f(5);
  int foreign = 0;
  QPushButton extra;
  QObject::connect(&extra, &QPushButton::clicked, [&] { ++foreign; });
  EXPECT_TRUE(f.wiz->DeletePage("page3"));
  EXPECT_FALSE(f.wiz->DeletePage("page3"));
  EXPECT_EQ(f.wiz->Pages(), (std::vector<std::string>{"page1", "page2", "page4", "page5"}));
  f.wiz->SetNextButton(&extra);  // the old button is released, the new one taken over
  QTest::mouseClick(&extra, Qt::LeftButton);
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(f.wiz->ActivePage(), "page2");
  QTest::mouseClick(f.next, Qt::LeftButton);
  EXPECT_EQ(f.wiz->ActivePage(), "page2");
  f.wiz->NextClick();
  EXPECT_EQ(f.wiz->ActivePage(), "page4");
  // SetActivePage returns false for a name that is not among the pages.
  EXPECT_TRUE(f.wiz->SetActivePage("page1"));
  EXPECT_FALSE(f.wiz->SetActivePage("page9"));
}

}  // namespace
}  // namespace zel
