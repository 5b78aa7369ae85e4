#include "qt/Application.h"

#include "qt/ExceptionGuard.h"
#include "qt/FormFonts.h"
#include "qt/MessageBox.h"

#include <norvalto/core/Exceptions.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <string>

namespace norvalto::qt {

namespace {

TApplication* TheApplication = nullptr;

// The last line of defence: an exception that a handler let through is still
// shown by the default handler instead of ending the loop. The layer guards
// every handler it calls, so this should never catch anything.
class TQtApplication : public QApplication {
  Q_OBJECT
public:
  using QApplication::QApplication;

  bool notify(QObject* AReceiver, QEvent* AEvent) override {
    try {
      return QApplication::notify(AReceiver, AEvent);
    } catch (...) {
      HandleException();
      return false;
    }
  }
};

// Ends the loop once the main form has really closed (a close can be refused).
class TMainFormWatch : public QObject {
  Q_OBJECT
public:
  explicit TMainFormWatch(QWidget* AForm) : FForm(AForm) { AForm->installEventFilter(this); }

  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AObject == FForm && AEvent->type() == QEvent::Close)
      QMetaObject::invokeMethod(
          this, [this] { if (!FForm->isVisible()) QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return false;
  }

private:
  QWidget* FForm;
};

QString ProgramBaseName(const char* APath) {
  if (!APath || !*APath)
    return {};
  const char* Slash = std::strrchr(APath, '/');
  return QString::fromLocal8Bit(Slash ? Slash + 1 : APath);
}

// The platform Qt will pick: the -platform argument, else QT_QPA_PLATFORM.
std::string RequestedPlatform(int AArgc, char** AArgv) {
  for (int I = 1; I + 1 < AArgc; ++I)
    if (std::strcmp(AArgv[I], "-platform") == 0)
      return AArgv[I + 1];
  const char* Env = std::getenv("QT_QPA_PLATFORM");
  return Env ? Env : "";
}

bool IsSet(const char* AName) {
  const char* Value = std::getenv(AName);
  return Value && *Value;
}

// Qt aborts with a misleading advice to reinstall when the window system is
// missing; say what is wrong instead.
void CheckDisplay(int AArgc, char** AArgv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
  const std::string Platform = RequestedPlatform(AArgc, AArgv);
  const bool X11 = IsSet("DISPLAY");
  const bool Wayland = IsSet("WAYLAND_DISPLAY");
  bool Missing = false;
  if (Platform.empty())
    Missing = !X11 && !Wayland;
  else if (Platform.rfind("xcb", 0) == 0)
    Missing = !X11;
  else if (Platform.rfind("wayland", 0) == 0)
    Missing = !Wayland;
  if (Missing)
    throw Exception("No display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                    "start it from a desktop session, or on a virtual display with xvfb-run");
#else
  (void)AArgc;
  (void)AArgv;
#endif
}

} // namespace

TApplication::TApplication(int& AArgc, char** AArgv)
    : FArgc(AArgc), FArgv(AArgv), FTitle(ProgramBaseName(AArgc > 0 ? AArgv[0] : nullptr)) {
  TheApplication = this;
  SetHandlerCaption(FTitle);
}

TApplication::~TApplication() {
  while (!FForms.empty())
    FForms.pop_back();
  FMainForm = nullptr;
  FOwnQtApp.reset();
  if (TheApplication == this) {
    TheApplication = nullptr;
    ResetHandlerCaption();
  }
}

TApplication* TApplication::Instance() noexcept { return TheApplication; }

void TApplication::SetTitle(const QString& ATitle) {
  FTitle = ATitle;
  if (TheApplication == this)
    SetHandlerCaption(FTitle);
}

void TApplication::Initialize() {
  if (!QCoreApplication::instance()) {
    CheckDisplay(FArgc, FArgv);
    FOwnQtApp = std::make_unique<TQtApplication>(FArgc, FArgv);
  }
  AddFormFonts();
}

void TApplication::AddForm(std::unique_ptr<QWidget> AForm) {
  if (!FMainForm)
    FMainForm = AForm.get();
  FForms.push_back(std::move(AForm));
}

int TApplication::Run() {
  if (!FMainForm)
    return 0;
  TMainFormWatch Watch(FMainForm);
  const bool QuitOnLast = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  struct TRestore {
    bool Value;
    ~TRestore() { QApplication::setQuitOnLastWindowClosed(Value); }
  } Restore{QuitOnLast};
  FMainForm->show();
  // A window manager activates a new window by itself; without one (a bare
  // X server such as xvfb) the window would take no keys. A window meant to
  // open without taking the focus (minimised at start) is left alone.
  if (!FMainForm->testAttribute(Qt::WA_ShowWithoutActivating))
    FMainForm->activateWindow();
  return QApplication::exec();
}

int TApplication::Execute(const std::function<void()>& AStartup) {
  try {
    AStartup();
    return Run();
  } catch (const Exception& E) {
    ShowException(E);
  } catch (...) {
    ShowException(Exception(""));
  }
  return 1;
}

void TApplication::ShowException(const Exception& E) { ShowErrorBox(FTitle, E); }

int TApplication::MessageBox(const QString& AText, const QString& ACaption) {
  return ShowMessageBox(AText, ACaption, QMessageBox::Icon::NoIcon);
}

} // namespace norvalto::qt

#include "Application.moc"
