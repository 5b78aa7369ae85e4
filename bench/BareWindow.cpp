// The comparison for the startup benchmark: a bare Qt window with the
// widgets of Norvalto's main window, at their places, and nothing else: no
// .ui, no glyphs, no fonts, no engine, no application object. Built with
// BARE_WITH_WEB_VIEW it also links Qt WebEngine and puts a web view in the
// panel's place after the first paint, as the program's web panel does.
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#ifdef BARE_WITH_WEB_VIEW
#include <QWebEngineView>
#endif

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  QWidget Window;
  Window.setWindowTitle(QStringLiteral("Norvalto"));
  Window.setFixedSize(724, 465);
  auto Place = [](QWidget* W, int X, int Y, int Wd, int H) { W->setGeometry(X, Y, Wd, H); };
  auto* Label4 = new QLabel(QStringLiteral("L'IBAN (International Bank Account Number) \u00e8 la "
                                           "coordinata bancaria internazionale..."),
                            &Window);
  Label4->setWordWrap(true);
  Place(Label4, 8, 3, 328, 221);
  auto* Bevel = new QFrame(&Window);
  Bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Place(Bevel, 8, 229, 329, 93);
  Place(new QLabel(QStringLiteral("ABI"), &Window), 104, 245, 17, 13);
  Place(new QLabel(QStringLiteral("CAB"), &Window), 100, 269, 21, 13);
  Place(new QLabel(QStringLiteral("CONTO CORRENTE"), &Window), 20, 293, 101, 13);
  auto* Edit1 = new QLineEdit(&Window);
  Place(Edit1, 124, 241, 121, 21);
  Place(new QLineEdit(&Window), 124, 265, 121, 21);
  Place(new QLineEdit(&Window), 124, 289, 197, 21);
  Place(new QLineEdit(&Window), 8, 329, 269, 24);
  Place(new QPushButton(QStringLiteral("COPIA"), &Window), 279, 329, 58, 28);
  Place(new QPushButton(QStringLiteral("CALCOLA IBAN"), &Window), 8, 365, 329, 37);
  Place(new QPushButton(QStringLiteral("NUOVO"), &Window), 8, 410, 107, 25);
  Place(new QPushButton(QStringLiteral("INFO"), &Window), 119, 410, 107, 25);
  Place(new QPushButton(QStringLiteral("ESCI"), &Window), 230, 410, 107, 25);
  auto* Panel = new QWidget(&Window);
  Place(Panel, 340, 5, 385, 437);
#ifdef BARE_WITH_WEB_VIEW
  // Like the program's panel: the view is made from a zero timer once the
  // panel has been painted, so the window is on screen first.
  struct TFirstPaint : QObject {
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
      if (AEvent->type() == QEvent::Paint) {
        AObject->removeEventFilter(this);
        auto* Panel = static_cast<QWidget*>(AObject);
        QTimer::singleShot(0, Panel, [Panel] {
          auto* View = new QWebEngineView(Panel);
          View->setGeometry(Panel->rect());
          View->show();
        });
      }
      return false;
    }
  } FirstPaint;
  Panel->installEventFilter(&FirstPaint);
#endif
  auto* Status = new QStatusBar(&Window);
  Status->showMessage(QStringLiteral(" Sviluppato da Vesperon - http://www.vesperon.example"));
  Place(Status, 0, 446, 724, 19);
  Edit1->setFocus();
  Window.show();
  return App.exec();
}
