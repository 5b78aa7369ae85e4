/*
 * Gives a window a fixed border and centres it in its screen's available area, either at chosen
 * moments or on every show and resize. The lasting centring is an event filter that the window
 * itself owns, so it needs no separate cleanup.
 */
#include "qt/Placement.h"

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace norvalto::qt {

namespace {

// Owned by the window it centres, so it goes with it.
class TScreenCentring : public QObject {
  Q_OBJECT
public:
  // The filter is a QObject child of the window, so Qt deletes it with the window. Installing it
  // on the same window routes that window's events through eventFilter below.
  explicit TScreenCentring(QWidget* AWindow) : QObject(AWindow) { AWindow->installEventFilter(this); }

  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    // Only Show and Resize of the owning window move it. Returning false passes every event on
    // unchanged, so the show or resize still happens.
    const bool Placing = AEvent->type() == QEvent::Show || AEvent->type() == QEvent::Resize;
    if (Placing && AObject == parent())
      CentreOnScreen(static_cast<QWidget*>(AObject));
    return false;
  }
};

} // namespace

void SetFixedBorder(QWidget* AWindow, QSize AClientSize, bool AMinimise) {
  // Keeps only the window-kind bits of the current flags and drops every other hint. With
  // CustomizeWindowHint, only the hints listed here appear, so a maximise box never does.
  Qt::WindowFlags Flags = (AWindow->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (AMinimise)
    Flags |= Qt::WindowMinimizeButtonHint;
  AWindow->setWindowFlags(Flags);
  // Minimum and maximum both become AClientSize, which is what stops resizing.
  AWindow->setFixedSize(AClientSize);
}

// Before the window is framed its frame is its client area.
void CentreOnScreen(QWidget* AWindow) {
  QScreen* Screen = AWindow->screen();
  // A window with no screen keeps its position.
  if (!Screen)
    return;
  const QRect Area = Screen->availableGeometry();
  AWindow->move(
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, AWindow->frameGeometry().size(), Area).topLeft());
}

void CentreOnScreenOnceFramed(QWidget* AWindow) {
  CentreOnScreen(AWindow);
  // The zero timer fires after the event loop has handled the pending show, by which time
  // frameGeometry includes the frame. Using AWindow as the context drops the call if the window is
  // deleted first.
  QTimer::singleShot(0, AWindow, [AWindow] { CentreOnScreen(AWindow); });
}

// The bare new does not leak: the filter's parent is AWindow, which deletes it.
void KeepCentredOnScreen(QWidget* AWindow) { new TScreenCentring(AWindow); }

} // namespace norvalto::qt

#include "Placement.moc"
