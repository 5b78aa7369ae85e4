// TCppWebBrowser against a small HTTP server on 127.0.0.1 inside the test:
// lazy creation, loads, server down and back, a dead renderer, new-window
// requests and focus. Every wait has a time limit.
#include "qt/CppWebBrowser.h"

#include "AdServer.h"
#include "LoadRecorder.h"
#include "UrlSink.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

#include <sys/types.h>

using namespace norvalto::qt;

namespace {

class WebBrowserTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Server.Start());
    Server.KeepPort();
    Window = std::make_unique<QWidget>();
    Window->resize(400, 470);
    Edit1 = new QLineEdit(Window.get());
    Edit1->setGeometry(5, 445, 100, 20);
    Browser = new TCppWebBrowser(Window.get());
    Browser->setGeometry(5, 5, 385, 437);
    Edit2 = new QLineEdit(Window.get());
    Edit2->setGeometry(110, 445, 100, 20);
    // The page is watched from its making on.
    Recorder = std::make_unique<TLoadRecorder>(Browser);
    QObject::connect(Browser, &TCppWebBrowser::PageCreated, Browser, [this](TWebBrowserPage* APage) {
      QObject::connect(APage, &QWebEnginePage::newWindowRequested, APage,
                       [this](QWebEngineNewWindowRequest&) { ++NewWindowRequests; });
    });
  }

  void TearDown() override { Window.reset(); }

  std::optional<bool> WaitForLoad(const QString& AAddress) { return Recorder->WaitFor(AAddress); }

  std::optional<bool> Navigate(const QString& AAddress) {
    Recorder->Loads.clear();
    Browser->Navigate(AAddress);
    return WaitForLoad(AAddress);
  }

  QString Title() const { return Browser->GetPage() ? Browser->GetPage()->title() : QString(); }

  // Shows the window and page 1 in it.
  void ShowFirstPage() {
    Browser->Navigate(Server.Page(1));
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    ASSERT_EQ(WaitForLoad(Server.Page(1)), true);
    ASSERT_EQ(Title(), QStringLiteral("Pagina 1"));
  }

  // Tab and Backtab go from Edit1 to Edit2 and back, past the browser.
  void ExpectNoTabStop() {
    Window->activateWindow(); // no window manager under xvfb activates it
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Edit1->setFocus();
    QTest::keyClick(Edit1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit2);
    QTest::keyClick(Edit2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit1);
    QTest::keyClick(Edit1, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Edit2);
  }

  std::unique_ptr<TLoadRecorder> Recorder;
  int NewWindowRequests = 0;

  TAdServer Server;
  TUrlSink Sink{{"http", "https", "file", "mailto", "about", "data", "ftp", "norvalto-test", ""}};
  std::unique_ptr<QWidget> Window;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  TCppWebBrowser* Browser = nullptr;
};

