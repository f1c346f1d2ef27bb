/*
 * Tests the two message-dialog paths: the custom box built from a TMessage2InfoRec, and the seam
 * that builds platform dialogs from a text, a kind and a button set. Execute and MessageDlg block
 * in their own modal loop, so each test first queues an action with WhenModal. That action fires
 * inside the loop and clicks a button found by object name or caption, presses a key, or closes
 * the window, after which the returned result is compared. Non-modal checks construct the box
 * directly and inspect its Button, Label and Image1 accessors.
 */
#include "controls/qt_message_seam.h"
#include "controls/z5_message_dlg2.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Receives the addresses a clicked link opens, instead of a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Holds every URL handed to open, in click order.
  std::vector<QString> urls;
 public slots:
  // setUrlHandler calls this slot by its name, so the name must stay open.
  void open(const QUrl& url) { urls.push_back(url.toString()); }
};

namespace zel {
namespace {

// Runs act on the modal window once the modal loop of the caller is up.
void WhenModal(std::function<void(QWidget*)> act) {
  // A zero-delay single shot is posted to the event queue, so it runs only once an event loop
  // turns, which here is the modal loop started right after this call. act is captured by value so
  // it outlives the caller's argument.
  QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

// Looks only at the first three button slots and collects the captions of those not hidden, in
// slot order.
std::vector<std::string> ShownButtons(const TMessageBox2& box) {
  std::vector<std::string> out;
  for (int i = 0; i < 3; ++i)
    if (!box.Button(i)->isHidden()) out.push_back(box.Button(i)->text().toStdString());
  return out;
}

// The expected captions follow ascending bit order, and set bits beyond the third get no button.
// In the last case, bits 4, 7 and 8 fill the three slots and bit 10 is dropped; 0x7FF sets bits 0
// to 10 but shows only three.
TEST(TMessageBox2, ButtonsInBitOrderAtMostThree) {
  struct Case {
    uint16_t bits;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {1u << 2, {"OK(&O)"}},
      {(1u << 2) | (1u << 3), {"OK(&O)", "ｷｬﾝｾﾙ(&C)"}},
      {(1u << 9) | (1u << 1) | (1u << 0), {"はい(&Y)", "いいえ(&N)", "すべてはい"}},
      {0x7FF, {"はい(&Y)", "いいえ(&N)", "OK(&O)"}},
      {(1u << 10) | (1u << 8) | (1u << 7) | (1u << 4), {"中断(&A)", "すべて(&A)", "すべていいえ"}},
  };
  for (const auto& c : cases) {
    TMessage2InfoRec rec;
    PrepareMessage2Info(rec, 2);
    rec.buttons = c.bits;
    TMessageBox2 box(rec);
    EXPECT_EQ(ShownButtons(box), c.texts) << c.bits;
    // One centred; two or three symmetric about the centre with 10 pixels or more between.
    const int cx = box.width() / 2;
    const int n = static_cast<int>(c.texts.size());
    const QRect first = box.Button(0)->geometry(), last = box.Button(n - 1)->geometry();
    // Compares twice the centre of the button group with the box width, allowing one pixel. For
    // example, width 400 gives cx 200, and a group from left 100 to right 299 gives 100 + 299 + 1
    // = 400.
    EXPECT_LE(std::abs((first.left() + last.right() + 1) - 2 * cx), 1) << c.bits;
    // right() is the last pixel column, so the gap is measured from the pixel after the left
    // button.
    for (int i = 1; i < n; ++i) EXPECT_GE(box.Button(i)->x() - box.Button(i - 1)->geometry().right(), 10);
  }
}

TEST(TMessageBox2, ConfirmationResults) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> act;
    int result;
  };
  // Escape and closing the window both give mrCancel, the same result as the second button.
  const Case cases[] = {
      {"OK", [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("btnButton1"), Qt::LeftButton); }, mrOk},
      {"Cancel", [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("btnButton2"), Qt::LeftButton); }, mrCancel},
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, mrCancel},
      {"Close", [](QWidget* w) { w->close(); }, mrCancel},
  };
  for (const auto& c : cases) {
    TMessage2InfoRec rec;
    PrepareMessage2Info(rec, 3);
    rec.lines[0].text = "データの接続に失敗しました。";
    EXPECT_EQ(rec.caption, "確認");
    WhenModal(c.act);
    // Execute returns only after the queued action has ended the modal loop.
    EXPECT_EQ(TMessageBox2::Execute(rec), c.result) << c.name;
  }
}

