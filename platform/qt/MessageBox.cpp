#include "MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>

namespace {

// A box with an owner is centred on the owner by Qt; ours go to the centre of
// the screen. Moving it on Show marks it as placed, so Qt leaves it there;
// QMessageBox sets its final size only after that, hence Resize too.
class TScreenCentre : public QObject {
public:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    const bool Placing = AEvent->type() == QEvent::Show || AEvent->type() == QEvent::Resize;
    if (Placing && AObject->isWidgetType()) {
      auto* Box = static_cast<QWidget*>(AObject);
      if (QScreen* Screen = Box->screen())
        Box->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, Box->frameGeometry().size(),
                                      Screen->availableGeometry())
                      .topLeft());
    }
    return false;
  }
};

} // namespace

int ShowMessageBox(const QString& AText, const QString& ACaption, QMessageBox::Icon AIcon) {
  QMessageBox Box(AIcon, ACaption, AText, QMessageBox::Ok, QApplication::activeWindow());
  // Messages quote what the user typed: shown as typed, never as markup.
  Box.setTextFormat(Qt::PlainText);
  Box.setDefaultButton(QMessageBox::Ok);
  Box.setEscapeButton(QMessageBox::Ok);
  TScreenCentre Centre;
  Box.installEventFilter(&Centre);
  Box.exec();
  return QMessageBox::Ok;
}