TEST_F(WebBrowserTest, MakesNoViewBeforeTheWindowIsPaintedThenLoadsThePage) {
  Browser->Navigate(Server.Page(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(Browser->GetView(), nullptr) << "the hidden window must not start the web engine";

  Window->show();
  EXPECT_EQ(Browser->GetView(), nullptr) << "show() must return before the web engine starts";
  ASSERT_EQ(WaitForLoad(Server.Page(1)), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 1"));
  EXPECT_EQ(Browser->GetView()->url(), QUrl(Server.Page(1)));
  EXPECT_EQ(Browser->GetView()->parentWidget(), Browser);
  EXPECT_EQ(Browser->GetView()->geometry(), Browser->rect());
}

TEST_F(WebBrowserTest, AShownBrowserWithoutAnAddressStartsNoEngine) {
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  QTest::qWait(50);
  EXPECT_EQ(Browser->GetView(), nullptr);
  EXPECT_EQ(Browser->findChild<QWebEngineView*>(), nullptr);
}

TEST_F(WebBrowserTest, NavigatesOnAndOnlyTheLastAddressBeforeCreationCounts) {
  Browser->Navigate(Server.Page(4));
  Browser->Navigate(Server.Page(1));
  Window->show();
  ASSERT_EQ(WaitForLoad(Server.Page(1)), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 1"));
  for (const TLoadRecorder::TLoad& Load : Recorder->Loads)
    EXPECT_NE(Load.Url, QUrl(Server.Page(4))) << "an address replaced before the view existed was loaded";
  for (int n : {2, 3, 4, 1}) {
    ASSERT_EQ(Navigate(Server.Page(n)), true) << n;
    EXPECT_EQ(Title(), QStringLiteral("Pagina %1").arg(n));
    EXPECT_EQ(Browser->GetPage()->url(), QUrl(Server.Page(n)));
  }
}

// The host alone is longer than 68 characters, the whole address than 99.
// Any name under .localhost reaches 127.0.0.1 without asking DNS.
TEST_F(WebBrowserTest, LoadsAnAddressOfAnyLengthWhole) {
  ShowFirstPage();
  const QString Host = QString(63, u'a') + u'.' + QString(63, u'b') + QStringLiteral(".localhost");
  const QString Address = Server.Page(2, Host);
  ASSERT_GT(Address.size(), 150);
  ASSERT_EQ(Navigate(Address), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 2"));
  EXPECT_EQ(Browser->GetPage()->url(), QUrl(Address));
}

TEST_F(WebBrowserTest, ServerDownFailsThatLoadOnlyAndTheNextLoadWorks) {
  ShowFirstPage();
  Server.Stop();
  EXPECT_EQ(Navigate(Server.Page(2)), false);
  EXPECT_EQ(Browser->GetPage()->url(), QUrl(Server.Page(2)));
  EXPECT_EQ(Navigate(Server.Page(3)), false);

  ASSERT_TRUE(Server.Start(Server.Port()));
  ASSERT_EQ(Navigate(Server.Page(4)), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 4"));
}

TEST_F(WebBrowserTest, AfterTheRendererDiesTheNextNavigateLoads) {
  ShowFirstPage();
  QWebEnginePage* Page = Browser->GetPage();
  qint64 Pid = Page->renderProcessPid();
  ASSERT_GT(Pid, 0);
  QSignalSpy Terminated(Page, &QWebEnginePage::renderProcessTerminated);
  ASSERT_EQ(::kill(pid_t(Pid), SIGKILL), 0);
  ASSERT_TRUE(Terminated.wait(LoadTimeout));
  EXPECT_EQ(Terminated.at(0).at(0).value<QWebEnginePage::RenderProcessTerminationStatus>(),
            QWebEnginePage::KilledTerminationStatus);

  ASSERT_EQ(Navigate(Server.Page(2)), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 2"));
  const qint64 NewPid = Browser->GetPage()->renderProcessPid();
  EXPECT_GT(NewPid, 0);
  EXPECT_NE(NewPid, Pid);

  ASSERT_EQ(Navigate(Server.Page(3)), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 3"));

  // A navigation that races with the death may fail; the one after works.
  Pid = Browser->GetPage()->renderProcessPid();
  ASSERT_EQ(::kill(pid_t(Pid), SIGKILL), 0);
  Navigate(Server.Page(4));
  ASSERT_EQ(Navigate(Server.Page(1)), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 1"));
  ExpectNoTabStop(); // the engine may have made a new drawing widget
}

// New-window requests reach the page only from a user's click (checked
// with a spy, so the engine did not drop them itself); of those, only http
// and https go to the desktop, and nothing opens inside the program.
TEST_F(WebBrowserTest, NewWindowsGoToTheDesktopBrowserOnAClickForHttpAndHttpsOnly) {
  ShowFirstPage();
  QWebEnginePage* Page = Browser->GetPage();
  const QWidgetList WindowsBefore = QApplication::topLevelWidgets();

  // Without a click a page opens nothing: no flood of the desktop browser.
  Page->runJavaScript(QStringLiteral("window.open('http://127.0.0.1:%1/pubblicita/Pagina3.html');"
                                     "document.getElementById('out').click();")
                          .arg(Server.Port()));
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(NewWindowRequests, 0);
  EXPECT_TRUE(Sink.Urls.isEmpty());

  // Buttons that open a window when clicked, laid over the page where the
  // test can click them.
  Page->runJavaScript(QStringLiteral(
      "for (const [i, u] of ['https://www.vesperon.example/offerte.html', 'about:blank', 'file:///etc/passwd'].entries()) {"
      "  const b = document.createElement('button');"
      "  b.style = 'position:fixed;left:0;width:100px;height:30px;top:' + (100 + 40 * i) + 'px';"
      "  b.onclick = () => window.open(u);"
      "  document.body.appendChild(b);"
      "}"
      "const a = document.getElementById('out');"
      "a.style = 'position:fixed;left:0;top:220px;width:100px;height:30px;display:block';"
      "'ready';"));
  QWidget* Surface = Browser->GetView()->focusProxy();
  ASSERT_NE(Surface, nullptr);
  ASSERT_TRUE(WaitUntil([&] {
    bool Ready = false;
    Page->runJavaScript(QStringLiteral("document.querySelectorAll('button').length"),
                        [&](const QVariant& AValue) { Ready = AValue.toInt() == 3; });
    WaitUntil([] { return false; }, 50);
    return Ready;
  }));
  auto Click = [&](int AY) { QTest::mouseClick(Surface, Qt::LeftButton, {}, QPoint(50, AY)); };

  Click(235); // the link with a target
  ASSERT_TRUE(WaitUntil([&] { return Sink.Urls.size() == 1; }));
  EXPECT_EQ(Sink.Urls.at(0), QUrl(Server.Page(2)));

  Click(115); // window.open of an https address
  ASSERT_TRUE(WaitUntil([&] { return Sink.Urls.size() == 2; }));
  EXPECT_EQ(Sink.Urls.at(1), QUrl(QStringLiteral("https://www.vesperon.example/offerte.html")));

  Click(155); // about:blank
  ASSERT_TRUE(WaitUntil([&] { return NewWindowRequests == 3; }));
  Click(195); // file:
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(Sink.Urls.size(), 2);

  EXPECT_EQ(QApplication::topLevelWidgets(), WindowsBefore);
  EXPECT_EQ(Page->title(), QStringLiteral("Pagina 1"));
  EXPECT_EQ(Page->url(), QUrl(Server.Page(1)));
}

// A link of a scheme the engine does not know would start another program of
// the desktop; a click on it does nothing.
TEST_F(WebBrowserTest, LinksOfUnknownSchemesAreNotFollowed) {
  ShowFirstPage();
  QWebEnginePage* Page = Browser->GetPage();
  Page->runJavaScript(QStringLiteral(
      "const a = document.getElementById('out');"
      "a.href = 'norvalto-test:apri'; a.removeAttribute('target');"
      "a.style = 'position:fixed;left:0;top:100px;width:100px;height:30px;display:block';"));
  WaitUntil([] { return false; }, 200);
  QTest::mouseClick(Browser->GetView()->focusProxy(), Qt::LeftButton, {}, QPoint(50, 115));
  WaitUntil([] { return false; }, 500);
  EXPECT_TRUE(Sink.Urls.isEmpty());
  EXPECT_EQ(Page->url(), QUrl(Server.Page(1)));
}

TEST_F(WebBrowserTest, PageDialogsDoNotBlockTheProgram) {
  ShowFirstPage();
  QWebEnginePage* Page = Browser->GetPage();
  // Should a dialog appear after all, it is closed, so the test cannot hang.
  int Dialogs = 0;
  QTimer Closer;
  QObject::connect(&Closer, &QTimer::timeout, &Closer, [&Dialogs] {
    if (QWidget* Modal = QApplication::activeModalWidget()) {
      ++Dialogs;
      Modal->close();
    }
  });
  Closer.start(100);
  QVariant Result;
  Page->runJavaScript(QStringLiteral("alert('x'); confirm('y') ? 'yes' : prompt('z', 'w') === null ? 'no' : 'w';"),
                      [&](const QVariant& AValue) { Result = AValue; });
  ASSERT_TRUE(WaitUntil([&] { return Result.isValid(); }));
  EXPECT_EQ(Result.toString(), QStringLiteral("no"));
  EXPECT_EQ(Dialogs, 0);
}

// What a page writes to its console, as Qt's message handler receives it.
struct TLogged {
  QString Category;
  QString Text;
};
QList<TLogged> Logged;
void RecordMessage(QtMsgType, const QMessageLogContext& AContext, const QString& AText) {
  Logged << TLogged{QString::fromLatin1(AContext.category), AText};
}

// Console messages would end up on standard error at every load; they go to
// the category norvalto.web, off unless the logging rules turn it on.
TEST_F(WebBrowserTest, ConsoleMessagesGoToACategoryThatIsOffByDefault) {
  ShowFirstPage();
  Logged.clear();
  const QtMessageHandler Before = qInstallMessageHandler(RecordMessage);
  auto Log = [&](const QString& AWord) {
    bool Done = false;
    Browser->GetPage()->runJavaScript(QStringLiteral("console.log('%1'); console.error('%1'); true").arg(AWord),
                                      [&](const QVariant&) { Done = true; });
    WaitUntil([&] { return Done; });
    WaitUntil([] { return false; }, 200); // console messages arrive apart
  };
  Log(QStringLiteral("spento"));
  const QList<TLogged> WhenOff = Logged;
  QLoggingCategory::setFilterRules(QStringLiteral("norvalto.web*=true"));
  Log(QStringLiteral("acceso"));
  QuietWebEngineLog(); // the rules as the program sets them
  qInstallMessageHandler(Before);

  EXPECT_TRUE(WhenOff.isEmpty()) << WhenOff.value(0).Text.toStdString();
  ASSERT_EQ(Logged.size(), 2);
  for (const TLogged& Message : Logged) {
    EXPECT_EQ(Message.Category, QStringLiteral("norvalto.web"));
    EXPECT_TRUE(Message.Text.contains(QStringLiteral("acceso"))) << Message.Text.toStdString();
  }
  EXPECT_TRUE(Logged.at(1).Text.startsWith(QStringLiteral("error: "))) << Logged.at(1).Text.toStdString();
}

TEST_F(WebBrowserTest, IsNoTabStop) {
  ShowFirstPage();
  ExpectNoTabStop();
}

} // namespace

