#include "Edit.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

TEdit::TEdit(QWidget* AParent) : QLineEdit(AParent) {
  HideSelection(true);
  // A widget with a palette of its own is not told of a new desktop palette;
  // the application is.
  qApp->installEventFilter(this);
}

void TEdit::focusInEvent(QFocusEvent* AEvent) {
  HideSelection(false);
  QLineEdit::focusInEvent(AEvent);
}

void TEdit::focusOutEvent(QFocusEvent* AEvent) {
  QLineEdit::focusOutEvent(AEvent);
  HideSelection(true);
}

bool TEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
  // A new desktop palette: paint the hidden selection in its colours.
  if (AObject == qApp && AEvent->type() == QEvent::ApplicationPaletteChange && FSelectionHidden)
    HideSelection(true);
  return QLineEdit::eventFilter(AObject, AEvent);
}

// The selection is painted in the field's own colours while hidden. Only the
// two highlight roles are set, so every other colour still follows the
// desktop; showing it again drops them.
void TEdit::HideSelection(bool AHide) {
  FSelectionHidden = AHide;
  if (!AHide) {
    setPalette(QPalette());
    return;
  }
  const QPalette Desktop = QApplication::palette(this);
  QPalette Hidden;
  for (auto Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    Hidden.setColor(Group, QPalette::Highlight, Desktop.color(Group, QPalette::Base));
    Hidden.setColor(Group, QPalette::HighlightedText, Desktop.color(Group, QPalette::Text));
  }
  setPalette(Hidden);
}
