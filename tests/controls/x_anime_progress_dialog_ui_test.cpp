/*
 * Tests TxAnimeProgressDialog, which shows a TxProgressForm over a parent form with an animation,
 * an info label, a caption and an optional cancel button. Show disables the parent. Close
 * re-enables it, destroys the window and fires OnClose once. When OnShow is set, Show runs it
 * while the window is modal, closes the window afterwards and lets any exception pass through. The
 * animation comes from a file given to SetAviFile or from a built-in TCommonAVI choice, and
 * AnimeActive is true only when a playable source was found.
 */
#include "controls/x_anime_progress_dialog.h"

#include "support/temp_dir.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zel {
namespace {

// A 2 by 2 GIF of two frames (red, blue), looping.
const unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x84, 0x51, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00,
    0x02, 0x02, 0x84, 0x51, 0x00, 0x3b};

struct Fixture {
  QWidget form;
  TxAnimeProgressDialog dlg{&form};
  // Each fixture gives a fresh shown 600 by 400 form, with the caption and label already set on
  // the dialog.
  Fixture() {
    form.resize(600, 400);
    form.show();
    dlg.SetCaption("連動データの作成中");
    dlg.SetInfoLabel("連動データの作成中です…");
  }
};

TEST(TxAnimeProgressDialog, AnimationSources) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "anim.gif", std::string(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif));
  // A RIFF header with nothing playable behind it: the file exists, but no animation results.
  test::WriteFileBytes(dir / "progress.avi", std::string("RIFF\0\0\0\0AVI LIST", 16));
  struct Case {
    const char* name;
    std::string file;
    TCommonAVI common;
    bool animated;
  };
  // Only the GIF and the built-in source animate. A missing file, an unplayable file and no source
  // at all still show the window, but without animation.
  const Case cases[] = {
      {"missing file", (dir / "none.avi").string(), TCommonAVI::aviNone, false},
      {"unplayable avi", (dir / "progress.avi").string(), TCommonAVI::aviNone, false},
      {"animated gif", (dir / "anim.gif").string(), TCommonAVI::aviNone, true},
      {"built-in", "", TCommonAVI::aviCopyFiles, true},
      {"nothing", "", TCommonAVI::aviNone, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.dlg.SetAviFile(c.file);
    f.dlg.SetCommonAVI(c.common);
    f.dlg.Show(&f.form);
    ASSERT_NE(f.dlg.Handle(), nullptr) << c.name;
    EXPECT_TRUE(f.dlg.Handle()->isVisible()) << c.name;
    EXPECT_EQ(f.dlg.Handle()->Animate1->HasAnimation(), c.animated) << c.name;
    EXPECT_EQ(f.dlg.AnimeActive(), c.animated) << c.name;
    // Toggling is checked only where an animation exists.
    if (c.animated) {
      f.dlg.SetAnimeActive(false);
      EXPECT_FALSE(f.dlg.AnimeActive()) << c.name;
      f.dlg.SetAnimeActive(true);
      EXPECT_TRUE(f.dlg.AnimeActive()) << c.name;
    }
    f.dlg.Close();
  }

  // While shown, naming a file that does not exist clears the name.
  Fixture f;
  f.dlg.Show(&f.form);
  f.dlg.SetAviFile((dir / "anim.gif").string());
  EXPECT_TRUE(f.dlg.Handle()->Animate1->HasAnimation());
  // Once the dialog is shown, naming a file that does not exist clears the name and drops the
  // animation instead of keeping the previous one.
  f.dlg.SetAviFile((dir / "gone.gif").string());
  EXPECT_EQ(f.dlg.AviFile(), "");
  EXPECT_FALSE(f.dlg.Handle()->Animate1->HasAnimation());
}

