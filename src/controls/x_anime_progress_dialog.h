#pragma once
// TxAnimeProgressDialog: a waiting window with an animation and one text line that keeps the
// user away from its form (by disabling it) while long work runs on the user-interface thread.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QMovie;
class QPushButton;
class QTimer;

namespace zel {

enum TxLabelPosition { xlpRight, xlpBottom };

// The built-in animations; every one but aviNone shows the same drawn spinner.
enum class TCommonAVI { aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles,
                        aviCopyFile, aviRecycleFile, aviEmptyRecycle, aviDeleteFile };

// The animation control: plays a file Qt can animate (GIF, MNG, WebP) or draws the spinner.
class TxAnimate : public QWidget {
  Q_OBJECT
 public:
  explicit TxAnimate(QWidget* parent = nullptr);
  ~TxAnimate() override;
  // A missing or unplayable file leaves the control without animation; returns whether it plays.
  bool SetFileName(const std::string& file);
  void SetCommonAVI(TCommonAVI avi);
  bool HasAnimation() const;
  bool Active() const;
  void SetActive(bool on);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::unique_ptr<QMovie> movie_;
  TCommonAVI common_ = TCommonAVI::aviNone;
  QTimer* timer_;
  int step_ = 0;
};

// The progress window itself.
class TxProgressForm : public QDialog {
  Q_OBJECT
 public:
  explicit TxProgressForm(Qt::WindowFlags flags);
  TxAnimate* Animate1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* btnCancel = nullptr;
  std::function<void()> OnShown;  // runs once, queued after the window is first on screen

  void reject() override {}  // Esc does not close a progress window

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
};

class TxAnimeProgressDialog : public QObject {
  Q_OBJECT
 public:
  explicit TxAnimeProgressDialog(QObject* owner = nullptr);
  ~TxAnimeProgressDialog() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& s);
  const std::string& InfoLabel() const { return infoLabel_; }
  void SetInfoLabel(const std::string& s);
  TxLabelPosition LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(TxLabelPosition p);
  TCommonAVI CommonAVI() const { return commonAvi_; }
  void SetCommonAVI(TCommonAVI a);
  const std::string& AviFile() const { return aviFile_; }
  void SetAviFile(const std::string& file);
  bool AnimeActive() const;
  void SetAnimeActive(bool on);
  bool CancelBtnShow() const { return cancelBtnShow_; }
  void SetCancelBtnShow(bool on) { cancelBtnShow_ = on; }
  // Set by the "キャンセル" button; cleared when the window is shown.
  bool CancelPressed() const { return cancelPressed_; }
  bool Shown() const { return shown_; }
  QWidget* ParentHandle() const { return parent_; }
  TxProgressForm* Handle() const { return form_; }

  // When set, Show runs it as the work of a modal progress window; an error it raises is
  // raised again by Show after the window has gone.
  std::function<void()> OnShow;
  std::function<void()> OnClose;

  // Shows the window over form (which may be null).
  void Show(QWidget* form);
  // Enables the parent again and frees the window; harmless when not shown.
  void Close();

 private:
  void Layout(double scale);

  std::string caption_;
  std::string infoLabel_;
  TxLabelPosition labelPosition_ = xlpRight;
  TCommonAVI commonAvi_ = TCommonAVI::aviNone;
  std::string aviFile_;
  bool animeActive_ = true;
  bool cancelBtnShow_ = true;
  bool cancelPressed_ = false;
  bool shown_ = false;
  bool disabledParent_ = false;
  bool inModal_ = false;
  QPointer<QWidget> parent_;
  QPointer<TxProgressForm> form_;
};

}  // namespace zel
