// The program from its entry: start-up in order, the window shown and
// taking keys, ESCI ending the program; and the program without a display.
#include "Application.h"
#include "Main.h"
#include "Norvalto.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

int Argc = 1;
char Arg0[] = "app_startup_test";
char* Argv[] = {Arg0, nullptr};

struct TRunningWindow {
  bool Seen = false;
  QString AppTitle;
  QString Caption;
  QList<QSize> IconSizes;
  bool FieldsEmpty = false;
  bool CaretInBankCode = false;
};

TEST(Startup, ShowsTheMainWindowAndEsciEndsTheProgram) {
  TRunningWindow Running;
  QObject Limit;
  QTimer::singleShot(10000, &Limit, [] { QCoreApplication::exit(99); });
  std::function<void()> Poll = [&] {
    TApplication* App = TApplication::Instance();
    QWidget* Main = App ? App->GetMainForm() : nullptr;
    if (!Main || !Main->isVisible() || QApplication::activeWindow() != Main) {
      QTimer::singleShot(10, &Limit, Poll);
      return;
    }
    Running.Seen = true;
    Running.AppTitle = App->GetTitle();
    Running.Caption = Main->windowTitle();
    Running.IconSizes = QApplication::windowIcon().availableSizes();
    Running.FieldsEmpty = true;
    for (auto* Edit : Main->findChildren<QLineEdit*>())
      Running.FieldsEmpty = Running.FieldsEmpty && Edit->text().isEmpty();
    Running.CaretInBankCode =
        QApplication::focusWidget() == Main->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("05428")); // takes keys
    QTest::mouseClick(Main->findChild<QPushButton*>(QStringLiteral("BitBtn3")), Qt::LeftButton);
  };
  QTimer::singleShot(0, &Limit, Poll);

  const int Status = NorvaltoMain(Argc, Argv, TMakerSettings::FromBuild());

  EXPECT_EQ(Status, 0);
  ASSERT_TRUE(Running.Seen);
  EXPECT_EQ(Running.AppTitle, QStringLiteral("Norvalto"));
  EXPECT_EQ(Running.Caption, QStringLiteral("Norvalto"));
  EXPECT_NE(QGuiApplication::applicationDisplayName(), QStringLiteral("Norvalto"));
  EXPECT_TRUE(Running.FieldsEmpty);
  EXPECT_TRUE(Running.CaretInBankCode);
  for (int Size : {16, 32, 48})
    EXPECT_TRUE(Running.IconSizes.contains(QSize(Size, Size))) << Size;
  // The application object took its windows with it.
  EXPECT_EQ(TApplication::Instance(), nullptr);
  for (QWidget* W : QApplication::topLevelWidgets())
    EXPECT_EQ(dynamic_cast<TMainDFM*>(W), nullptr);
}

// Qt would abort with advice to reinstall; the program says what is missing.
TEST(Startup, WithoutADisplayTheProgramSaysSoAndFails) {
  QProcess Program;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    Env.remove(QString::fromLatin1(Name));
  Program.setProcessEnvironment(Env);
  Program.start(QStringLiteral(NORVALTO_PROGRAM), {});
  ASSERT_TRUE(Program.waitForFinished(20000));
  EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Program.exitCode(), 1);
  const QString Error = QString::fromLocal8Bit(Program.readAllStandardError());
  EXPECT_TRUE(Error.contains(QStringLiteral("No display"))) << Error.toStdString();
  EXPECT_TRUE(Error.contains(QStringLiteral("xvfb-run"))) << Error.toStdString();
}

} // namespace