// In mode 1 the checkbox takes focus and keeps the first button disabled until it is ticked. After
// the dialog ends, rec.agreeResult holds the checkbox state.
TEST(TMessageBox2, AgreeBoxGatesFirstButtonAndIsStored) {
  TMessage2InfoRec rec;
  PrepareMessage2Info(rec, 3);
  rec.agreeMode = 1;
  rec.agreeCaption = "内容を確認しました";
  WhenModal([](QWidget* w) {
    auto* ok = w->findChild<QPushButton*>("btnButton1");
    auto* agree = w->findChild<QCheckBox*>("chkAgree");
    EXPECT_EQ(agree->text().toStdString(), "内容を確認しました");
    EXPECT_EQ(w->focusWidget(), agree);
    EXPECT_FALSE(ok->isEnabled());
    agree->setChecked(true);
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(TMessageBox2::Execute(rec), mrOk);
  EXPECT_TRUE(rec.agreeResult);

  // Mode 2 shows the box but leaves the first button usable; an unticked box stores false.
  rec.agreeMode = 2;
  // Set to true beforehand so the false read afterwards proves the result is written even when the
  // dialog is cancelled.
  rec.agreeResult = true;
  WhenModal([](QWidget* w) {
    EXPECT_TRUE(w->findChild<QPushButton*>("btnButton1")->isEnabled());
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_EQ(TMessageBox2::Execute(rec), mrCancel);
  EXPECT_FALSE(rec.agreeResult);
}

TEST(TMessageBox2, CtrlCCopiesCaptionAndTenLines) {
  TMessage2InfoRec rec;
  PrepareMessage2Info(rec, 0);
  rec.lines[0].text = "一行目";
  rec.lines[2].text = "三行目";
  TMessageBox2 box(rec);
  box.show();
  // The clipboard is cleared before each key so a stale value cannot satisfy the comparison.
  QApplication::clipboard()->clear();
  QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  const std::string dashes = "---------------------------";
  const std::string expected = dashes + "\r\n警告\r\n" + dashes + "\r\n一行目\r\n\r\n三行目\r\n" +
                               "\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
  QApplication::clipboard()->clear();
  // Ctrl with keypad 3 is expected to copy the same text as Ctrl+C.
  QTest::keyClick(&box, Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
}

TEST(TMessageBox2, LinesColoursLinksAndSize) {
  TMessage2InfoRec rec;
  PrepareMessage2Info(rec, 1);
  // The colour is read with red in the low byte: 0x000000FF gives (255, 0, 0) and 0x00FF8000 gives
  // (0, 128, 255).
  rec.lines[0] = {"赤い行", 0x000000FF, ""};
  rec.lines[1] = {"青緑", 0x00FF8000, ""};
  rec.lines[6] = {"お問い合わせ先", 0, "https://example.invalid/help"};
  TMessageBox2 box(rec);
  EXPECT_EQ(box.Label(0)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(box.Label(1)->palette().color(QPalette::WindowText), QColor(0, 128, 255));
  QLabel* link = box.Label(6);
  // A line with an address is drawn blue and underlined with a pointing-hand cursor, and turns
  // (128, 0, 128) once clicked.
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_TRUE(link->font().underline());
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  // A text after empty lines must lie inside the box, above the buttons.
  EXPECT_LT(link->geometry().bottom(), box.Button(0)->y());
  EXPECT_GE(box.width(), 530);
  EXPECT_FALSE(box.Image1()->pixmap().isNull());

  UrlCatcher catcher;
  // Routes https addresses to catcher instead of the system browser, and is undone right after the
  // click so later tests open nothing.
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  box.show();
  QTest::mouseClick(link, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(catcher.urls, std::vector<QString>{"https://example.invalid/help"});
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(128, 0, 128));

  // A long line widens the box to its right edge plus 30.
  rec.lines[3].text = std::string(120, 'W');
  TMessageBox2 wide(rec);
  // The expected width is the label's left edge plus the pixel advance of its text plus 30, using
  // the label's own font metrics.
  EXPECT_EQ(wide.width(), wide.Label(3)->x() + wide.Label(3)->fontMetrics().horizontalAdvance(
                                                    QString::fromStdString(rec.lines[3].text)) + 30);
}

// Each platform-dialog case checks the captions, the title chosen by the kind, CR and CRLF both
// turned into LF, and the result Escape yields. That result is the Cancel or No answer when one
// exists, and otherwise the only button's result. Captions are sorted on both sides so the
// platform's button order does not matter.
TEST(QtMessageSeam, PlatformDialogButtonsAndEscape) {
  struct Case {
    MsgKind kind;
    MsgButtons buttons;
    std::vector<std::string> texts;
    std::string title;
    int escape;
  };
  const Case cases[] = {
      {MsgKind::Error, MsgButtons::OK, {"OK"}, "エラー", mrOk},
      {MsgKind::Warning, MsgButtons::OKCancel, {"OK", "キャンセル"}, "警告", mrCancel},
      {MsgKind::Confirmation, MsgButtons::YesNo, {"はい(&Y)", "いいえ(&N)"}, "確認", mrNo},
      {MsgKind::Information, MsgButtons::Yes, {"はい(&Y)"}, "情報", mrYes},
  };
  for (const auto& c : cases) {
    auto box = QtMessageSeam::CreateMessageDlg("一行目\r二行目\r\n三行目", c.kind, c.buttons);
    std::vector<std::string> texts;
    for (auto* b : box->buttons()) texts.push_back(b->text().toStdString());
    std::sort(texts.begin(), texts.end());
    auto want = c.texts;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(texts, want);
    EXPECT_EQ(box->windowTitle().toStdString(), c.title);
    EXPECT_EQ(box->text().toStdString(), "一行目\n二行目\n三行目");
    QtMessageSeam seam;
    WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(seam.MessageDlg("x", c.kind, c.buttons), c.escape);
  }
  // An explicit title argument replaces the title chosen by the kind.
  EXPECT_EQ(QtMessageSeam::CreateMessageDlg("x", MsgKind::Error, MsgButtons::OK, "独自")->windowTitle().toStdString(),
            "独自");
}

TEST(QtMessageSeam, ClickedButtonAndMessageBox2) {
  QtMessageSeam seam;
  WhenModal([](QWidget* w) {
    // The Yes button is found by its caption among all push buttons of the modal window.
    for (auto* b : w->findChildren<QPushButton*>())
      if (b->text() == QString("はい(&Y)")) QTest::mouseClick(b, Qt::LeftButton);
  });
  EXPECT_EQ(seam.MessageDlg("よろしいですか？", MsgKind::Confirmation, MsgButtons::YesNo), mrYes);

  TMessage2InfoRec rec;
  PrepareMessage2Info(rec, 2);
  rec.lines[0].text = "共有データ";
  WhenModal([](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("btnButton1"), Qt::LeftButton); });
  // MessageBox2 through the seam shows the same custom box, so btnButton1 yields mrOk.
  EXPECT_EQ(seam.MessageBox2(rec), mrOk);
}

// MessageParent gives the active window only while it is enabled and nullptr once it is disabled.
// A dialog created then is itself enabled and can still be used.
TEST(QtMessageSeam, BoxesNeverOwnedByADisabledForm) {
  QWidget form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(MessageParent(), &form);
  form.setEnabled(false);  // as under a progress dialog
  EXPECT_EQ(MessageParent(), nullptr);
  EXPECT_TRUE(QtMessageSeam::CreateMessageDlg("x", MsgKind::Warning, MsgButtons::OK)->isEnabled());
}

}  // namespace
}  // namespace zel

#include "z5_message_dlg2_ui_test.moc"
