// The layer's form and edit: key preview and Enter on buttons, fonts drawn
// at 96 pixels per inch, the fixed border, and the selection that shows only
// while the edit has the focus.
#include "qt/Application.h"
#include "qt/Edit.h"
#include "qt/Form.h"

#include <norvalto/core/Exceptions.h>

#include "ModalBox.h"
#include "QtPrinters.h"
#include "TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace norvalto;
using namespace norvalto::qt;

namespace {

// A form with an edit and a button, and a record of what its handlers saw.
class FormTest : public ::testing::Test {
protected:
  // Builds a form holding two edits and a button; SetUp is called before each TEST_F here, so
  // every test starts with zero Clicks and empty Keys.
  void SetUp() override {
    // The name given here is the one the exception test expects as the title of the message box.
    App = MakeTestApplication(QStringLiteral("Prova"));
    Form = std::make_unique<TForm>();
    Form->resize(300, 120);
    Edit = new TEdit(Form.get());
    Edit->setGeometry(10, 10, 120, 21);
    Other = new TEdit(Form.get());
    Other->setGeometry(10, 40, 120, 21);
    Button = new QPushButton(QStringLiteral("Vai"), Form.get());
    Button->setGeometry(10, 70, 80, 25);
    QObject::connect(Button, &QPushButton::clicked, Form.get(), [this] { ++Clicks; });
    // The handler takes the key by reference. Setting it to QChar(0) swallows it: typing "axb"
    // leaves "ab" in the edit. Throwing makes a message box appear, and the key still reaches the
    // control.
    Form->OnKeyPress = [this](QObject*, QChar& Key) {
      Keys += Key;
      if (Key == QLatin1Char('x'))
        Key = QChar(0);
      if (Key == QLatin1Char('!'))
        throw Exception("Tasto");
    };
    Form->show();
    Form->activateWindow();
    // Waits until the form is the active window, so that focus and the key clicks sent later reach
    // its widgets. An ASSERT failure here stops the test before its body runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  // The form is reset before the application, so the form and its children are destroyed while the
  // application object still exists. A window left open would take part in the next test and fail
  // the run's leak check.
  void TearDown() override {
    Form.reset();
    App.reset();
  }

  std::unique_ptr<TApplication> App;
  std::unique_ptr<TForm> Form;
  // These three are children of Form and are deleted with it, so after TearDown they are left
  // dangling.
  TEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  QPushButton* Button = nullptr;
  int Clicks = 0;
  QString Keys;
};

// The loop runs the same checks with preview off and then on. Clicks is reset each round, so 2
// means one press from Return and one from keypad Enter.
TEST_F(FormTest, EnterOnAFocusedButtonPressesItOnceWithOrWithoutPreview) {
  for (bool Preview : {false, true}) {
    Form->SetKeyPreview(Preview);
    Clicks = 0;
    Keys.clear();
    Button->setFocus();
    QTest::keyClick(Button, Qt::Key_Return);
    QTest::keyClick(Button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Clicks, 2) << Preview;
    EXPECT_TRUE(Keys.isEmpty()) << "the form never sees Enter on a button";
    // Shift and Ctrl clicks add nothing here; with preview on, the next test shows that
    // Shift+Return goes to the form instead.
    QTest::keyClick(Button, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(Button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Clicks, 2) << "Shift and Ctrl do not press it";
  }
}

// A window that is not active still takes the keys sent to it (a bare X
// server leaves a new window so), and they go to its focused control: Enter
// there presses the button as it does in an active window.
TEST_F(FormTest, EnterPressesTheFocusedButtonOfAWindowThatIsNotActive) {
  Form->SetKeyPreview(true);
  Button->setFocus();
  QWidget Active;
  Active.show();
  Active.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Active));
  ASSERT_FALSE(Form->isActiveWindow());
  ASSERT_EQ(Form->focusWidget(), Button);

