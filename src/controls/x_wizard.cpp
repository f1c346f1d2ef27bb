/*
 * Shows one named page at a time, the name being each page's objectName, and drives external
 * Next/Back buttons and header/info labels from it. Per-page captions are read by page position.
 * NextClick asks OnNextClicking, which can veto the step, then moves on or, on the last page,
 * reports the final state through OnNextClick. BackClick steps back and hides Back on the first
 * page.
 */
#include "controls/x_wizard.h"

#include <QAbstractButton>
#include <QLabel>

namespace zel {

TxWizard::TxWizard(QWidget* parent) : QStackedWidget(parent) {
  // Defaults only where nothing was set before, as captions stored with a form win.
  if (nextButtonCap_.empty()) nextButtonCap_ = "次へ(&N) >";
  if (nextButtonFinCap_.empty()) nextButtonFinCap_ = "完了(&F)";
  if (backButtonCap_.empty()) backButtonCap_ = "< 戻る(&B)";
  // This fires for every page change, including ones made by SetActivePage and by adding the first
  // page.
  connect(this, &QStackedWidget::currentChanged, this, [this](int) {
    if (OnPageChanged) OnPageChanged(this);
  });
}

TxWizard::~TxWizard() {
  // Buttons outlive the wizard on a form; leave them without a dangling handler.
  if (nextConn_) disconnect(nextConn_);
  if (backConn_) disconnect(backConn_);
}

// The new page has no parent; addWidget takes it into the stack.
QWidget* TxWizard::AddPage(const std::string& name) { return AddPage(name, new QWidget); }

QWidget* TxWizard::AddPage(const std::string& name, QWidget* page) {
  page->setObjectName(QString::fromStdString(name));
  addWidget(page);
  return page;
}

bool TxWizard::DeletePage(const std::string& name) {
  // Only the first page with that name is removed and deleted.
  QWidget* page = Page(name);
  if (!page) return false;
  removeWidget(page);
  delete page;
  return true;
}

std::vector<std::string> TxWizard::Pages() const {
  std::vector<std::string> out;
  // Names come in stack order; an unnamed page gives an empty string.
  for (int i = 0; i < count(); ++i) out.push_back(widget(i)->objectName().toStdString());
  return out;
}

QWidget* TxWizard::Page(const std::string& name) const {
  const QString n = QString::fromStdString(name);
  for (int i = 0; i < count(); ++i)
    if (widget(i)->objectName() == n) return widget(i);
  return nullptr;
}

std::string TxWizard::ActivePage() const {
  QWidget* w = currentWidget();
  return w ? w->objectName().toStdString() : std::string();
}

bool TxWizard::SetActivePage(const std::string& name) {
  QWidget* page = Page(name);
  if (!page) return false;
  // Only the page switches; captions, button texts and Back visibility stay as they were.
  setCurrentWidget(page);
  return true;
}

void TxWizard::SetButtonText(QAbstractButton* b, const std::string& s) {
  if (b) b->setText(QString::fromStdString(s));
}

void TxWizard::SetNextButton(QAbstractButton* b) {
  if (nextConn_) disconnect(nextConn_);
  nextButton_ = b;
  if (!b) return;
  // Every other clicked receiver is dropped, so the button drives only this wizard.
  disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
  nextConn_ = connect(b, &QAbstractButton::clicked, this, &TxWizard::NextClick);
  // A single-page wizard starts with the finish caption.
  SetButtonText(b, count() == 1 ? nextButtonFinCap_ : nextButtonCap_);
}

void TxWizard::SetBackButton(QAbstractButton* b) {
  if (backConn_) disconnect(backConn_);
  backButton_ = b;
  if (!b) return;
  disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
  backConn_ = connect(b, &QAbstractButton::clicked, this, &TxWizard::BackClick);
  // Back starts hidden, as for the first page.
  b->setVisible(false);
  SetButtonText(b, backButtonCap_);
}

void TxWizard::SetLblHeader(QLabel* l) {
  lblHeader_ = l;
  ShowCaptions();
}

void TxWizard::SetLblInfo(QLabel* l) {
  lblInfo_ = l;
  ShowCaptions();
}

// A page without a line of its own leaves the label as it was.
void TxWizard::ShowCaptions() {
  const int i = currentIndex();
  // There is no current page when the stack is empty.
  if (i < 0) return;
  const auto index = static_cast<size_t>(i);
  if (lblHeader_ && index < headerCaption_.size())
    lblHeader_->setText(QString::fromStdString(headerCaption_[index]));
  if (lblInfo_ && index < infoCaption_.size())
    lblInfo_->setText(QString::fromStdString(infoCaption_[index]));
}

void TxWizard::NextClick() {
  // This is taken before the handler runs, so a page change inside it does not affect the choice.
  const bool wasLast = count() == currentIndex() + 1;
  bool allow = true;
  if (OnNextClicking) OnNextClicking(this, false, allow);
  if (!allow) return;

  bool finalState = false;
  if (count() == 1 || wasLast) {
    finalState = true;
  } else {
    // For example, with three pages and page 1 current, the wizard moves to page 2 and Next takes
    // the finish caption.
    setCurrentIndex(currentIndex() + 1);
    ShowCaptions();
    if (backButton_) backButton_->setVisible(true);
    if (currentIndex() == count() - 1) SetButtonText(nextButton_, nextButtonFinCap_);
  }
  if (OnNextClick) OnNextClick(this, finalState);
}

void TxWizard::BackClick() {
  // With no earlier page, Back only hides itself, but OnBackClick is still raised.
  if (count() <= 1 || currentIndex() <= 0) {
    if (backButton_) backButton_->setVisible(false);
  } else {
    setCurrentIndex(currentIndex() - 1);
    ShowCaptions();
    SetButtonText(nextButton_, nextButtonCap_);
    if (currentIndex() == 0 && backButton_) backButton_->setVisible(false);
  }
  if (OnBackClick) OnBackClick(this);
}

}  // namespace zel
