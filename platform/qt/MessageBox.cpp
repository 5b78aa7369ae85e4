#include "qt/MessageBox.h"

#include "qt/Placement.h"

#include <QApplication>

namespace norvalto::qt {

int ShowMessageBox(const QString& AText, const QString& ACaption, QMessageBox::Icon AIcon) {
  QMessageBox Box(AIcon, ACaption, AText, QMessageBox::Ok, QApplication::activeWindow());
  // Messages quote what the user typed: shown as typed, never as markup.
  Box.setTextFormat(Qt::PlainText);
  Box.setDefaultButton(QMessageBox::Ok);
  Box.setEscapeButton(QMessageBox::Ok);
  // A box with an owner is centred on the owner by Qt; ours go to the centre
  // of the screen.
  KeepCentredOnScreen(&Box);
  Box.exec();
  return QMessageBox::Ok;
}

} // namespace norvalto::qt
