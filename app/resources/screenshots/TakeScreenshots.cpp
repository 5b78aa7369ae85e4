// Takes the screenshots that the AppStream metainfo lists, from the program's
// own windows on a real X server: the main window after a calculation, the
// About window, then the window "Converti elenco" after converting a list.
// Run through take-screenshots.sh (under Xvfb, so no window manager frames or
// covers them) at 1x and 2x; the PNGs are committed.
#include "app/ListWindow.h"
#include "app/Main.h"
#include "app/MakerSettings.h"
#include "app/Norvalto.h"
#include "qt/Application.h"
#include "qt/CppWebBrowser.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace norvalto::app;
using namespace norvalto::qt;

namespace {

QString OutputFolder;
QString Suffix; // "" at 1x, "-2x" at 2x
int Failures = 0;

// Reads the window's pixels back from the X server, web panel included, which
// a widget's own grab() would leave blank.
void Save(QWidget* AWindow, const char* AName) {
  const QPixmap Shot = AWindow->screen()->grabWindow(AWindow->winId());
  const QString Path = QDir(OutputFolder).filePath(QString::fromLatin1(AName) + Suffix + QStringLiteral(".png"));
  if (Shot.isNull() || !Shot.save(Path, "PNG")) {
    std::fprintf(stderr, "could not save %s\n", qPrintable(Path));
    ++Failures;
    return;
  }
  std::printf("%s (%dx%d)\n", qPrintable(Path), Shot.width(), Shot.height());
}

template <class T>
T* Find(QWidget* AWindow, const char* AName) {
  return AWindow->findChild<T*>(QString::fromLatin1(AName));
}

// How long the advertising panel gets to show its page.
constexpr int PanelSettleMs = 4000;

} // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER LIST [SUFFIX]\n", argv[0]);
    return 2;
  }
  OutputFolder = QString::fromLocal8Bit(argv[1]);
  const QString List = QString::fromLocal8Bit(argv[2]);
  Suffix = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  int Argc = 1;
  // Made here rather than by the program so that the timers below can start;
  // the program takes an application object that exists.
  PrepareWebEngineSandbox();
  QApplication Qt(Argc, argv);

  QObject Driver;
  QTimer::singleShot(60000, &Driver, [] {
    std::fprintf(stderr, "the windows did not come up in time\n");
    std::_Exit(1); // the web engine's threads would hold up a normal exit
  });
  std::function<void()> WhenShown = [&] {
    TApplication* App = TApplication::Instance();
    QWidget* Main = App ? App->GetMainForm() : nullptr;
    if (!Main || !Main->isVisible()) {
      QTimer::singleShot(50, &Driver, WhenShown);
      return;
    }
    Find<QLineEdit>(Main, "Edit1")->setText(QStringLiteral("05428"));
    Find<QLineEdit>(Main, "Edit2")->setText(QStringLiteral("11101"));
    Find<QLineEdit>(Main, "Edit3")->setText(QStringLiteral("123456"));
    Find<QPushButton>(Main, "BitBtn1")->click(); // CALCOLA IBAN
    QTimer::singleShot(PanelSettleMs, &Driver, [&, Main] {
      Save(Main, "main-window");
      // INFO runs the About window modally: the next steps run in its loop.
      QTimer::singleShot(1000, &Driver, [&] {
        auto* About = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!About) {
          std::fprintf(stderr, "the About window did not open\n");
          ++Failures;
          return;
        }
        Save(About, "about");
        About->reject();
      });
      Find<QPushButton>(Main, "BitBtn2")->click();
      // The list window after a run, its first rows shown.
      auto* Form = static_cast<TMainDFM*>(Main);
      Form->OpenListWindow(List);
      TListDFM* Lists = Form->ListDFM;
      QObject::connect(Lists, &TListDFM::RunEnded, &Driver, [&, Main, Lists] {
        QTimer::singleShot(1000, &Driver, [&, Main, Lists] {
          Save(Lists, "list-window");
          Main->close();
        });
      });
      QTimer::singleShot(500, &Driver, [Lists] { Lists->findChild<QPushButton*>(QStringLiteral("ConvertButton"))->click(); });
    });
  };
  QTimer::singleShot(0, &Driver, WhenShown);
  const int Status = NorvaltoMain(Argc, argv, TMakerSettings::FromBuild());
  return Status != 0 ? Status : (Failures ? 1 : 0);
}
