// The application object: the error box of the default handler, handlers
// guarded at the boundary with Qt, the start-up that ends on a failure, and
// the loop that ends with the main form.
#include "qt/Application.h"
#include "qt/ExceptionGuard.h"
#include "qt/Form.h"

#include <norvalto/core/Exceptions.h>

#include "ModalBox.h"
#include "QtPrinters.h"
#include "TestApplication.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <ostream>
#include <string>

using namespace norvalto;
using namespace norvalto::qt;

namespace {

// Each test gets a fresh application object from MakeTestApplication, released again in TearDown.
class ApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    App = MakeTestApplication();
  }
  void TearDown() override { App.reset(); }

  std::unique_ptr<TApplication> App;
};

// ---- The error box -----------------------------------------------------------

struct TMessageRow {
  // Row label; the naming lambda also uses it as the test-name suffix.
  const char* Name;
  std::string Message; // Windows-1252, as the engine raises it
  // What the box must show after the message is converted and the full stop rule is applied.
  QString Shown;
};

// Lets gtest print a failing row as its label, raw message and expected text.
void PrintTo(const TMessageRow& ARow, std::ostream* AOut) {
  *AOut << ARow.Name << ": \"" << ARow.Message << "\" -> \"" << ARow.Shown.toStdString() << '"';
}

class ErrorBoxTest : public ApplicationTest, public ::testing::WithParamInterface<TMessageRow> {};

TEST_P(ErrorBoxTest, ShowsTheMessageWithAFullStopAndGoesOn) {
  const TMessageRow& Row = GetParam();
  // Set up before the call, because the modal box opens while the guarded call is still running
  // and must be answered then.
  auto Box = AnswerModal(Qt::Key_Escape);
  bool After = false;
  // Guarded turns the lambda into a callable and the trailing () runs it at once; the exception
  // must end inside the guard.
  Guarded([&] { throw EConvertError(Row.Message); })();
  After = true; // the guard returned: the program goes on
  ASSERT_TRUE(Box->Seen);
  EXPECT_EQ(Box->Text, Row.Shown);
  EXPECT_EQ(Box->Title, QStringLiteral("Norvalto"));
  EXPECT_EQ(Box->Icon, QMessageBox::Critical);
  EXPECT_EQ(Box->Buttons, 1);
  EXPECT_TRUE(Box->ClosedByKey);
  EXPECT_TRUE(After);
}

