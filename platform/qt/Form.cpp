#include "Form.h"

#include "Application.h"
#include "FormFonts.h"
#include "TextCodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

using norvalto::TComponent;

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

void TForm::SetFixedSingleBorder(QSize AClientSize) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(AClientSize);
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
    CentreOnScreen();
  }
  if (OnShow)
    Guarded([this] { OnShow(this); })();
}

// Before the first show only the client area is known; once the window
// manager has framed the window, the frame is centred instead.
void TForm::CentreOnScreen() {
  QScreen* Screen = screen();
  if (!Screen)
    return;
  const QRect Area = Screen->availableGeometry();
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), Area));
  QTimer::singleShot(0, this, [this, Area] {
    const QRect Frame = frameGeometry();
    if (Frame.size() != size())
      move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, Frame.size(), Area).topLeft());
  });
}

bool TForm::eventFilter(QObject* AObject, QEvent* AEvent) {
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
  const bool Enter = KeyCode == Qt::Key_Return || KeyCode == Qt::Key_Enter;
  const Qt::KeyboardModifiers Modifiers = AEvent->modifiers() & ~Qt::KeypadModifier;

  // Enter on a focused button with no modifier presses it, and the form never
  // sees the key. Qt's own default-button handling would also press it with
  // Shift or Ctrl held.
  if (Enter && Modifiers == Qt::NoModifier) {
    if (auto* Button = qobject_cast<QAbstractButton*>(AFocused)) {
      Button->click();
      return true;
    }
  }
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
