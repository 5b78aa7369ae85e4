#include "CppWebBrowser.h"

#include <QDesktopServices>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtGlobal>

#include <unistd.h>

void PrepareWebEngineSandbox() {
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

TWebBrowserPage::TWebBrowserPage(QWebEngineProfile* AProfile, QObject* AParent)
    : QWebEnginePage(AProfile, AParent) {
  connect(this, &QWebEnginePage::newWindowRequested, this, &TWebBrowserPage::NewWindowRequested);
}

// No page of ours is ever made for a new window: returning none makes the
// engine ask through newWindowRequested, which carries the address.
QWebEnginePage* TWebBrowserPage::createWindow(WebWindowType) {
  return nullptr;
}

// Left unhandled, the request is dropped and nothing opens in the program.
void TWebBrowserPage::NewWindowRequested(QWebEngineNewWindowRequest& ARequest) {
  const QUrl Url = ARequest.requestedUrl();
  const QString Scheme = Url.scheme();
  if (Url.isValid() && !Url.host().isEmpty() && (Scheme == u"http" || Scheme == u"https"))
    QDesktopServices::openUrl(Url);
}

void TWebBrowserPage::javaScriptAlert(const QUrl&, const QString&) {}

bool TWebBrowserPage::javaScriptConfirm(const QUrl&, const QString&) {
  return false;
}

bool TWebBrowserPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
  return false;
}

TCppWebBrowser::TCppWebBrowser(QWidget* AParent) : QWidget(AParent) {
  setFocusPolicy(Qt::NoFocus);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
}

TCppWebBrowser::~TCppWebBrowser() {
  // Pages must go before their profile, or the engine complains and may crash.
  delete FView;
  delete FPage;
  delete FProfile;
}

void TCppWebBrowser::Navigate(const QString& AAddress) {
  FPendingUrl = QUrl(AAddress);
  FHasPending = true;
  if (FView)
    LoadPending();
  else
    QueueViewCreation();
}

void TCppWebBrowser::paintEvent(QPaintEvent* AEvent) {
  QWidget::paintEvent(AEvent);
  if (!FPainted) {
    FPainted = true;
    if (FHasPending)
      QueueViewCreation();
  }
}

void TCppWebBrowser::QueueViewCreation() {
  if (!FPainted || FCreationQueued)
    return;
  FCreationQueued = true;
  QTimer::singleShot(0, this, &TCppWebBrowser::CreateView);
}

void TCppWebBrowser::CreateView() {
  // Off the record: no cache or cookies written to disk.
  FProfile = new QWebEngineProfile(this);
  CreatePage();
  FView = new QWebEngineView(this);
  FView->setFocusPolicy(Qt::ClickFocus);
  FView->setPage(FPage);
  layout()->addWidget(FView);
  LoadPending();
  emit ViewCreated();
}

void TCppWebBrowser::CreatePage() {
  FPage = new TWebBrowserPage(FProfile, this);
  FRendererGone = false;
  connect(FPage, &QWebEnginePage::renderProcessTerminated, this, &TCppWebBrowser::RenderProcessTerminated);
}

void TCppWebBrowser::RenderProcessTerminated() {
  // The page is replaced at the next Navigate, not here: the engine is still
  // inside the page's code while it reports the death.
  FRendererGone = true;
}

void TCppWebBrowser::LoadPending() {
  if (FRendererGone) {
    TWebBrowserPage* Dead = FPage;
    CreatePage();
    FView->setPage(FPage);
    Dead->deleteLater();
  }
  FHasPending = false;
  FPage->load(FPendingUrl);
}
