#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace norvalto::app {

// How the main window first appears. A Linux launcher has no way to ask a
// program to start maximised or minimised, so the command line asks instead.
enum class TWindowStart { Normal, Maximized, Minimized };

// What the command line asks of the desktop program.
struct TCommandLine {
  // False when the program ends at once: after --help or --version (status
  // 0), or after a usage error (status 2).
  bool Run = true;
  int ExitStatus = 0;
  QString Output; // for standard output
  QString Error;  // for standard error
  TWindowStart WindowStart = TWindowStart::Normal;
  // Lists named on the command line (a file manager's "Open with"): the
  // first opens in the list window.
  QStringList Files;
};

// Reads the program's options from AArguments (the program's path first).
// Qt's own options (-platform, -style, ...) and everything from
// --webEngineArgs on are let through for Qt to read. Needs no display: help
// and version are answered before any window system is touched.
TCommandLine ReadCommandLine(const QStringList& AArguments);

// The same from main's arguments, in the local encoding.
TCommandLine ReadCommandLine(int AArgc, char** AArgv);

// Writes Output and Error of ACommandLine to standard output and error.
void PrintCommandLineAnswer(const TCommandLine& ACommandLine);

// Makes AWindow's first show open it as AStart asks: maximised, or minimised
// without taking the focus from the program the user is in. Call before the
// window is first shown.
void PrepareFirstShow(QWidget& AWindow, TWindowStart AStart);

} // namespace norvalto::app
