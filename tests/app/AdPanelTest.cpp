// The advertising panel of the main window against a small HTTP server on
// 127.0.0.1: page 1 when the window is first shown, then 2, 3, 4, 1, ... one
// a tick, with the server up or down, and while a modal window or message
// box is open. Ticks are made by calling AdTimerTick or, where they must
// arrive by themselves, by a shorter interval set here only.
#include "app/About.h"
#include "app/Main.h"
#include "qt/Application.h"
#include "qt/CppWebBrowser.h"

#include "AdServer.h"
#include "LoadRecorder.h"
#include "ModalBox.h"
#include "TestApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

using namespace norvalto::app;
using namespace norvalto::qt;

namespace {

class AdPanelTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Server.Start());
    Server.KeepPort();
    App = MakeTestApplication();
    const TMakerSettings Maker{Server.Host(), QStringLiteral("posta@prova.example")};
    Form = std::make_unique<TMainDFM>(Maker);
    Form->AboutDFM = new TAboutDFM(Maker, Form.get());
    auto* Browser = Form->findChild<TCppWebBrowser*>(QStringLiteral("CppWebBrowser1"));
    ASSERT_NE(Browser, nullptr);
    Recorder = std::make_unique<TLoadRecorder>(Browser);
  }

  void TearDown() override {
    Form.reset(); // the browser goes first: the recorder hears it to its end
    Recorder.reset();
    App.reset();
  }

  void Show() {
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }

  // Waits for the end of the load of page APage: whether it succeeded, or
  // nothing when it never ended.
  std::optional<bool> WaitForPage(int APage) { return Recorder->WaitFor(Server.Page(APage)); }

  std::optional<bool> Tick(int AExpectedPage) {
    Recorder->Loads.clear();
    Form->AdTimerTick(Form->Timer1);
    return WaitForPage(AExpectedPage);
  }

  TCppWebBrowser* Browser() const { return Form->findChild<TCppWebBrowser*>(QStringLiteral("CppWebBrowser1")); }

  QString Title() const { return Browser()->GetPage() ? Browser()->GetPage()->title() : QString(); }

  // Waits until the panel shows its own page, wholly loaded, logo included.
  bool ShowsOwnPage() const {
    return WaitUntil([this] { return Recorder->Loaded(QUrl(PanelPage)); }) &&
           Browser()->GetPage()->url() == QUrl(PanelPage) && Script(QStringLiteral("document.images[0].naturalWidth")) == 300;
  }

  QVariant Script(const QString& AScript) const {
    QVariant Result;
    bool Done = false;
    Browser()->GetPage()->runJavaScript(AScript, [&](const QVariant& AValue) {
      Result = AValue;
      Done = true;
    });
    WaitUntil([&] { return Done; });
    return Result;
  }

  static inline const QString PanelPage = QStringLiteral("qrc:/panel/pannello.html");

  TAdServer Server;
  std::unique_ptr<TLoadRecorder> Recorder;
  std::unique_ptr<TApplication> App;
  std::unique_ptr<TMainDFM> Form;
};

TEST_F(AdPanelTest, TimerRunsEveryTenSecondsFromTheWindowsCreation) {
  EXPECT_TRUE(Form->Timer1->isActive());
  EXPECT_EQ(Form->Timer1->interval(), 10000);
  EXPECT_FALSE(Form->Timer1->isSingleShot());
}

