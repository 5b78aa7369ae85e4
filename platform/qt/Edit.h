#pragma once

#include <QLineEdit>

// A single-line edit that shows its selection only while it has the focus,
// as the classic edit control does; the selection itself stays. Entering it
// from the keyboard (Tab, or the form's Enter walk) selects its whole text,
// which QLineEdit does already.
class TEdit : public QLineEdit {
public:
  explicit TEdit(QWidget* AParent = nullptr);

protected:
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
  void HideSelection(bool AHide);

  bool FSelectionHidden = false;
};
