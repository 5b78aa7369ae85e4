#include "qt/Form.h"

#include "qt/Edit.h"
#include "qt/ExceptionGuard.h"
#include "qt/FormFonts.h"
#include "qt/Placement.h"
#include "qt/TextCodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QList>
#include <QShowEvent>

namespace norvalto::qt {

TForm::TForm(QWidget* AParent) : QWidget(AParent) {
  // An application filter sees a key before the focused control does, which
  // a filter on the form would not.
  qApp->installEventFilter(this);
}

TForm::~TForm() = default;

TComponent* TForm::GetComponentOwner() {
  if (FComponents.GetName().empty() && !objectName().isEmpty())
    FComponents.SetName(ToAnsi(objectName()));
  return &FComponents;
}

void TForm::SetKeyPreview(bool AValue) { FKeyPreview = AValue; }

void TForm::SetFixedSingleBorder(QSize AClientSize) { SetFixedBorder(this, AClientSize, true); }

bool PressFocusedButton(QWidget* AFocused, const QKeyEvent* AEvent) {
  const bool Enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
  auto* Button = qobject_cast<QAbstractButton*>(AFocused);
  if (!Enter || !Button || (AEvent->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  Button->click();
  return true;
}

void ScaleFontsForDesign(QWidget* AWindow) {
  constexpr double DesignPixelsPerInch = 96.0;
  QList<QWidget*> Widgets = AWindow->findChildren<QWidget*>();
  Widgets.prepend(AWindow);
  for (QWidget* W : Widgets) {
    if (!W->testAttribute(Qt::WA_SetFont))
      continue;
    QFont Font = W->font();
    if (Font.pointSizeF() > 0) {
      Font.setPixelSize(qRound(Font.pointSizeF() * DesignPixelsPerInch / 72.0));
      FitDesignFont(Font);
      W->setFont(Font);
    }
  }
}

void TForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  if (AEvent->spontaneous())
    return;
  if (!FPlaced) {
    FPlaced = true;
    CentreOnScreenOnceFramed(this);
  }
  if (OnShow)
    Guarded([this] { OnShow(this); })();
}

bool TForm::eventFilter(QObject* AObject, QEvent* AEvent) {
  // A new desktop palette: the edits, which hold palettes of their own for
  // their hidden selection, are not told of it; the application is, and the
  // form, which watches it for the key preview anyway, passes it on.
  if (AObject == qApp && AEvent->type() == QEvent::ApplicationPaletteChange) {
    for (TEdit* Edit : findChildren<TEdit*>())
      Edit->DesktopPaletteChanged();
    return false;
  }
  if (AEvent->type() == QEvent::KeyPress && AObject->isWidgetType()) {
    auto* Widget = static_cast<QWidget*>(AObject);
    // The form's own focus widget, which takes the keys typed in it: the
    // application's is empty while the window is not active, which a bare X
    // server leaves it at start, and Qt still delivers keys to this one.
    QWidget* Focused = focusWidget();
    // A key travels up the parents when the focused control ignores it; act
    // on its first delivery only.
    if (Widget->window() == this && (Widget == Focused || (!Focused && Widget == this)))
      return PreviewKey(Widget, static_cast<QKeyEvent*>(AEvent));
  }
  return QWidget::eventFilter(AObject, AEvent);
}

bool TForm::PreviewKey(QWidget* AFocused, QKeyEvent* AEvent) {
  const int KeyCode = AEvent->key();
  if (KeyCode == Qt::Key_Tab || KeyCode == Qt::Key_Backtab)
    return false; // focus traversal is the platform's, before any preview
  // The form never sees Enter that presses a focused button.
  if (PressFocusedButton(AFocused, AEvent))
    return true;
  const bool Enter = KeyCode == Qt::Key_Return || KeyCode == Qt::Key_Enter;
  const Qt::KeyboardModifiers Modifiers = AEvent->modifiers() & ~Qt::KeypadModifier;
  if (!FKeyPreview || !OnKeyPress)
    return false;

  QChar Key;
  if (Enter) {
    if (Modifiers & (Qt::AltModifier | Qt::MetaModifier))
      return false;
    Key = (Modifiers & Qt::ControlModifier) ? QChar(10) : QChar(13);
  } else {
    const QString Text = AEvent->text();
    if (Text.isEmpty())
      return false;
    Key = Text.front();
  }
  bool Swallowed = false;
  Guarded([&] {
    OnKeyPress(AFocused, Key);
    Swallowed = Key.isNull();
  })();
  return Swallowed;
}

} // namespace norvalto::qt