TEST_F(AdPanelTest, FirstShowLoadsPageOneThenTicksRotateTwoThreeFourOne) {
  Show();
  ASSERT_EQ(WaitForPage(1), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 1"));
  for (int Page : {2, 3, 4, 1, 2}) {
    ASSERT_EQ(Tick(Page), true) << "page " << Page;
    EXPECT_EQ(Title(), QStringLiteral("Pagina %1").arg(Page));
  }
}

TEST_F(AdPanelTest, WithTheServerDownTheRotationGoesOnAndTheIbanCommandWorks) {
  Show();
  ASSERT_EQ(WaitForPage(1), true);
  Server.Stop();
  EXPECT_EQ(Tick(2), false);
  EXPECT_TRUE(ShowsOwnPage());
  EXPECT_EQ(Tick(3), false);
  EXPECT_TRUE(ShowsOwnPage());

  auto* Edit1 = Form->findChild<QLineEdit*>(QStringLiteral("Edit1"));
  auto* Edit2 = Form->findChild<QLineEdit*>(QStringLiteral("Edit2"));
  auto* Edit3 = Form->findChild<QLineEdit*>(QStringLiteral("Edit3"));
  auto* Edit4 = Form->findChild<QLineEdit*>(QStringLiteral("Edit4"));
  QTest::keyClicks(Edit1, QStringLiteral("05428"));
  QTest::keyClicks(Edit2, QStringLiteral("11101"));
  QTest::keyClicks(Edit3, QStringLiteral("123456"));
  QTest::mouseClick(Form->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
  EXPECT_EQ(Edit4->text(), QStringLiteral("IT60X0542811101000000123456"));

  ASSERT_TRUE(Server.Start(Server.Port()));
  ASSERT_EQ(Tick(4), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 4"));
}

// The timer's own ticks go on inside the loop of a modal window: the About
// window, then the message box of an incomplete input.
TEST_F(AdPanelTest, PagesChangeWhileTheAboutWindowOrAMessageBoxIsOpen) {
  Show();
  ASSERT_EQ(WaitForPage(1), true);
  Form->Timer1->setInterval(100);

  auto Owner = std::make_shared<int>(0);
  bool AboutSeen = false;
  bool PageTwoWhileOpen = false;
  WhenModal(Owner, [&](QWidget* AModal) {
    AboutSeen = AModal == Form->AboutDFM;
    PageTwoWhileOpen = WaitForPage(2) == true;
    QTest::mouseClick(AModal->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    CloseLater(AModal);
  });
  QTest::mouseClick(Form->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
  EXPECT_TRUE(AboutSeen);
  EXPECT_TRUE(PageTwoWhileOpen);
  EXPECT_FALSE(Form->AboutDFM->isVisible());
  EXPECT_EQ(Form->focusWidget(), Form->findChild<QPushButton*>(QStringLiteral("BitBtn2")));

  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  bool BoxSeen = false;
  bool PageThreeWhileOpen = false;
  WhenModal(Owner, [&](QWidget* AModal) {
    BoxSeen = qobject_cast<QMessageBox*>(AModal) != nullptr;
    PageThreeWhileOpen = WaitForPage(3) == true;
    QTest::keyClick(AModal, Qt::Key_Return);
    CloseLater(AModal);
  });
  QTest::mouseClick(Form->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
  EXPECT_TRUE(BoxSeen);
  EXPECT_TRUE(PageThreeWhileOpen);
}

TEST_F(AdPanelTest, InfoShowsTheSameAboutWindowEachTime) {
  Show();
  auto Owner = std::make_shared<int>(0);
  for (int Time = 0; Time < 2; ++Time) {
    QWidget* Seen = nullptr;
    WhenModal(Owner, [&](QWidget* AModal) {
      Seen = AModal;
      QTest::mouseClick(AModal->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
      CloseLater(AModal);
    });
    QTest::mouseClick(Form->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    EXPECT_EQ(Seen, Form->AboutDFM) << "display " << Time + 1;
    EXPECT_EQ(Form->AboutDFM->windowTitle(), QStringLiteral("Informazioni su..."));
    EXPECT_FALSE(Form->AboutDFM->isVisible());
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
}

// ---- The panel's own page -------------------------------------------------------

struct TOutOfReachRow {
  const char* Name;
  std::function<void(TAdServer&)> Break;
  QString Host; // empty: the local server's
};

void PrintTo(const TOutOfReachRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class OutOfReachTest : public AdPanelTest, public testing::WithParamInterface<TOutOfReachRow> {};

// In place of the engine's error page (English, a Reload button, scripts):
// ours, from the program, calm and in Italian. The next tick tries the
// maker's site again and shows its page once it answers.
TEST_P(OutOfReachTest, ThePanelShowsItsOwnPageUntilTheSiteAnswersAgain) {
  const TOutOfReachRow& Row = GetParam();
  if (!Row.Host.isEmpty()) {
    Form = std::make_unique<TMainDFM>(TMakerSettings{Row.Host, QStringLiteral("posta@prova.example")});
    Recorder = std::make_unique<TLoadRecorder>(Browser());
  }
  Row.Break(Server);
  Show();
  ASSERT_TRUE(ShowsOwnPage());
  EXPECT_EQ(Title(), QStringLiteral("Vesperon"));
  EXPECT_EQ(Script(QStringLiteral("document.documentElement.lang")), QStringLiteral("it"));
  EXPECT_EQ(Script(QStringLiteral("document.scripts.length")), 0);
  EXPECT_TRUE(Script(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Norvalto")));
  EXPECT_FALSE(Script(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Reload")));
  if (!Row.Host.isEmpty())
    return; // that site never answers
  Recorder->Loads.clear();
  Form->AdTimerTick(Form->Timer1);
  EXPECT_EQ(WaitForPage(2), false);
  ASSERT_TRUE(ShowsOwnPage());

  Server.FailWith({});
  Server.Stop();
  ASSERT_TRUE(Server.Start(Server.Port()));
  ASSERT_EQ(Tick(3), true);
  EXPECT_EQ(Title(), QStringLiteral("Pagina 3"));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, OutOfReachTest,
    testing::Values(TOutOfReachRow{"ConnectionRefused", [](TAdServer& S) { S.Stop(); }, {}},
                    TOutOfReachRow{"NotFound", [](TAdServer& S) { S.FailWith("404 Not Found"); }, {}},
                    TOutOfReachRow{"ServerError", [](TAdServer& S) { S.FailWith("503 Service Unavailable"); }, {}},
                    // A reserved name that never resolves.
                    TOutOfReachRow{"NoSuchHost", [](TAdServer&) {}, QStringLiteral("www.vesperon.invalid")}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// A build without advertising (NORVALTO_ADS off) shows our page from the
// start and asks the network for nothing, tick after tick.
TEST_F(AdPanelTest, WithoutAdvertisingThePanelShowsItsOwnPageAndNeverAsksTheSite) {
  Form = std::make_unique<TMainDFM>(TMakerSettings{Server.Host(), QStringLiteral("posta@prova.example"), false});
  Recorder = std::make_unique<TLoadRecorder>(Browser());
  Show();
  ASSERT_TRUE(ShowsOwnPage());
  for (int Time = 0; Time < 5; ++Time)
    Form->AdTimerTick(Form->Timer1);
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(Server.Requests(), 0);
  EXPECT_EQ(Browser()->GetPage()->url(), QUrl(PanelPage));
  for (const TLoadRecorder::TLoad& Load : Recorder->Loads)
    EXPECT_EQ(Load.Url.scheme(), QStringLiteral("qrc")) << Load.Url.toString().toStdString();
}

} // namespace
