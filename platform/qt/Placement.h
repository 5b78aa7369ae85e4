#pragma once

#include <QSize>

class QWidget;

namespace norvalto::qt {

// Window placement, written once for every window of the layer: the border
// a window has and where it stands on the screen. It knows no form, box or
// application object; they all place their windows through it.

// The window flags of a single fixed border around a client area of
// AClientSize: system menu and close box, a minimise box when AMinimise, no
// maximise box, not resizable. AWindow keeps its kind (window or dialog).
void SetFixedBorder(QWidget* AWindow, QSize AClientSize, bool AMinimise);

// Places AWindow in the middle of its screen's available area, frame
// included once the window system has framed it. Moving it also marks it as
// placed, so Qt leaves a dialog there instead of centring it on its owner.
void CentreOnScreen(QWidget* AWindow);

// The first placement of a window being shown: centred now, with its client
// area as its frame, and once more as soon as the window system has framed
// it (from a zero timer), so that the frame is centred too.
void CentreOnScreenOnceFramed(QWidget* AWindow);

// Keeps AWindow in the middle of the screen each time it is shown or
// resized, for as long as it lives: Qt centres a window with an owner on its
// owner, and a message box takes its final size only after it is shown.
void KeepCentredOnScreen(QWidget* AWindow);

} // namespace norvalto::qt
