// The program from its entry: start-up in order, the window shown and
// taking keys, ESCI ending the program; and the program without a display.
#include "app/Main.h"
#include "app/Norvalto.h"
#include "qt/Application.h"

#include "QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace norvalto::app;
using namespace norvalto::qt;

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
  QStringList ContextMenu; // the actions of an edit's context menu
};

// Opens AEdit's context menu as a right click does and reads its actions,
// without their shortcuts.
QStringList ContextMenuOf(QLineEdit* AEdit) {
  QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5), AEdit->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(AEdit, &Event);
  QStringList Texts;
  if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    for (QAction* Action : Menu->actions())
      if (!Action->isSeparator())
        Texts << Action->text().section(QLatin1Char('\t'), 0, 0);
    Menu->close();
  }
  return Texts;
}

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
    Running.ContextMenu = ContextMenuOf(Main->findChild<QLineEdit*>(QStringLiteral("Edit1")));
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
  // Qt's own texts in Italian, whatever the locale the tests run in (C).
  EXPECT_EQ(Running.ContextMenu, (QStringList{"Ann&ulla", "&Rifai", "&Taglia", "&Copia", "&Incolla", "Elimina",
                                              "Seleziona tutto"}));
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