// A message ending in a full stop, ! or - is left as it is. One ending in a slash or a letter gets
// a full stop, and an empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTest,
    ::testing::Values(
        TMessageRow{"PlainGetsAFullStop", "Errore", QStringLiteral("Errore.")},
        TMessageRow{"FullStopNotDoubled", "Errore.", QStringLiteral("Errore.")},
        TMessageRow{"EmptyStaysEmpty", "", QString()},
        TMessageRow{"ExclamationBelowFullStop", "Fine!", QStringLiteral("Fine!")},
        TMessageRow{"HyphenBelowFullStop", "Fine-", QStringLiteral("Fine-")},
        TMessageRow{"SlashAboveFullStop", "a/", QStringLiteral("a/.")},
        TMessageRow{"QuoteOfTheConversionError", "'12a182900' is not a valid integer value",
                    QStringLiteral("'12a182900' is not a valid integer value.")},
        TMessageRow{"AccentedLastCharacter", "valore \xE8", QStringLiteral("valore \u00E8.")}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Abort raises the silent kind, for which the default handler shows no box; the short wait gives a
// late box time to appear.
TEST_F(ApplicationTest, SilentAbortShowsNothing) {
  auto Unexpected = AnswerModal(Qt::Key_Escape);
  Guarded([] { Abort(); })();
  QTest::qWait(50);
  EXPECT_FALSE(Unexpected->Seen);
}

// A row throws something that is not of the layer's Exception kind.
struct TForeignRow {
  const char* Name;
  void (*Throw)();
};

void PrintTo(const TForeignRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class ForeignExceptionTest : public ApplicationTest,
                             public ::testing::WithParamInterface<TForeignRow> {};

TEST_P(ForeignExceptionTest, IsShownAsAnExceptionWithoutMessage) {
  auto Box = AnswerModal(Qt::Key_Return);
  Guarded(GetParam().Throw)();
  ASSERT_TRUE(Box->Seen);
  EXPECT_EQ(Box->Text, QString());
  EXPECT_EQ(Box->Icon, QMessageBox::Critical);
  EXPECT_EQ(Box->Title, QStringLiteral("Norvalto"));
}

// Covers a std::exception that carries what() text, a bad_alloc and a thrown int; the box text
// stays empty for all three.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ForeignExceptionTest,
    ::testing::Values(TForeignRow{"StdException", [] { throw std::runtime_error("fuori"); }},
                      TForeignRow{"BadAlloc", [] { throw std::bad_alloc(); }},
                      TForeignRow{"NotAnObject", [] { throw 42; }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A handler bound to a real button: the exception stops at the guard, and the
// button works as before once the box is closed.
TEST_F(ApplicationTest, ExceptionFromAClickedHandlerLeavesTheButtonWorking) {
  QWidget Window;
  Window.resize(200, 100);
  auto* Button = new QPushButton(QStringLiteral("Prova"), &Window);
  int Clicks = 0;
  // Guarded also yields a slot for connect, so the throw ends in the guard instead of passing
  // through Qt's event dispatch.
  QObject::connect(Button, &QPushButton::clicked, &Window, Guarded([&] {
                     ++Clicks;
                     throw Exception("Guasto");
                   }));
  Window.show();
  Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));

  auto Box = AnswerModal(Qt::Key_Return);
  QTest::mouseClick(Button, Qt::LeftButton);
  ASSERT_TRUE(Box->Seen);
  EXPECT_EQ(Box->Text, QStringLiteral("Guasto."));
  // Neither the button nor the mouse state may be left pressed after the modal box took the input.
  EXPECT_FALSE(Button->isDown());
  EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);

  // The second box needs its own answer; the window is activated again so the second click reaches
  // the button.
  Box = AnswerModal(Qt::Key_Return);
  Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  QTest::mouseClick(Button, Qt::LeftButton);
  EXPECT_TRUE(Box->Seen);
  // Both clicks reached the handler, so the first exception did not disconnect it.
  EXPECT_EQ(Clicks, 2);
}

// ---- Start-up and the loop ---------------------------------------------------

struct TStartupRow {
  const char* Name;
  void (*Throw)();
  QString Shown;
};

void PrintTo(const TStartupRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class StartupFailureTest : public ApplicationTest,
                           public ::testing::WithParamInterface<TStartupRow> {};

// A throw in the start-up function is shown in a box and makes Execute return 1. Forms made before
// the throw still exist.
TEST_P(StartupFailureTest, IsShownAndEndsTheProgram) {
  auto Box = AnswerModal(Qt::Key_Return);
  bool FormCreated = false;
  const int Status = App->Execute([&] {
    App->CreateForm<TForm>();
    FormCreated = true;
    GetParam().Throw();
  });
  EXPECT_EQ(Status, 1);
  ASSERT_TRUE(Box->Seen);
  EXPECT_EQ(Box->Text, GetParam().Shown);
  EXPECT_EQ(Box->Title, QStringLiteral("Norvalto"));
  EXPECT_EQ(Box->Icon, QMessageBox::Critical);
  EXPECT_TRUE(FormCreated);
  EXPECT_FALSE(App->GetMainForm()->isVisible()); // the loop never ran
}

// During start-up Abort's message is shown with a full stop added, while a std::logic_error gives
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StartupFailureTest,
    ::testing::Values(
        TStartupRow{"Exception", [] { throw EComponentError("Avvio non riuscito"); },
                    QStringLiteral("Avvio non riuscito.")},
        // The silent kind is silent only for the default handler.
        TStartupRow{"SilentAbort", [] { Abort(); }, QStringLiteral("Operation aborted.")},
        TStartupRow{"Foreign", [] { throw std::logic_error("x"); }, QString()}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ApplicationTest, LoopEndsWhenTheMainFormClosesEvenWithAnotherWindowOpen) {
  QWidget Other;
  Other.show();
  TForm* Main = nullptr;
  int ShowCount = 0;
  // A loop that does not end in time is ended with another status.
  QObject Limit;
  // Limit is the timer's context, so the timer goes away with the test; a status of 99 would mean
  // the loop hung.
  QTimer::singleShot(10000, &Limit, [] { QCoreApplication::exit(99); });
  const int Status = App->Execute([&] {
    Main = App->CreateForm<TForm>();
    Main->OnShow = [&](QObject*) { ++ShowCount; };
    // With Other and this form still open when Main closes, the loop must end on the main form,
    // not on the last window.
    App->CreateForm<TForm>(); // not the main form
    // Main is the timer's context, so the close can only run while Main exists.
    QTimer::singleShot(50, Main, [&] { Main->close(); });
  });
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(App->GetMainForm(), Main);
  // The main form was shown exactly once.
  EXPECT_EQ(ShowCount, 1);
  EXPECT_TRUE(QApplication::quitOnLastWindowClosed()); // as it was before
}

// An exception from OnShow goes to the error box, yet Execute still runs the loop until the close
// and returns 0.
TEST_F(ApplicationTest, ExceptionInOnShowIsShownAndTheLoopRuns) {
  auto Box = AnswerModal(Qt::Key_Return);
  QObject Limit;
  QTimer::singleShot(10000, &Limit, [] { QCoreApplication::exit(99); });
  const int Status = App->Execute([&] {
    TForm* Main = App->CreateForm<TForm>();
    Main->OnShow = [](QObject*) { throw Exception("In apertura"); };
    QTimer::singleShot(50, Main, [Main] { Main->close(); });
  });
  EXPECT_EQ(Status, 0);
  ASSERT_TRUE(Box->Seen);
  EXPECT_EQ(Box->Text, QStringLiteral("In apertura."));
}

// The first form created becomes the main form. Destroying the application object destroys every
// form it made and clears Instance.
TEST_F(ApplicationTest, FormsAreDestroyedWithTheApplicationObject) {
  QPointer<TForm> First = App->CreateForm<TForm>();
  QPointer<TForm> Second = App->CreateForm<TForm>();
  EXPECT_EQ(App->GetMainForm(), First.data());
  App.reset();
  EXPECT_TRUE(First.isNull());
  EXPECT_TRUE(Second.isNull());
  EXPECT_EQ(TApplication::Instance(), nullptr);
}

// MessageBox returns the button that closed it; Escape on a box whose only button is OK still
// yields Ok.
TEST_F(ApplicationTest, MessageBoxHasNoIconOneOkAndTheGivenCaption) {
  auto Box = AnswerModal(Qt::Key_Escape);
  EXPECT_EQ(App->MessageBox(QStringLiteral("Testo"), App->GetTitle()), QMessageBox::Ok);
  ASSERT_TRUE(Box->Seen);
  EXPECT_EQ(Box->Text, QStringLiteral("Testo"));
  EXPECT_EQ(Box->Title, QStringLiteral("Norvalto"));
  EXPECT_EQ(Box->Icon, QMessageBox::NoIcon);
  EXPECT_EQ(Box->Buttons, 1);
  EXPECT_TRUE(Box->ClosedByKey);
}

} // namespace
