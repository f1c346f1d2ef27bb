#pragma once
// TxWizard: a stack of named pages driven by a Next and a Back button that live outside it.
// Events are std::function slots in the style of the form's own handlers; the stack's
// currentChanged signal is also available to Qt code.
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <functional>
#include <string>
#include <vector>

namespace zel {

class TxWizard : public QStackedWidget {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void(TxWizard* sender)>;
  using TNextClickingEvent = std::function<void(TxWizard* sender, bool FinalState, bool& AllowChange)>;
  using TNextClickEvent = std::function<void(TxWizard* sender, bool FinalState)>;

  explicit TxWizard(QWidget* parent = nullptr);
  ~TxWizard() override;

  // Pages: a page's object name is its name ("page1" ...). AddPage appends and returns the page.
  QWidget* AddPage(const std::string& name);
  QWidget* AddPage(const std::string& name, QWidget* page);
  // Removes and frees the named page; the others keep their order. False when there is none.
  bool DeletePage(const std::string& name);
  int PageCount() const { return count(); }
  int PageIndex() const { return currentIndex(); }
  std::vector<std::string> Pages() const;
  QWidget* Page(const std::string& name) const;
  std::string ActivePage() const;
  // Shows the named page (the page-changed event fires when it changes). False when unknown.
  bool SetActivePage(const std::string& name);

  const std::string& NextButtonCap() const { return nextButtonCap_; }
  void SetNextButtonCap(const std::string& s) { nextButtonCap_ = s; }
  const std::string& NextButtonFinCap() const { return nextButtonFinCap_; }
  void SetNextButtonFinCap(const std::string& s) { nextButtonFinCap_ = s; }
  const std::string& BackButtonCap() const { return backButtonCap_; }
  void SetBackButtonCap(const std::string& s) { backButtonCap_ = s; }

  // The wizard takes over the button's clicked signal (other receivers are disconnected).
  QAbstractButton* NextButton() const { return nextButton_; }
  void SetNextButton(QAbstractButton* b);
  QAbstractButton* BackButton() const { return backButton_; }
  void SetBackButton(QAbstractButton* b);

  QLabel* LblHeader() const { return lblHeader_; }
  void SetLblHeader(QLabel* l);
  QLabel* LblInfo() const { return lblInfo_; }
  void SetLblInfo(QLabel* l);
  const std::vector<std::string>& HeaderCaption() const { return headerCaption_; }
  void SetHeaderCaption(const std::vector<std::string>& lines) { headerCaption_ = lines; }
  const std::vector<std::string>& InfoCaption() const { return infoCaption_; }
  void SetInfoCaption(const std::vector<std::string>& lines) { infoCaption_ = lines; }

  TNotifyEvent OnBackClick;
  TNextClickingEvent OnNextClicking;
  TNextClickEvent OnNextClick;
  TNotifyEvent OnPageChanged;

 public slots:
  void NextClick();
  void BackClick();

 private:
  void ShowCaptions();
  void SetButtonText(QAbstractButton* b, const std::string& s);

  std::string nextButtonCap_;
  std::string nextButtonFinCap_;
  std::string backButtonCap_;
  QPointer<QAbstractButton> nextButton_;
  QPointer<QAbstractButton> backButton_;
  QPointer<QLabel> lblHeader_;
  QPointer<QLabel> lblInfo_;
  std::vector<std::string> headerCaption_;
  std::vector<std::string> infoCaption_;
  QMetaObject::Connection nextConn_;
  QMetaObject::Connection backConn_;
};

}  // namespace zel
