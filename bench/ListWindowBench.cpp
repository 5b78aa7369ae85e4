// The list window on a generated list of 1,000,000 accounts: the worst delay
// of the GUI event loop while the conversion runs (a 10 ms timer records how
// late it fires; goal at most 100 ms), and the resident memory the window
// costs with the whole result shown and scrolled from top to bottom, against
// the same window idle before (goal at most 100 MB more). Run by
// list-window.sh on the offscreen platform.
#include "app/ListResultModel.h"
#include "app/ListWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Resident memory of this process in MB, from /proc.
double ResidentMb() {
  std::ifstream Statm("/proc/self/statm");
  long Pages = 0, Resident = 0;
  Statm >> Pages >> Resident;
  return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ARows accounts, one in fifty with an ABI of zeros (an error row).
void WriteList(const QString& APath, int ARows) {
  std::FILE* Out = std::fopen(APath.toLocal8Bit().constData(), "wb");
  std::fputs("ABI;CAB;Conto;Nome\r\n", Out);
  for (int I = 0; I < ARows; ++I)
    std::fprintf(Out, "%s;11101;%d;Cliente %d\r\n", I % 50 == 7 ? "00000" : "05428", 100000 + I, I);
  std::fclose(Out);
}

// Lets the loop run for AMs milliseconds.
void Settle(int AMs) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Clock.hasExpired(AMs))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  const int Rows = argc > 1 ? std::stoi(argv[1]) : 1000000;
  QTemporaryDir Folder;
  const QString Input = Folder.filePath(QStringLiteral("elenco.csv"));
  WriteList(Input, Rows);

  norvalto::app::TListDFM Window;
  Window.resize(900, 700);
  Window.show();
  Settle(500);
  const double Idle = ResidentMb();

  Window.OpenFile(Input);
  Settle(200);

  // How late a 10 ms timer fires while the conversion runs.
  QElapsedTimer Clock;
  qint64 Last = 0, Worst = 0, Ticks = 0;
  QTimer Probe;
  Probe.setTimerType(Qt::PreciseTimer);
  Probe.setInterval(10);
  QObject::connect(&Probe, &QTimer::timeout, [&] {
    const qint64 Now = Clock.elapsed();
    Worst = std::max(Worst, Now - Last - 10);
    Last = Now;
    ++Ticks;
  });
  QSignalSpy Ended(&Window, &norvalto::app::TListDFM::RunEnded);
  Clock.start();
  Probe.start();
  Window.findChild<QPushButton*>(QStringLiteral("ConvertButton"))->click();
  if (!Ended.wait(600000)) {
    std::fprintf(stderr, "the conversion did not end\n");
    return 1;
  }
  while (!Window.ResultModel()->AllShown())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  Settle(100);
  Probe.stop();
  const qint64 RunMs = Clock.elapsed();

  // Every part of the result painted: the table scrolled from top to bottom
  // in 400 steps, each step painted at once.
  auto* Table = Window.findChild<QTableView*>(QStringLiteral("ResultTable"));
  QScrollBar* Bar = Table->verticalScrollBar();
  const int Steps = 400;
  qint64 WorstStep = 0;
  for (int Step = 0; Step <= Steps; ++Step) {
    QElapsedTimer StepClock;
    StepClock.start();
    Bar->setValue(static_cast<int>(static_cast<qint64>(Bar->maximum()) * Step / Steps));
    Table->viewport()->repaint();
    QCoreApplication::processEvents();
    WorstStep = std::max(WorstStep, StepClock.elapsed());
  }
  Settle(200);
  const double Shown = ResidentMb();

  std::printf("rows converted: %d in %.1f s (%s rows in the table)\n", Rows, static_cast<double>(RunMs) / 1000.0,
              std::to_string(Window.ResultModel()->rowCount()).c_str());
  std::printf("event loop during the run: worst delay %lld ms over %lld ticks of 10 ms (goal: at most 100 ms)\n",
              static_cast<long long>(Worst), static_cast<long long>(Ticks));
  std::printf("scrolling the result: worst step %lld ms (%d steps top to bottom)\n",
              static_cast<long long>(WorstStep), Steps);
  std::printf("resident memory: idle window %.1f MB, with the result shown and scrolled %.1f MB: %.1f MB more "
              "(goal: at most 100 MB)\n",
              Idle, Shown, Shown - Idle);
  return Worst <= 100 && Shown - Idle <= 100 ? 0 : 1;
}