  // The key is sent to the QWindow rather than to the button, so it must find the focused control
  // through the form itself.
  QTest::keyClick(Form->windowHandle(), Qt::Key_Return); // as the window system delivers it
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Form->focusWidget(), Button);
  EXPECT_TRUE(Keys.isEmpty());
  QTest::keyClick(Form->windowHandle(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Clicks, 1);
  // Enter with Shift on a button reaches the preview as the character "\r".
  EXPECT_EQ(Keys, QStringLiteral("\r")) << "Shift+Enter goes to the form";
}

TEST_F(FormTest, PreviewSeesCharactersFirstAndCanSwallowThem) {
  Form->SetKeyPreview(true);
  Edit->setFocus();
  QTest::keyClicks(Edit, QStringLiteral("axb"));
  EXPECT_EQ(Keys, QStringLiteral("axb"));
  EXPECT_EQ(Edit->text(), QStringLiteral("ab"));
  Keys.clear();
  QTest::keyClick(Edit, Qt::Key_Return);
  QTest::keyClick(Edit, Qt::Key_Return, Qt::ControlModifier);
  Button->setFocus();
  QTest::keyClick(Button, Qt::Key_Return, Qt::ShiftModifier);
  // Return in the edit previews as "\r", Ctrl+Return as "\n", and Shift+Return on the button as
  // "\r".
  EXPECT_EQ(Keys, QStringLiteral("\r\n\r"));
}

TEST_F(FormTest, TabAndPlainKeysAreNotPreviewedWhenOff) {
  Form->SetKeyPreview(true);
  Edit->setFocus();
  // Tab moves focus from Edit to Other without the preview ever seeing it.
  QTest::keyClick(Edit, Qt::Key_Tab);
  EXPECT_TRUE(Keys.isEmpty()) << "Tab belongs to the platform";
  EXPECT_EQ(QApplication::focusWidget(), Other);
  Form->SetKeyPreview(false);
  // With preview off, "x" is neither recorded nor swallowed, so it lands in the edit.
  QTest::keyClicks(Other, QStringLiteral("x"));
  EXPECT_TRUE(Keys.isEmpty());
  EXPECT_EQ(Other->text(), QStringLiteral("x"));
}

TEST_F(FormTest, ExceptionInThePreviewIsShownAndTheKeyGoesOn) {
  Form->SetKeyPreview(true);
  Edit->setFocus();
  auto Box = AnswerModal(Qt::Key_Return);
  QTest::keyClicks(Edit, QStringLiteral("!"));
  ASSERT_TRUE(Box->Seen);
  // The exception's text "Tasto" is shown with a full stop added.
  EXPECT_EQ(Box->Text, QStringLiteral("Tasto."));
  EXPECT_EQ(Box->Title, QStringLiteral("Prova"));
  EXPECT_EQ(Edit->text(), QStringLiteral("!"));
}

TEST_F(FormTest, FixedSingleBorderAllowsMinimiseOnly) {
  // Giving the same size as both minimum and maximum makes the window impossible to resize; only
  // the minimise and close buttons remain.
  Form->SetFixedSingleBorder(QSize(200, 100));
  EXPECT_EQ(Form->minimumSize(), QSize(200, 100));
  EXPECT_EQ(Form->maximumSize(), QSize(200, 100));
  EXPECT_TRUE(Form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(Form->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(Form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Pixels = points × 96 / 72, rounded: 8 pt gives 10.67, so 11; 10 pt gives 13.33, so 13. Other
// font properties, such as bold, are kept.
TEST(FormFonts, PointSizesBecomePixelsAt96PixelsPerInch) {
  TForm Form;
  QFont Base(QStringLiteral("MS Sans Serif"));
  Base.setPointSize(8);
  Form.setFont(Base);
  auto* Big = new QWidget(&Form);
  QFont Bold(QStringLiteral("MS Sans Serif"));
  Bold.setPointSize(10);
  Bold.setBold(true);
  Big->setFont(Bold);
  auto* Plain = new QWidget(&Form);
  ScaleFontsForDesign(&Form);
  EXPECT_EQ(Form.font().pixelSize(), 11);
  EXPECT_EQ(Big->font().pixelSize(), 13);
  EXPECT_TRUE(Big->font().bold());
  EXPECT_EQ(Plain->font().pixelSize(), 11); // inherited
}

// ---- Selection shown only with the focus --------------------------------------

int HighlightPixels(QWidget* AWidget) {
  // Counts only pixels exactly equal to the active Highlight colour, from an off-screen grab of
  // the widget.
  const QColor Highlight = QApplication::palette(AWidget).color(QPalette::Active, QPalette::Highlight);
  const QImage Image = AWidget->grab().toImage();
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if (Image.pixelColor(X, Y) == Highlight)
        ++Count;
  return Count;
}

TEST_F(FormTest, EditShowsItsSelectionOnlyWhileFocused) {
  Other->setReadOnly(true);
  Other->setText(QStringLiteral("IT60X0542811101000000123456"));
  Other->selectAll();
  // Although text is selected, the unfocused read-only edit paints no highlight pixels.
  EXPECT_EQ(HighlightPixels(Other), 0);
  EXPECT_TRUE(Other->hasSelectedText());
  Other->setFocus();
  // Once focused, the same selection covers more than 100 highlight pixels.
  EXPECT_GT(HighlightPixels(Other), 100);
  Edit->setFocus();
  // Selecting again after focus has moved away still shows nothing.
  Other->selectAll();
  EXPECT_EQ(HighlightPixels(Other), 0);
}

// With the hidden selection, the edit's highlight takes the palette's Base colour and its
// highlighted text takes the Text colour, so a new desktop palette is followed.
TEST_F(FormTest, HiddenSelectionFollowsANewDesktopPalette) {
  Other->setText(QStringLiteral("testo"));
  Other->selectAll();
  const QPalette Before = QApplication::palette();
  QPalette Dark = Before;
  Dark.setColor(QPalette::Base, QColor(30, 30, 30));
  Dark.setColor(QPalette::Text, QColor(230, 230, 230));
  QApplication::setPalette(Dark);
  const QPalette Now = Other->palette();
  EXPECT_EQ(Now.color(QPalette::Active, QPalette::Highlight), QColor(30, 30, 30));
  EXPECT_EQ(Now.color(QPalette::Active, QPalette::HighlightedText), QColor(230, 230, 230));
  // Restores the application palette for later tests. EXPECT failures do not abort the test, so
  // this line still runs.
  QApplication::setPalette(Before);
}

} // namespace
