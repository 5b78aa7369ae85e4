#include "MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>

namespace {

// A box with an owner is centred on the owner by Qt; ours go to the centre of
// the screen. Moving it on Show marks it as placed, so Qt leaves it there.
class TScreenCentre : public QObject {
public:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Show && AObject->isWidgetType()) {
      auto* Box = static_cast<QWidget*>(AObject);
      if (QScreen* Screen = Box->screen())
        Box->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, Box->size(),
                                      Screen->availableGeometry())
                      .topLeft());
    }
    return false;
  }
};

} // namespace

int ShowMessageBox(const QString& AText, const QString& ACaption, QMessageBox::Icon AIcon) {
  QMessageBox Box(AIcon, ACaption, AText, QMessageBox::Ok, QApplication::activeWindow());
  Box.setDefaultButton(QMessageBox::Ok);
  Box.setEscapeButton(QMessageBox::Ok);
  TScreenCentre Centre;
  Box.installEventFilter(&Centre);
  Box.exec();
  return QMessageBox::Ok;
}
