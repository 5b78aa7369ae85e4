#include "qt/CppWebBrowser.h"

#include <QChildEvent>
#include <QOpenGLWidget>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtGlobal>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <iterator>
#include <utility>

namespace norvalto::qt {

// Messages below critical are off unless a rule turns them on; pages only
// ever write those.
Q_LOGGING_CATEGORY(NorvaltoWebLog, "norvalto.web", QtCriticalMsg)

void PrepareWebEngineSandbox() {
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// QT_LOGGING_RULES takes precedence over these rules. Chromium's own log
// (errors such as a GPU command buffer given up at exit) is kept to fatal
// ones unless the user passes Chromium flags of their own.
void QuietWebEngineLog() {
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.debug=false\n"
                                                  "qt.webenginecontext.info=false"));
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

void TWebBrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel ALevel, const QString& AMessage,
                                               int ALine, const QString& ASource) {
  static const char* const Levels[] = {"info", "warning", "error"};
  const auto Level = static_cast<std::size_t>(ALevel);
  qCInfo(NorvaltoWebLog, "%s: %s (%s:%d)", Level < std::size(Levels) ? Levels[Level] : "?", qUtf8Printable(AMessage),
         qUtf8Printable(ASource), ALine);
}

TCppWebBrowser::TCppWebBrowser(QWidget* AParent) : QWidget(AParent) {
  setFocusPolicy(Qt::NoFocus);
  // The view draws through OpenGL, and on X11 Qt makes a window's native
  // window anew when the first such child turns up in it. Made while the
  // program runs, the new one would lose the keys typed meanwhile and,
  // without a window manager, the keyboard focus for good (no shortcut works
  // then). This hidden child, which never draws, has the window made for
  // OpenGL from the start. (Platforms without OpenGL, such as offscreen,
  // cannot hold one.)
  if (QGuiApplication::platformName() == u"xcb")
    (new QOpenGLWidget(this))->hide();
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
  if (FView)
    LoadPending();
  else
    QueueViewCreation();
}

// The view draws the page in a child widget of its own that wants Tab
// focus; a click on the page is still enough to focus it.
bool TCppWebBrowser::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FView && AEvent->type() == QEvent::ChildPolished) {
    QObject* Child = static_cast<QChildEvent*>(AEvent)->child();
    if (Child->isWidgetType()) {
      auto* Widget = static_cast<QWidget*>(Child);
      if (Widget->focusPolicy() & Qt::TabFocus)
        Widget->setFocusPolicy(Qt::ClickFocus);
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TCppWebBrowser::paintEvent(QPaintEvent* AEvent) {
  QWidget::paintEvent(AEvent);
  if (!FPainted) {
    FPainted = true;
    if (!FPendingUrl.isEmpty())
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
  CreatePage();
  FView = new QWebEngineView(this);
  FView->setFocusPolicy(Qt::ClickFocus);
  FView->installEventFilter(this);
  FView->setPage(FPage);
  layout()->addWidget(FView);
  LoadPending();
}

void TCppWebBrowser::CreatePage() {
  // Off the record: no cache or cookies written to disk.
  FProfile = new QWebEngineProfile(this);
  FPage = new TWebBrowserPage(FProfile, this);
  // As a browser's pop-up blocker does: a page opens windows only when the
  // user clicks, so an ad cannot flood the desktop browser on its own. Links
  // of schemes the engine does not know would start other programs of the
  // desktop; they are not followed.
  QWebEngineSettings* Settings = FPage->settings();
  Settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  Settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  if (!FFallbackUrl.isEmpty()) {
    // Our page takes the place of the engine's, which would run its scripts
    // and offer to reload in English only to be replaced.
    Settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(FPage, &QWebEnginePage::loadingChanged, this, &TCppWebBrowser::LoadingChanged);
  }
  emit PageCreated(FPage);
}

// The engine's network service runs on threads of the program's process;
// glibc keeps what they free in its arenas instead of giving it back, about
// 0.5 MB more for every 1,000 loads, with no end (bench/ad-rotation.sh). It
// is handed back to the system every so many loads; nothing is lost.
void TCppWebBrowser::ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// An HTTP error answer still counts as a loaded page for the engine.
void TCppWebBrowser::LoadingChanged(const QWebEngineLoadingInfo& AInfo) {
  const bool Failed = AInfo.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
                      (AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                       AInfo.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && AInfo.errorCode() >= 400);
  // A load given up for the next one (net::ERR_ABORTED) is no failure; and
  // never the fallback again for itself: a broken resource would loop.
  constexpr int Aborted = -3;
  if (Failed && AInfo.errorCode() != Aborted && AInfo.url() != FFallbackUrl)
    FPage->load(FFallbackUrl);
}

void TCppWebBrowser::LoadPending() {
  if (++FLoads % LoadsBetweenReleases == 0)
    ReleaseFreedMemory();
  FPage->load(std::exchange(FPendingUrl, QUrl()));
}

} // namespace norvalto::qt
