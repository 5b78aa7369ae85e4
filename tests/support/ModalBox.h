#pragma once

// Answering modal boxes from GUI tests. A box runs its own loop inside
// exec(), so the answer is scheduled before the action that opens it. Every
// wait has a limit: a box that does not turn up, or does not close when
// answered, is closed by force and reported, so no test can hang in exec().

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// What a test saw of a modal window.
struct TModalSeen {
  bool Seen = false;
  bool ClosedByKey = false; // closed by the key sent, not by force
  QString ClassName;
  QString Title;
  QString Text; // message boxes only
  Qt::TextFormat Format = Qt::AutoText;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  qsizetype Buttons = 0;
  QRect Frame;
};

// Closes AWindow by force if it is still open after ADelay milliseconds.
inline void CloseLater(QWidget* AWindow, int ADelay = 2000) {
  QPointer<QWidget> Window(AWindow);
  QTimer::singleShot(ADelay, qApp, [Window] {
    if (!Window || !Window->isVisible())
      return;
    if (auto* Dialog = qobject_cast<QDialog*>(Window.data()))
      Dialog->reject();
    else
      Window->close();
  });
}

// Runs AAction on the application's modal window once it is up, active and
// has a focused control (a modal's parent can look active before the modal
// is). Polls every
// 10 ms for about 5 s, and only while AOwner lives, so a watch left over from
// a finished test cannot answer the next test's box. A modal that never gets
// that far is closed by force.
inline void WhenModal(std::weak_ptr<void> AOwner, std::function<void(QWidget*)> AAction,
                      int ATries = 500) {
  QTimer::singleShot(10, qApp, [AOwner, AAction = std::move(AAction), ATries]() mutable {
    if (AOwner.expired())
      return;
    QWidget* Modal = QApplication::activeModalWidget();
    if (Modal && Modal->isVisible() && QApplication::activeWindow() == Modal && QApplication::focusWidget()) {
      AAction(Modal);
    } else if (ATries > 0) {
      WhenModal(AOwner, std::move(AAction), ATries - 1);
    } else if (Modal) {
      CloseLater(Modal, 0);
    }
  });
}

// Records the next modal window and answers it with AKey, sent to its
// focused control or, when nothing in it has the focus, to the window. Keep the record while the box is expected; dropping it ends the
// watch.
inline std::shared_ptr<TModalSeen> AnswerModal(Qt::Key AKey) {
  auto Seen = std::make_shared<TModalSeen>();
  std::weak_ptr<TModalSeen> Record = Seen;
  WhenModal(Seen, [Record, AKey](QWidget* AModal) {
    auto Out = Record.lock();
    if (!Out)
      return;
    Out->Seen = true;
    Out->ClassName = QString::fromLatin1(AModal->metaObject()->className());
    Out->Title = AModal->windowTitle();
    Out->Frame = AModal->frameGeometry();
    if (auto* Box = qobject_cast<QMessageBox*>(AModal)) {
      Out->Text = Box->text();
      Out->Format = Box->textFormat();
      Out->Icon = Box->icon();
      Out->Buttons = Box->buttons().size();
    }
    QPointer<QWidget> Modal(AModal);
    QWidget* Focused = QApplication::focusWidget();
    QTest::keyClick(Focused ? Focused : AModal, AKey);
    Out->ClosedByKey = !Modal || !Modal->isVisible();
    if (!Out->ClosedByKey)
      CloseLater(AModal, 0);
  });
  return Seen;
}
