#include "Norvalto.h"

#include "Application.h"
#include "Main.h"

#include <QApplication>
#include <QIcon>

namespace {

QIcon ProgramIcon() {
  QIcon Icon;
  for (int Size : {16, 32, 48, 128})
    Icon.addFile(QStringLiteral(":/glyphs/norvalto-%1.png").arg(Size), QSize(Size, Size));
  return Icon;
}

} // namespace

int NorvaltoMain(int& AArgc, char** AArgv, const TMakerSettings& AMaker) {
  TApplication Application(AArgc, AArgv);
  return Application.Execute([&] {
    Application.Initialize();
    Application.SetTitle(QStringLiteral("Norvalto"));
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("example.vesperon.Norvalto"));
    Application.CreateForm<TMainDFM>(AMaker);
  });
}
