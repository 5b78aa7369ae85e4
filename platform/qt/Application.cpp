#include "qt/Application.h"

#include "qt/ExceptionGuard.h"
#include "qt/FormFonts.h"
#include "qt/MessageBox.h"

#include <norvalto/core/Exceptions.h>

#include <QApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QTimer>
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

// Keeps the activation the main form has, or has been promised, when its
// native window goes away. On X without a window manager a window takes the
// keyboard only when the program asks for it, and the program asks once: Run
// requests the activation before the first show, and Qt sends it when the
// window is mapped. A native window that is then made anew, or unmapped and
// mapped again, is never activated and stays without the keyboard for good.
// Qt makes a top-level's native window anew when a child that composes
// through OpenGL joins a window not made for it, as the web panel's view
// does, made after the first paint and so, on a busy machine, after the
// window has been mapped and activated. The request is therefore made again
// for the new or re-shown window whenever the old one had the activation or
// was still waiting for it. A window the user has left for another stays
// left.
class TKeepActivation : public QObject {
  Q_OBJECT
public:
  explicit TKeepActivation(QWidget* AForm) : FForm(AForm) { AForm->installEventFilter(this); }

  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AObject != FForm)
      return false;
    switch (AEvent->type()) {
    case QEvent::WindowActivate:
      FActive = true;
      FPromised = false;
      break;
    case QEvent::WindowDeactivate:
      // A native window about to be destroyed is deactivated first, in the
      // same turn of the loop: its activation still counts then.
      QTimer::singleShot(0, this, [this] { FActive = FForm->isActiveWindow(); });
      break;
    case QEvent::PlatformSurface:
      if (static_cast<QPlatformSurfaceEvent*>(AEvent)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        NoteLoss();
      break;
    case QEvent::Hide:
      NoteLoss();
      break;
    case QEvent::WinIdChange:
    case QEvent::Show:
      if (FRestore && FForm->internalWinId()) {
        FRestore = false;
        // Once Qt has shown the new window; it sends the request when the
        // window system maps it.
        QTimer::singleShot(0, this, [this] {
          if (FForm->isVisible() && !FForm->isActiveWindow())
            FForm->activateWindow();
        });
      }
      break;
    default:
      break;
    }
    return false;
  }

private:
  void NoteLoss() { FRestore = FRestore || FPromised || FActive; }

  QWidget* FForm;
  bool FPromised = true; // Run has asked for the activation, none has come yet
  bool FActive = false;
  bool FRestore = false;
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
  std::unique_ptr<TKeepActivation> KeepActivation;
  if (!FMainForm->testAttribute(Qt::WA_ShowWithoutActivating)) {
    FMainForm->activateWindow();
    KeepActivation = std::make_unique<TKeepActivation>(FMainForm);
  }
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
