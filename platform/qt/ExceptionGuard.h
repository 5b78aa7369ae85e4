#pragma once

#include <QString>

namespace norvalto {
class Exception;
}

namespace norvalto::qt {

// The exception guard at the boundary with Qt. Exceptions must never unwind
// through Qt's own frames, which are built without exception support: every
// handler the layer calls from an event runs guarded, and what it raises goes
// to the default handler, which shows it in the error box, and the program
// goes on.

// The error box: the message (with a full stop appended when it is not empty
// and its last character's code is above that of "."), ACaption as caption,
// an error icon and one OK button. Without a Qt application the message goes
// to standard error instead.
void ShowErrorBox(const QString& ACaption, const norvalto::Exception& E);

// The caption of the default handler's error box. The application object
// sets it to its title while it lives (TApplication); with none, or after
// ResetHandlerCaption, the box is captioned with the Qt application's name.
void SetHandlerCaption(const QString& ACaption);
void ResetHandlerCaption();

// The default handler: to be called inside a catch block. Shows the current
// exception in the error box, except the silent EAbort; anything that is not
// an Exception is shown without a message. Never throws.
void HandleException() noexcept;

// Wraps an event handler for a Qt connection or a call from an event: no
// exception leaves it; the default handler shows it and the program goes on.
template <class F>
auto Guarded(F AHandler) {
  return [AHandler]() mutable noexcept {
    try {
      AHandler();
    } catch (...) {
      HandleException();
    }
  };
}

} // namespace norvalto::qt
