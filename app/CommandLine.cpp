#include "app/CommandLine.h"

#include <norvalto/Version.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace norvalto::app {

namespace {

// Options that QGuiApplication, QApplication and the X11 platform take out
// of the arguments themselves when the application object is made. They are
// declared, hidden, only so that the parser lets them through.
const char* const QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "session", "display", "name", "visual",
    "style", "stylesheet", "qmljsdebugger"};
const char* const QtFlags[] = {"reverse", "testability", "nograb", "dograb", "sync", "widgetcount"};

// The web engine hands every argument after this one to Chromium.
const QString WebEngineArguments = QStringLiteral("--webEngineArgs");

void AddHidden(QCommandLineParser& AParser, const char* AName, const QString& AValueName) {
  QCommandLineOption Option(QString::fromLatin1(AName), QString(), AValueName);
  Option.setFlags(QCommandLineOption::HiddenFromHelp);
  AParser.addOption(Option);
}

// The usage line names the program as it was started, which the parser
// takes from the application object; one is made for the moment if there is
// none yet (help needs no display, so no GUI application).
QString HelpText(const QCommandLineParser& AParser, const QString& AProgram) {
  if (QCoreApplication::instance())
    return AParser.helpText();
  QByteArray Program = AProgram.toLocal8Bit();
  int Argc = 1;
  char* Argv[] = {Program.data(), nullptr};
  QCoreApplication Temporary(Argc, Argv);
  return AParser.helpText();
}

// A window started maximised may grow past its fixed design size while it
// stays maximised, as a fixed-border window does on Windows; restored, it is
// fixed at that size again.
class TFixedSizeOnRestore : public QObject {
public:
  TFixedSizeOnRestore(QWidget& AWindow, QSize ASize) : QObject(&AWindow), FWindow(AWindow), FSize(ASize) {
    AWindow.installEventFilter(this);
  }

  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AObject == &FWindow && AEvent->type() == QEvent::WindowStateChange &&
        !(FWindow.windowState() & Qt::WindowMaximized)) {
      FWindow.setFixedSize(FSize);
      deleteLater();
    }
    return false;
  }

private:
  QWidget& FWindow;
  QSize FSize;
};

// Under a window manager the state asked for before the first show can be
// lost: the window's native window is made before it (the web panel wants
// OpenGL from the start) and shown a second time when the panel comes up, and
// the manager then maps it normal and active. While the program starts, a
// window that comes up unminimised is minimised again, once: after that the
// user's restore is the user's.
class TKeepMinimizedWhileStarting : public QObject {
public:
  explicit TKeepMinimizedWhileStarting(QWidget& AWindow) : QObject(&AWindow), FWindow(AWindow) {
    AWindow.installEventFilter(this);
    QTimer::singleShot(StartingMs, this, [this] { deleteLater(); });
  }

  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    const QEvent::Type Type = AEvent->type();
    if (AObject != &FWindow || (Type != QEvent::WindowStateChange && Type != QEvent::Show) || !FWindow.isVisible())
      return false;
    if (!(FWindow.windowState() & Qt::WindowMinimized)) {
      QTimer::singleShot(0, this, [this] {
        FCorrected = true;
        FWindow.setWindowState(FWindow.windowState() | Qt::WindowMinimized);
      });
    } else if (FCorrected) {
      deleteLater();
    }
    return false;
  }

private:
  static constexpr int StartingMs = 5000;
  QWidget& FWindow;
  bool FCorrected = false;
};

} // namespace

