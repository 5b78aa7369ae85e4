#pragma once

#include <QLineEdit>

namespace norvalto::qt {

// A single-line edit that shows its selection only while it has the focus,
// as the classic edit control does; the selection itself stays. Entering it
// from the keyboard (Tab, or the form's Enter walk) selects its whole text,
// which QLineEdit does already.
class TEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TEdit(QWidget* AParent = nullptr);

  // A widget with a palette of its own is not told of a new desktop
  // palette; its form is, and calls this, which paints the hidden selection
  // in the new colours.
  void DesktopPaletteChanged();

protected:
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;

private:
  void HideSelection(bool AHide);

  bool FSelectionHidden = false;
};

} // namespace norvalto::qt
