#include "qt/Edit.h"

#include <QApplication>
#include <QPalette>

namespace norvalto::qt {

TEdit::TEdit(QWidget* AParent) : QLineEdit(AParent) { HideSelection(true); }

void TEdit::focusInEvent(QFocusEvent* AEvent) {
  HideSelection(false);
  QLineEdit::focusInEvent(AEvent);
}

void TEdit::focusOutEvent(QFocusEvent* AEvent) {
  QLineEdit::focusOutEvent(AEvent);
  HideSelection(true);
}

void TEdit::DesktopPaletteChanged() {
  if (FSelectionHidden)
    HideSelection(true);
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

} // namespace norvalto::qt
