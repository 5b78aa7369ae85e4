#pragma once

#include <QLoggingCategory>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;

namespace norvalto::qt {

// Chromium refuses to start as root with its sandbox on, so for root (CI,
// containers) the sandbox is turned off; every other user keeps it. Call
// before the QApplication is created. An explicit setting in the
// environment is left as it is.
void PrepareWebEngineSandbox();

// What the pages write to their console ("norvalto.web"), off unless
// QT_LOGGING_RULES asks for it, e.g. QT_LOGGING_RULES="norvalto.web*=true".
Q_DECLARE_LOGGING_CATEGORY(NorvaltoWebLog)

// The web engine's description of its graphics set-up, written at its start
// under "qt.webenginecontext", and Chromium's own log below fatal errors are
// for whoever debugs the engine, not for the user: off, unless
// QT_LOGGING_RULES or QTWEBENGINE_CHROMIUM_FLAGS asks otherwise. Call before
// the QApplication is created.
void QuietWebEngineLog();

// The page our browser shows. Nothing a page does reaches the program: a
// request for a new window (a link with a target, window.open) goes to the
// desktop's default browser, for http and https addresses only, JavaScript
// dialogs are not shown (they would block the owning window), and console
// messages go to NorvaltoWebLog.
class TWebBrowserPage : public QWebEnginePage {
  Q_OBJECT
public:
  TWebBrowserPage(QWebEngineProfile* AProfile, QObject* AParent);

protected:
  QWebEnginePage* createWindow(WebWindowType AType) override;
  void javaScriptAlert(const QUrl& ASecurityOrigin, const QString& AMsg) override;
  bool javaScriptConfirm(const QUrl& ASecurityOrigin, const QString& AMsg) override;
  bool javaScriptPrompt(const QUrl& ASecurityOrigin, const QString& AMsg, const QString& ADefaultValue,
                        QString* AResult) override;
  // To NorvaltoWebLog instead of standard error.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel ALevel, const QString& AMessage, int ALine,
                                const QString& ASource) override;

private:
  void NewWindowRequested(QWebEngineNewWindowRequest& ARequest);
};

// The embedded web browser of our component layer: a widget over
// QWebEngineView with the one operation the windows use, Navigate.
//
// The owner never waits for the web engine: the view (and with it Chromium)
// is created only when there is an address to show and the widget has been
// painted once, from a zero timer, so the window is on screen and takes keys
// first. Until then Navigate only remembers the address. A load that fails
// (no name resolution, a refused or timed-out connection, an HTTP error
// answer) shows the fallback page, when one is set, instead of the engine's
// error page; nothing else changes. When the page's renderer process dies,
// the next Navigate starts a new one and loads as usual (the engine does
// this itself; the tests hold it to that). Every 500 loads the memory the
// engine has freed is handed back to the system, so a browser left open all
// day does not grow.
// Not a tab stop; a click still focuses the page.
class TCppWebBrowser : public QWidget {
  Q_OBJECT
public:
  explicit TCppWebBrowser(QWidget* AParent = nullptr);
  ~TCppWebBrowser() override;

  // Loads AAddress (taken whole, of any length) as soon as the view exists.
  void Navigate(const QString& AAddress);

  // A page of the program's own (a qrc: address, needing no network) shown
  // when a load fails. Set before the first Navigate.
  void SetFallbackPage(const QUrl& AUrl) { FFallbackUrl = AUrl; }
  const QUrl& GetFallbackPage() const noexcept { return FFallbackUrl; }

  // The view and its page once created, else nullptr.
  QWebEngineView* GetView() const noexcept { return FView; }
  TWebBrowserPage* GetPage() const noexcept { return FPage; }

signals:
  // The page has just been made, with the view and before its first load:
  // lets an owner follow its loads.
  void PageCreated(TWebBrowserPage* APage);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

private:
  void QueueViewCreation();
  void CreateView();
  void CreatePage();
  static void ReleaseFreedMemory();
  void LoadPending();
  void LoadingChanged(const QWebEngineLoadingInfo& AInfo);

  QWebEngineProfile* FProfile = nullptr;
  QWebEngineView* FView = nullptr;
  TWebBrowserPage* FPage = nullptr;
  QUrl FPendingUrl; // empty when no load is pending
  QUrl FFallbackUrl;
  static constexpr int LoadsBetweenReleases = 500;
  int FLoads = 0;
  bool FPainted = false;
  bool FCreationQueued = false;
};

} // namespace norvalto::qt
