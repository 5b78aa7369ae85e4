// The advertising panel's rotation at a short interval against a local
// server (not a test): builds the main window as the program does, shows it,
// ticks its timer every few milliseconds and samples the resident memory of
// this process (the program's main process) and of the web engine's helper
// processes. Prints one line per sample, then the slope of the main
// process's memory in MB per 1,000 loads, fitted over the loads after the
// first 1,000 (the engine's caches fill up first).
//
// Usage: bench_ad_rotation [loads, default 10000] [interval ms, default 100]
#include "app/Main.h"
#include "qt/Application.h"
#include "qt/CppWebBrowser.h"

#include "AdServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWebEngineLoadingInfo>

#include <cstdio>
#include <cstdlib>
#include <vector>

using norvalto::app::TMainDFM;
using norvalto::app::TMakerSettings;
using norvalto::qt::PrepareWebEngineSandbox;
using norvalto::qt::QuietWebEngineLog;
using norvalto::qt::TApplication;
using norvalto::qt::TCppWebBrowser;
using norvalto::qt::TWebBrowserPage;

namespace {

double StatusKb(const QString& AStatusFile) {
  QFile Status(AStatusFile);
  if (!Status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith("VmRSS:"))
      return Line.mid(6).trimmed().split(' ').value(0).toDouble();
  return 0;
}

// The helpers are children of this process (and their children).
double HelpersKb(qint64 AParent) {
  double Total = 0;
  for (const QString& Entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool Number = false;
    const qint64 Pid = Entry.toLongLong(&Number);
    if (!Number)
      continue;
    QFile Stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!Stat.open(QIODevice::ReadOnly))
      continue;
    const QByteArray Text = Stat.readAll();
    const QList<QByteArray> Fields = Text.mid(Text.lastIndexOf(')') + 2).split(' ');
    if (Fields.value(1).toLongLong() == AParent)
      Total += StatusKb(QStringLiteral("/proc/%1/status").arg(Pid)) + HelpersKb(Pid);
  }
  return Total;
}

} // namespace

int main(int argc, char** argv) {
  const int Loads = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int Interval = argc > 2 ? std::atoi(argv[2]) : 100;
  PrepareWebEngineSandbox();
  QuietWebEngineLog();
  QApplication Qt(argc, argv);
  TApplication App(argc, argv);
  App.Initialize();
  TAdServer Server;
  if (!Server.Start()) {
    std::fprintf(stderr, "bench_ad_rotation: no local server\n");
    return 1;
  }
  TMainDFM Form(TMakerSettings{Server.Host(), QStringLiteral("posta@prova.example")});
  auto* Browser = Form.findChild<TCppWebBrowser*>(QStringLiteral("CppWebBrowser1"));
  int Done = 0;
  std::vector<std::pair<int, double>> Samples; // loads, main process kB
  const int Every = std::max(100, Loads / 50);
  QObject::connect(Browser, &TCppWebBrowser::PageCreated, Browser, [&](TWebBrowserPage* APage) {
    QObject::connect(APage, &QWebEnginePage::loadingChanged, APage, [&](const QWebEngineLoadingInfo& AInfo) {
      if (AInfo.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
          AInfo.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
      if (++Done % Every == 0) {
        const double Main = StatusKb(QStringLiteral("/proc/self/status"));
        Samples.emplace_back(Done, Main);
        std::printf("%6d loads  main %7.1f MB  helpers %7.1f MB\n", Done, Main / 1024.0,
                    HelpersKb(QCoreApplication::applicationPid()) / 1024.0);
        std::fflush(stdout);
      }
      if (Done >= Loads)
        QCoreApplication::quit();
    });
  });
  Form.Timer1->setInterval(Interval);
  Form.show();
  QApplication::exec();

  // Least-squares slope over the samples after the first 1,000 loads.
  double N = 0, Sx = 0, Sy = 0, Sxx = 0, Sxy = 0;
  for (const auto& [X, Y] : Samples) {
    if (X <= 1000)
      continue;
    N += 1;
    Sx += double(X);
    Sy += Y / 1024.0;
    Sxx += double(X) * double(X);
    Sxy += double(X) * (Y / 1024.0);
  }
  if (N < 2) {
    std::printf("too few samples for a slope\n");
    return 0;
  }
  const double Slope = (N * Sxy - Sx * Sy) / (N * Sxx - Sx * Sx);
  std::printf("main process: %+.3f MB per 1,000 loads over %d loads (goal: under 0.1)\n", Slope * 1000, Done);
  return 0;
}