TEST(TxAnimeProgressDialog, ParentDisabledWhileUpAndEnabledAfter) {
  Fixture f;
  int closes = 0;
  f.dlg.OnClose = [&] { ++closes; };
  // Closing before any Show changes nothing and does not fire OnClose, since closes is still 1 at
  // the end.
  f.dlg.Close();  // never shown
  EXPECT_TRUE(f.form.isEnabled());
  f.dlg.Show(&f.form);
  EXPECT_EQ(f.dlg.ParentHandle(), &f.form);
  EXPECT_FALSE(f.form.isEnabled());
  // Only the parent is disabled. The dialog window itself stays enabled.
  EXPECT_TRUE(f.dlg.Handle()->isEnabled());  // the window itself stays usable
  EXPECT_EQ(f.dlg.Handle()->windowTitle().toStdString(), "連動データの作成中");
  f.dlg.Close();
  // A second Close does nothing, so OnClose fires only once.
  f.dlg.Close();
  EXPECT_TRUE(f.form.isEnabled());
  EXPECT_EQ(f.dlg.Handle(), nullptr);
  EXPECT_FALSE(f.dlg.Shown());
  EXPECT_EQ(closes, 1);

  // Without a form there is no parent to disable.
  TxAnimeProgressDialog alone;
  // With no parent, the window is kept on top instead.
  alone.Show(nullptr);
  EXPECT_EQ(alone.ParentHandle(), nullptr);
  EXPECT_TRUE(alone.Handle()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(TxAnimeProgressDialog, CancelButtonAndLabelLayout) {
  struct Case {
    bool cancel;
    TxLabelPosition pos;
    QPoint label;
    QPoint anim;
  };
  // The window stays 380 by 100 in every case. Showing the cancel button moves the label and
  // animation up, from 42 and 30 to 24 and 16. With xlpBottom, the label sits under the animation
  // at the same left edge of 20.
  const Case cases[] = {
      {true, xlpRight, {60, 24}, {20, 16}},
      {false, xlpRight, {60, 42}, {20, 30}},
      {true, xlpBottom, {20, 52}, {20, 16}},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.dlg.SetCancelBtnShow(c.cancel);
    f.dlg.SetLabelPosition(c.pos);
    f.dlg.Show(&f.form);
    TxProgressForm* w = f.dlg.Handle();
    EXPECT_EQ(w->size(), QSize(380, 100));
    EXPECT_EQ(w->Label1->pos(), c.label);
    EXPECT_EQ(w->Animate1->geometry(), QRect(c.anim, QSize(32, 32)));
    EXPECT_EQ(w->btnCancel->isHidden(), !c.cancel);
    EXPECT_EQ(w->Label1->text().toStdString(), "連動データの作成中です…");
    if (c.cancel) {
      EXPECT_EQ(w->btnCancel->geometry(), QRect(152, 67, 76, 23));
      EXPECT_FALSE(f.dlg.CancelPressed());
      // Clicking cancel only sets CancelPressed; the window stays visible.
      QTest::mouseClick(w->btnCancel, Qt::LeftButton);
      EXPECT_TRUE(f.dlg.CancelPressed());
      EXPECT_TRUE(w->isVisible());  // the button only raises the flag
    }
    // The label and caption update on a window that is already shown.
    f.dlg.SetInfoLabel("データリスト（2行目）の更新中…");
    f.dlg.SetCaption("更新中");
    EXPECT_EQ(w->Label1->text().toStdString(), "データリスト（2行目）の更新中…");
    EXPECT_EQ(w->windowTitle().toStdString(), "更新中");
    f.dlg.Close();
  }
}

// The window scales with the parent's font. Doubling the point size makes it wider than the 380
// base, and the window takes that font.
TEST(TxAnimeProgressDialog, LargerFontScalesWindow) {
  Fixture f;
  QFont big = f.form.font();
  big.setPointSizeF(big.pointSizeF() * 2);
  f.form.setFont(big);
  f.dlg.Show(&f.form);
  EXPECT_GT(f.dlg.Handle()->width(), 380);
  EXPECT_EQ(f.dlg.Handle()->font(), big);
}

TEST(TxAnimeProgressDialog, OnShowRunsModallyAndRaisesItsErrorAfter) {
  Fixture f;
  bool sawWindow = false;
  f.dlg.OnShow = [&] {
    sawWindow = f.dlg.Handle() && f.dlg.Handle()->isVisible() && f.dlg.Handle()->isModal();
  };
  f.dlg.Show(&f.form);
  EXPECT_TRUE(sawWindow);
  EXPECT_EQ(f.dlg.Handle(), nullptr);
  EXPECT_TRUE(f.form.isEnabled());

  f.dlg.OnShow = [] { throw std::runtime_error("書き込みに失敗しました"); };
  EXPECT_THROW(f.dlg.Show(&f.form), std::runtime_error);
  EXPECT_EQ(f.dlg.Handle(), nullptr);
  EXPECT_TRUE(f.form.isEnabled());

  // Work that closes the dialog itself ends the modal window cleanly.
  f.dlg.OnShow = [&] { f.dlg.Close(); };
  f.dlg.Show(&f.form);
  EXPECT_EQ(f.dlg.Handle(), nullptr);
}

}  // namespace
}  // namespace zel