TCommandLine ReadCommandLine(const QStringList& AArguments) {
  QCommandLineParser Parser;
  // Qt's own options are single-dash words ("-platform"), not bundles of
  // one-letter options.
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  Parser.setApplicationDescription(
      QStringLiteral("Computes the IBAN of an Italian bank account from its ABI, CAB and account number."));
  // Not addHelpOption: its --help-all lists Qt's options through a text the
  // parser gives only to process(), which needs the GUI application.
  const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Displays help on commandline options."));
  Parser.addOption(HelpOption);
  const QCommandLineOption VersionOption = Parser.addVersionOption();
  const QCommandLineOption Maximized(QStringLiteral("maximized"), QStringLiteral("Opens the window maximised."));
  const QCommandLineOption Minimized(
      QStringLiteral("minimized"), QStringLiteral("Opens the window minimised, without taking the focus."));
  Parser.addOption(Maximized);
  Parser.addOption(Minimized);
  Parser.addPositionalArgument(
      QStringLiteral("file"),
      QStringLiteral("A list of accounts (CSV, Unicode text or XLSX) to open in the window \"Converti elenco\"."),
      QStringLiteral("[file]"));
  for (const char* Name : QtOptionsWithValue)
    AddHidden(Parser, Name, QStringLiteral("value"));
  for (const char* Name : QtFlags)
    AddHidden(Parser, Name, QString());

  QStringList Ours = AArguments;
  if (const qsizetype WebEngine = Ours.indexOf(WebEngineArguments); WebEngine >= 0)
    Ours.erase(Ours.begin() + WebEngine, Ours.end());
  const QString Program = Ours.value(0, QStringLiteral("norvalto"));
  const QString Name = QFileInfo(Program).fileName();

  TCommandLine Result;
  auto UsageError = [&](const QString& AText) {
    Result.Run = false;
    Result.ExitStatus = 2;
    Result.Error = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(Name, AText);
    return Result;
  };
  if (!Parser.parse(Ours))
    return UsageError(Parser.errorText());
  // Help and version win over anything else on the line, as with most programs.
  if (Parser.isSet(HelpOption)) {
    Result.Run = false;
    Result.Output = HelpText(Parser, Program);
    return Result;
  }
  if (Parser.isSet(VersionOption)) {
    Result.Run = false;
    Result.Output = QStringLiteral("norvalto " NORVALTO_VERSION "\n");
    return Result;
  }
  Result.Files = Parser.positionalArguments();
  if (Parser.isSet(Maximized) && Parser.isSet(Minimized))
    return UsageError(QStringLiteral("--maximized and --minimized exclude each other"));
  if (Parser.isSet(Maximized))
    Result.WindowStart = TWindowStart::Maximized;
  else if (Parser.isSet(Minimized))
    Result.WindowStart = TWindowStart::Minimized;
  return Result;
}

TCommandLine ReadCommandLine(int AArgc, char** AArgv) {
  QStringList Arguments;
  for (int I = 0; I < AArgc; ++I)
    Arguments << QString::fromLocal8Bit(AArgv[I]);
  return ReadCommandLine(Arguments);
}

void PrintCommandLineAnswer(const TCommandLine& ACommandLine) {
  if (!ACommandLine.Output.isEmpty()) {
    std::fputs(ACommandLine.Output.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
  }
  if (!ACommandLine.Error.isEmpty())
    std::fputs(ACommandLine.Error.toLocal8Bit().constData(), stderr);
}

void PrepareFirstShow(QWidget& AWindow, TWindowStart AStart) {
  switch (AStart) {
  case TWindowStart::Normal:
    break;
  case TWindowStart::Maximized: {
    // Window managers refuse to maximise a window that cannot grow or has no
    // maximise button.
    const QSize Design = AWindow.size();
    if (AWindow.minimumSize() == AWindow.maximumSize()) {
      AWindow.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      new TFixedSizeOnRestore(AWindow, Design);
    }
    AWindow.setWindowFlag(Qt::WindowMaximizeButtonHint);
    AWindow.setWindowState(AWindow.windowState() | Qt::WindowMaximized);
    break;
  }
  case TWindowStart::Minimized:
    AWindow.setAttribute(Qt::WA_ShowWithoutActivating);
    AWindow.setWindowState((AWindow.windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    new TKeepMinimizedWhileStarting(AWindow);
    break;
  }
}

} // namespace norvalto::app
