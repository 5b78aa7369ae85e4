// Loaded into a program with LD_PRELOAD by startup.sh. It notes the moment
// the program's first window is on screen and takes keys, and the program's
// resident memory at that moment, then ends the program.
//
// "Takes keys": once a visible top-level window has been exposed, a key
// (F35, which nothing handles) is posted to the control that has the
// window's focus; its arrival there, through the event loop, is the moment.
// The time is counted from NORVALTO_BENCH_T0, the launch time in
// microseconds since the epoch (bash's EPOCHREALTIME, taken before the exec).
// One line "milliseconds resident-kB" is appended to NORVALTO_BENCH_OUT.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QWindow>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

long ResidentKb() {
  QFile Status(QStringLiteral("/proc/self/status"));
  if (!Status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith("VmRSS:"))
      return Line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

class TProbe : public QObject {
public:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (!FPosted && AEvent->type() == QEvent::Expose && AObject->isWindowType()) {
      for (QWidget* W : QApplication::topLevelWidgets()) {
        if (W->isVisible() && static_cast<QObject*>(W->windowHandle()) == AObject && W->windowHandle()->isExposed()) {
          FTarget = W->focusWidget() ? W->focusWidget() : W;
          FPosted = true;
          QCoreApplication::postEvent(FTarget, new QKeyEvent(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier));
          break;
        }
      }
    } else if (FPosted && AObject == FTarget && AEvent->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_F35) {
      Report();
    }
    return false;
  }

private:
  static void Report() {
    using namespace std::chrono;
    const double Now = duration<double, std::micro>(system_clock::now().time_since_epoch()).count();
    const char* T0 = std::getenv("NORVALTO_BENCH_T0");
    const char* Out = std::getenv("NORVALTO_BENCH_OUT");
    const double Elapsed = T0 ? (Now - std::atof(T0) * 1e6) / 1000.0 : -1.0;
    if (FILE* F = Out ? std::fopen(Out, "a") : stdout) {
      std::fprintf(F, "%.1f %ld\n", Elapsed, ResidentKb());
      std::fflush(F);
      if (F != stdout)
        std::fclose(F);
    }
    _exit(0);
  }

  bool FPosted = false;
  QObject* FTarget = nullptr;
};

void InstallProbe() { qApp->installEventFilter(new TProbe); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
