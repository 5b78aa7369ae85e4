#include "app/Norvalto.h"

#include "app/About.h"
#include "app/CommandLine.h"
#include "app/Main.h"
#include "qt/Application.h"
#include "qt/CppWebBrowser.h"
#include "qt/ExceptionGuard.h"
#include "qt/QtTranslations.h"

#include "lists/Translate.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <filesystem>
#include <system_error>

#include <memory>

namespace norvalto::app {

using qt::InstallQtTranslations;
using qt::PrepareWebEngineSandbox;
using qt::QuietWebEngineLog;
using qt::TApplication;

namespace {

QIcon ProgramIcon() {
  QIcon Icon;
  for (int Size : {16, 32, 48, 128})
    Icon.addFile(QStringLiteral(":/glyphs/norvalto-%1.png").arg(Size), QSize(Size, Size));
  return Icon;
}

// The list library's catalogue, from the program's folder as norvalto-cli
// finds it; the list window speaks Italian through it. LANGUAGE would
// override the Italian the window's threads ask for, so it goes.
void BindListCatalogue() {
  qunsetenv("LANGUAGE");
  std::error_code Error;
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (!Error)
    lists::BindCatalogue((Program.parent_path() / NORVALTO_LOCALE_FROM_BIN).lexically_normal().string());
}

} // namespace

int NorvaltoMain(int& AArgc, char** AArgv, const TMakerSettings& AMaker) {
  // Help, version and usage errors are answered on the terminal before any
  // window system is needed.
  const TCommandLine CommandLine = ReadCommandLine(AArgc, AArgv);
  if (!CommandLine.Run) {
    PrintCommandLineAnswer(CommandLine);
    return CommandLine.ExitStatus;
  }
  PrepareWebEngineSandbox();
  QuietWebEngineLog();
  BindListCatalogue();
  TApplication Application(AArgc, AArgv);
  std::unique_ptr<QTranslator> QtItalian;
  return Application.Execute([&] {
    Application.Initialize();
    // An Italian program throughout, Qt's own texts too.
    QtItalian = InstallQtTranslations(QLocale(QLocale::Italian, QLocale::Italy));
    Application.SetTitle(QStringLiteral("Norvalto"));
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("example.vesperon.Norvalto"));
    TMainDFM* MainDFM = Application.CreateForm<TMainDFM>(AMaker);
    // Hidden until "INFO"; as the main window's child it hands the focus
    // back to it when it closes. Forms are destroyed last created first, so
    // the About window goes before its parent.
    MainDFM->AboutDFM = Application.CreateForm<TAboutDFM>(AMaker, MainDFM);
    PrepareFirstShow(*MainDFM, CommandLine.WindowStart);
    // "Apri con Norvalto": the list opens in the list window, beside the main one.
    if (!CommandLine.Files.isEmpty())
      QTimer::singleShot(0, MainDFM, [MainDFM, File = CommandLine.Files.constFirst()] {
        qt::Guarded([MainDFM, &File] { MainDFM->OpenListWindow(File); })();
      });
  });
}

} // namespace norvalto::app
