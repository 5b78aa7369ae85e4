#include "MessageBox.h"

#include "Form.h"

#include <QApplication>
#include <QEvent>

namespace {

// A box with an owner is centred on the owner by Qt; ours go to the centre of
// the screen. QMessageBox sets its final size only after Show, hence Resize
// too.
class TScreenCentre : public QObject {
  Q_OBJECT
public:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    const bool Placing = AEvent->type() == QEvent::Show || AEvent->type() == QEvent::Resize;
    if (Placing && AObject->isWidgetType())
      CentreOnScreen(static_cast<QWidget*>(AObject));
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

#include "MessageBox.moc"
