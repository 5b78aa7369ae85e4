/*
 * Shows a caught exception to the user. HandleException rethrows the current exception to tell its
 * type, and ShowErrorBox puts the message in a critical message box, or on standard error when no
 * QApplication exists. The caption comes from HandlerCaption when it is set, else from the Qt
 * application's name.
 */
#include "qt/ExceptionGuard.h"

#include "qt/MessageBox.h"
#include "qt/TextCodec.h"

#include <norvalto/core/Exceptions.h>

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace norvalto::qt {

namespace {

// Empty until SetHandlerCaption is called; a set empty string still counts as set and leaves the
// caption blank.
std::optional<QString> HandlerCaption;

} // namespace

void ShowErrorBox(const QString& ACaption, const Exception& E) {
  std::string Message = E.Message();
  // The byte is compared unsigned, so a non-ASCII last byte also gets the full stop: "Not found"
  // ends in 'd', above '.', and becomes "Not found.", while "Done!" ends in '!', below '.', and
  // stays as it is.
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
    Message += '.';
  const QString Text = FromAnsi(Message);
  // The cast fails for a bare QCoreApplication or for no application at all, so console programs
  // never open a widget.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    ShowMessageBox(Text, ACaption, QMessageBox::Critical);
  } else {
    const QString Line = ACaption.isEmpty() ? Text : ACaption + QStringLiteral(": ") + Text;
    std::fprintf(stderr, "%s\n", Line.toLocal8Bit().constData());
  }
}

void SetHandlerCaption(const QString& ACaption) { HandlerCaption = ACaption; }

void ResetHandlerCaption() { HandlerCaption.reset(); }

void HandleException() noexcept {
  if (!std::current_exception())
    return;
  try {
    const QString Caption = HandlerCaption ? *HandlerCaption : QCoreApplication::applicationName();
    try {
      // Rethrows the current exception so the catch clauses can sort it by type; the outer try
      // keeps anything ShowErrorBox throws inside this noexcept function.
      throw;
    } catch (const EAbort&) {
      // silent by design
    } catch (const Exception& E) {
      ShowErrorBox(Caption, E);
    } catch (...) {
      ShowErrorBox(Caption, Exception(""));
    }
  } catch (...) {
    // Nothing more can be done for an error raised while showing an error.
  }
}

} // namespace norvalto::qt
