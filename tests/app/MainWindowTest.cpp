// The main window driven through its real widgets: its definition, the
// first appearance, the keyboard, the IBAN command with its message and
// error boxes, and the buttons.
#include "app/About.h"
#include "app/Main.h"
#include "qt/Application.h"
#include "qt/Edit.h"
#include "qt/FormFonts.h"
#include "qt/ThemeManager.h"

#include <norvalto/BankClass.h>

#include "ModalBox.h"
#include "QtPrinters.h"
#include "StderrCapture.h"
#include "TestApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace norvalto;
using namespace norvalto::app;
using namespace norvalto::qt;

namespace {

// Drives the main window of an IBAN calculator as a user would, with real clicks and key events,
// and checks its layout, accessibility, fonts, keyboard walk, calculation, refusal and error
// boxes, and its other buttons. The MainWindowTest fixture builds a test application and an
// active, focused window before each test, and finds the four line edits and three buttons by
// object name. The parameterised suites derive from it and take their cases as value rows, each
// with a PrintTo for readable failures. Modal boxes are answered through AnswerModal or WhenModal,
// and after a box the window is reactivated so key presses reach its focus widget.
const QString Incomplete = QStringLiteral("ATTENZIONE CI SONO DEI CAMPI OBBLIGATORI INCOMPLETI!");

// Accepts a frame whose centre lies within 3 pixels, counted as |dx|+|dy|, of the centre of the
// primary screen's available area, which leaves room for rounding: an offset of (2, 1) gives 3 and
// passes, while (2, 2) gives 4 and fails.
bool CentredOnScreen(const QRect& AFrame) {
  const QPoint Centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  return (AFrame.center() - Centre).manhattanLength() <= 3;
}

class MainWindowTest : public ::testing::Test {
protected:
  // The application is made before any widget, and the window must be shown and active before the
  // body runs, because several tests read QApplication::focusWidget at once.
  void SetUp() override {
    App = MakeTestApplication();
    Form = std::make_unique<TMainDFM>(
        TMakerSettings{QStringLiteral("www.prova.example"), QStringLiteral("posta@prova.example")});
    Form->show();
    Form->activateWindow();
    // An ASSERT in SetUp keeps the body from running with an inactive window, where key events
    // sent to the focus widget would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // Object names Edit1 to Edit4 map to Edits[0] to Edits[3]: bank code, branch code, account and
    // the read-only result.
    for (int I = 0; I < 4; ++I)
      Edits[I] = Form->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(I + 1));
    Calcola = Button("BitBtn1");
    Copia = Button("BitBtn4");
    Nuovo = Button("BitBtn5");
  }

  // The window goes first, so no widget outlives the QApplication it was made under.
  void TearDown() override {
    Form.reset();
    App.reset();
  }

  // Looks the button up by object name among the form's descendants; a missing name gives nullptr,
  // and callers use the result unchecked.
  QPushButton* Button(const char* AName) const {
    return Form->findChild<QPushButton*>(QString::fromLatin1(AName));
  }

  // Types into a field as a user would: click into it, select all, type.
  static void Type(QLineEdit* AEdit, const QString& AText) {
    // The click gives the field focus as a user would, so behaviour that depends on focus also
    // runs. Selecting all and pressing Delete empty the field through key events rather than
    // setText.
    QTest::mouseClick(AEdit, Qt::LeftButton);
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Delete);
    for (QChar C : AText) {
      // Characters below 0x80 go through QTest's ASCII key mapping.
      if (C.unicode() < 0x80) {
        QTest::keyClick(AEdit, C.toLatin1());
      } else { // QTest maps ASCII only; a Latin-1 key is its upper-case letter
        // The key code is the upper-case letter while the event text keeps the typed character:
        // 'è' (U+00E8) is sent as key U+00C8 with text "è".
        const auto Key = static_cast<Qt::Key>(C.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, AEdit, Key, QString(C), Qt::NoModifier);
      }
    }
  }

  static void Press(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
    // Sends to whichever widget has focus, so there must be one; after a modal box that means
    // calling Reactivate first.
    QTest::keyClick(QApplication::focusWidget(), AKey, AModifiers);
  }

  // Each field's text is replaced, in the order bank, branch, account, before the click, so the
  // result in Edits[3] reflects exactly these three codes.
  void Calculate(const QString& ABank, const QString& ABranch, const QString& AAccount) {
    Type(Edits[0], ABank);
    Type(Edits[1], ABranch);
    Type(Edits[2], AAccount);
    QTest::mouseClick(Calcola, Qt::LeftButton);
  }

  // After a modal box QApplication has no active window until one is asked for.
  void Reactivate() {
    // Tests that press keys or click after a box call this first; the ASSERT ends the test if the
    // window cannot become active again.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }

  // Owned by the fixture and released after Form in TearDown.
  std::unique_ptr<TApplication> App;
  std::unique_ptr<TMainDFM> Form;
  // Zero-initialised, so a name that is not found leaves nullptr.
  QLineEdit* Edits[4] = {};
  // BitBtn1 (CALCOLA IBAN); Copia is BitBtn4 and Nuovo is BitBtn5.
  QPushButton* Calcola = nullptr;
  QPushButton* Copia = nullptr;
  QPushButton* Nuovo = nullptr;
};

// ---- The window definition ------------------------------------------------

struct TControlRow {
  const char* Name;
  const char* ClassName;
  // Relative to the parent, as QWidget::geometry reports it.
  QRect Geometry;
  // Compared only with whether focusPolicy includes Qt::TabFocus, so ClickFocus and NoFocus both
  // count as no tab stop.
  bool TabStop;
  const char* Text; // nullptr: not checked here
};

TEST_F(MainWindowTest, ControlsHaveTheirPlaceSizeTextAndTabStop) {
  // One row per designed control; the button checks on icon and default state run only for rows
  // with a Text, which every button row has.
  const TControlRow Rows[] = {
      {"Label4", "QLabel", {8, 3, 328, 221}, false, nullptr},
      {"Bevel1", "QFrame", {8, 229, 329, 93}, false, nullptr},
      {"Label1", "QLabel", {104, 245, 17, 13}, false, "ABI"},
      {"Edit1", "QLineEdit", {124, 241, 121, 21}, true, ""},
      {"Label2", "QLabel", {100, 269, 21, 13}, false, "CAB"},
      {"Edit2", "QLineEdit", {124, 265, 121, 21}, true, ""},
      {"Label3", "QLabel", {20, 293, 101, 13}, false, "CONTO CORRENTE"},
      {"Edit3", "QLineEdit", {124, 289, 197, 21}, true, ""},
      {"Edit4", "QLineEdit", {8, 329, 269, 24}, false, ""},
      {"BitBtn4", "QPushButton", {279, 329, 58, 28}, false, "COPIA"},
      {"BitBtn1", "QPushButton", {8, 365, 329, 37}, true, "CALCOLA IBAN"},
      {"BitBtn5", "QPushButton", {8, 410, 107, 25}, false, "NUOVO"},
      {"BitBtn2", "QPushButton", {119, 410, 107, 25}, false, "INFO"},
      {"BitBtn3", "QPushButton", {230, 410, 107, 25}, false, "ESCI"},
      {"CppWebBrowser1", "QWidget", {340, 5, 385, 437}, false, nullptr},
      {"StatusBar1", "QStatusBar", {0, 446, 724, 19}, false, nullptr},
  };
  for (const TControlRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    auto* W = Form->findChild<QWidget*>(QString::fromLatin1(Row.Name));
    ASSERT_NE(W, nullptr);
    // inherits also accepts subclasses, so the "QWidget" row for the web panel matches any widget.
    EXPECT_TRUE(W->inherits(Row.ClassName));
    EXPECT_EQ(W->geometry(), Row.Geometry);
    EXPECT_EQ(bool(W->focusPolicy() & Qt::TabFocus), Row.TabStop);
    EXPECT_TRUE(W->isEnabled());
    EXPECT_TRUE(W->isVisible());
    EXPECT_TRUE(W->toolTip().isEmpty());
    // Rows without Text skip every content check, the button ones included.
    if (Row.Text) {
      if (auto* Label = qobject_cast<QLabel*>(W)) {
        EXPECT_EQ(Label->text(), QString::fromLatin1(Row.Text));
      }
      if (auto* Edit = qobject_cast<QLineEdit*>(W)) {
        EXPECT_EQ(Edit->text(), QString::fromLatin1(Row.Text));
      }
      if (auto* Btn = qobject_cast<QPushButton*>(W)) {
        // An ampersand in the caption would make this equality fail.
        EXPECT_EQ(Btn->text(), QString::fromLatin1(Row.Text)); // no accelerator
        // Neither default nor autoDefault, so no button takes Return through default-button
        // handling.
        EXPECT_FALSE(Btn->isDefault());
        EXPECT_FALSE(Btn->autoDefault());
        EXPECT_FALSE(Btn->icon().isNull());
        EXPECT_EQ(Btn->iconSize(), QSize(16, 16));
        // The icon must yield an actual pixmap at the 16×16 size it is shown at, not just be
        // non-null.
        EXPECT_FALSE(Btn->icon().pixmap(QSize(16, 16)).isNull());
      }
    }
  }
  // Each field must be the project's TEdit, not a plain QLineEdit.
  for (QLineEdit* Edit : Edits)
    EXPECT_NE(dynamic_cast<TEdit*>(Edit), nullptr) << Edit->objectName().toStdString();
  // Bank and branch are capped at 5 characters; the account is not (see
  // BankAndBranchTakeFiveCharactersTheAccountAny).
  EXPECT_EQ(Edits[0]->maxLength(), 5);
  EXPECT_EQ(Edits[1]->maxLength(), 5);
  EXPECT_TRUE(Edits[3]->isReadOnly());
  EXPECT_FALSE(Edits[0]->isReadOnly());
  // Exactly NoFocus, stricter than the row's false TabStop: not even a click gives the panel
  // focus.
  EXPECT_EQ(Form->findChild<QWidget*>(QStringLiteral("CppWebBrowser1"))->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, TabOrderWalksTheThreeFieldsAndTheCalculateButton) {
  // The whole chain, stops or not, in the window's order.
  // The placeholder for the web panel takes no focus and has no place in it.
  const char* Order[] = {"Edit1",   "Edit2",   "Edit3",   "Edit4",  "BitBtn1",
                         "BitBtn5", "BitBtn2", "BitBtn3", "BitBtn4"};
  // Chain collects every named widget of this window met on the focus chain, in order; Stops
  // collects those that take Tab focus.
  QStringList Chain;
  QStringList Stops;
  // Starts at the first field and follows nextInFocusChain until the chain wraps back to it.
  QWidget* W = Edits[0];
  do {
    // Unnamed internals, widgets of other windows and the window itself are skipped.
    if (!W->objectName().isEmpty() && W->window() == Form.get() && W != Form.get()) {
      Chain << W->objectName();
      if (W->focusPolicy() & Qt::TabFocus)
        Stops << W->objectName();
    }
    W = W->nextInFocusChain();
  } while (W != Edits[0]);
  QStringList Expected;
  for (const char* Name : Order)
    Expected << QString::fromLatin1(Name);
  // Names outside the list, such as the labels, are dropped first, so only the relative order of
  // the nine listed controls is compared.
  Chain.removeIf([&](const QString& N) { return !Expected.contains(N); });
  EXPECT_EQ(Chain, Expected);
  // Only four stops: the result field and the lower buttons are in the chain, but Tab passes them
  // by.
  EXPECT_EQ(Stops, (QStringList{"Edit1", "Edit2", "Edit3", "BitBtn1"}));
}

TEST_F(MainWindowTest, WindowIsFixedMinimisableCentredAndCaptioned) {
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Norvalto"));
  // Size, minimum and maximum are all equal, so the window cannot be resized.
  EXPECT_EQ(Form->size(), QSize(724, 465));
  EXPECT_EQ(Form->minimumSize(), QSize(724, 465));
  EXPECT_EQ(Form->maximumSize(), QSize(724, 465));
  const Qt::WindowFlags Flags = Form->windowFlags();
  EXPECT_TRUE(Flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(Flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(Flags & Qt::WindowMaximizeButtonHint);
  // The frame geometry, title bar included, is what must be centred.
  EXPECT_TRUE(CentredOnScreen(Form->frameGeometry()));
  // The title lives in the application object, not as Qt's display name,
  // which the window system would append to other windows' captions.
  EXPECT_EQ(App->GetTitle(), QStringLiteral("Norvalto"));
  // Only asserts that Qt's display name differs from the title.
  EXPECT_NE(QGuiApplication::applicationDisplayName(), QStringLiteral("Norvalto"));
}

TEST_F(MainWindowTest, TextsFontsAndStatusBar) {
  // Paragraphs of the explanation are separated by CRLF pairs and list items by single CRLFs, so
  // the label text keeps its carriage returns.
  const QString Crlf = QStringLiteral("\r\n");
  const QString Expected =
      QStringLiteral("L'IBAN (International Bank Account Number) \u00e8 la coordinata bancaria "
                     "internazionale che consente di identificare, in maniera standard, il conto "
                     "corrente del beneficiario permettendo all'ordinante o alla banca di "
                     "quest'ultimo di verificarne la correttezza grazie ai due caratteri di "
                     "controllo.") +
      Crlf + Crlf +
      QStringLiteral("La struttura dell'IBAN \u00e8 basata sugli standard dettati dalla ECBS "
                     "(European Committee for Banking Standards), mentre la sua lunghezza varia "
                     "a seconda della nazione con un massimo di 34 caratteri alfanumerici; per "
                     "l'Italia \u00e8 fissata in 27 caratteri:") +
      Crlf + Crlf + QStringLiteral("   * codice paese di due lettere, IT per l'Italia;") + Crlf +
      QStringLiteral("   * codice iban di 2 caratteri numerici di controllo internazionali;") +
      Crlf +
      QStringLiteral("   * codice bban di 1 carattere alfabetico di controllo nazionale (CIN);") +
      Crlf + QStringLiteral("   * 5 caratteri numerici per il codice ABI;") + Crlf +
      QStringLiteral("   * 5 caratteri numerici per il CAB;") + Crlf +
      QStringLiteral("   * 12 caratteri alfanumerici per il numero di conto.");
  auto* Label4 = Form->findChild<QLabel*>(QStringLiteral("Label4"));
  EXPECT_EQ(Label4->text(), Expected);
  EXPECT_TRUE(Label4->wordWrap());

  // A pixel size rather than a point size, so the text height does not follow the screen's DPI
  // setting.
  EXPECT_EQ(Form->font().family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(Form->font().pixelSize(), 11);
  // The result field uses a larger bold face than the rest: 13 pixels against 11.
  EXPECT_EQ(Edits[3]->font().pixelSize(), 13);
  EXPECT_TRUE(Edits[3]->font().bold());

  // The leading blank is part of the expected message.
  EXPECT_EQ(Form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->currentMessage(),
            QStringLiteral(" Sviluppato da Vesperon - http://www.prova.example"));
}

// The layout was drawn for the metrics of "MS Sans Serif"; with a wider
// substitute the explanation loses its last lines. scripts/setup-deps.sh
// installs the font (fonts-wine).
TEST_F(MainWindowTest, TextsFitTheirControls) {
  // heightForWidth gives the height the wrapped text needs at the label's current width, which
  // must not exceed the height the label has.
  auto* Label4 = Form->findChild<QLabel*>(QStringLiteral("Label4"));
  EXPECT_LE(Label4->heightForWidth(Label4->width()), Label4->height());
  for (const char* Name : {"Label1", "Label2", "Label3"}) {
    auto* Label = Form->findChild<QLabel*>(QString::fromLatin1(Name));
    // Each short label must fit its text on one line within its width.
    EXPECT_LE(Label->fontMetrics().horizontalAdvance(Label->text()), Label->width()) << Name;
  }
  // A 27-character result fills the field; it is measured against the contents rectangle, which
  // leaves out the frame.
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  EXPECT_LE(Edits[3]->fontMetrics().horizontalAdvance(Edits[3]->text()),
            Edits[3]->contentsRect().width());
}

// ---- Without a mouse or sight ---------------------------------------------------

struct TAccessibleRow {
  // An object name, or "MainDFM" for the window itself.
  const char* Control;
  QString Name;
  QAccessible::Role Role;
};

// GoogleTest finds this overload by argument lookup and uses it to show a row in failure messages
// instead of its raw bytes.
void PrintTo(const TAccessibleRow& ARow, std::ostream* AOut) {
  *AOut << ARow.Control << " -> \"" << ARow.Name.toStdString() << '"';
}

// Runs once per row of the Controls instantiation, each with a fresh window.
class AccessibleNameTest : public MainWindowTest, public ::testing::WithParamInterface<TAccessibleRow> {};

// A screen reader says what a person sees, never a designer's name.
TEST_P(AccessibleNameTest, IsWhatAPersonSees) {
  const TAccessibleRow& Row = GetParam();
  // findChild searches only descendants, so the window's own name is resolved to the window
  // directly.
  QWidget* W = QLatin1String(Row.Control) == QLatin1String("MainDFM")
                   ? Form.get()
                   : Form->findChild<QWidget*>(QLatin1String(Row.Control));
  ASSERT_NE(W, nullptr);
  QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(W);
  ASSERT_NE(Accessible, nullptr);
  // The announced name must match exactly, letter case included.
  EXPECT_EQ(Accessible->text(QAccessible::Name), Row.Name);
  EXPECT_EQ(Accessible->role(), Row.Role);
}

// The name generator gives each case the control's object name, so a failure reads as
// Controls/AccessibleNameTest.IsWhatAPersonSees/Edit3.
INSTANTIATE_TEST_SUITE_P(
    Controls, AccessibleNameTest,
    ::testing::Values(
        TAccessibleRow{"MainDFM", QStringLiteral("Norvalto"), QAccessible::Client},
        TAccessibleRow{"Edit1", QStringLiteral("ABI"), QAccessible::EditableText},
        TAccessibleRow{"Edit2", QStringLiteral("CAB"), QAccessible::EditableText},
        TAccessibleRow{"Edit3", QStringLiteral("Conto corrente"), QAccessible::EditableText},
        TAccessibleRow{"Edit4", QStringLiteral("IBAN"), QAccessible::EditableText},
        TAccessibleRow{"Label1", QStringLiteral("ABI"), QAccessible::StaticText},
        TAccessibleRow{"Label2", QStringLiteral("CAB"), QAccessible::StaticText},
        TAccessibleRow{"Label3", QStringLiteral("CONTO CORRENTE"), QAccessible::StaticText},
        TAccessibleRow{"BitBtn1", QStringLiteral("CALCOLA IBAN"), QAccessible::Button},
        TAccessibleRow{"BitBtn2", QStringLiteral("INFO"), QAccessible::Button},
        TAccessibleRow{"BitBtn3", QStringLiteral("ESCI"), QAccessible::Button},
        TAccessibleRow{"BitBtn4", QStringLiteral("COPIA"), QAccessible::Button},
        TAccessibleRow{"BitBtn5", QStringLiteral("NUOVO"), QAccessible::Button},
        TAccessibleRow{"StatusBar1", QStringLiteral("Sviluppato da Vesperon - http://www.prova.example"),
                       QAccessible::StatusBar},
        TAccessibleRow{"CppWebBrowser1", QStringLiteral("Pagine di Vesperon"), QAccessible::Client}),
    [](const auto& Info) { return std::string(Info.param.Control); });

TEST_F(MainWindowTest, NoControlIsAnnouncedByItsDesignName) {
  // findChildren is recursive, so nested widgets are covered too; unnamed ones have no design name
  // that could be announced.
  for (QWidget* W : Form->findChildren<QWidget*>()) {
    if (W->objectName().isEmpty())
      continue;
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(W);
    ASSERT_NE(Accessible, nullptr);
    EXPECT_NE(Accessible->text(QAccessible::Name), W->objectName()) << W->objectName().toStdString();
  }
}

// The labels name their edits, so that "ABI" is read with its field.
TEST_F(MainWindowTest, LabelsAreTheBuddiesOfTheirEdits) {
  for (int I = 0; I < 3; ++I) {
    auto* Label = Form->findChild<QLabel*>(QStringLiteral("Label%1").arg(I + 1));
    EXPECT_EQ(Label->buddy(), Edits[I]) << I;
    QAccessibleInterface* Edit = QAccessible::queryAccessibleInterface(Edits[I]);
    const auto Relations = Edit->relations(QAccessible::Label); // the labels of the edit
    // Exactly one label per field, so the reader has no choice to make.
    ASSERT_EQ(Relations.size(), 1) << I;
    // first is the label's accessible interface, whose object must be the matching QLabel.
    EXPECT_EQ(Relations.at(0).first->object(), Label) << I;
  }
}

// Standard keys reach the buttons from wherever the focus is; no caption
// shows an accelerator and the tab stops stay as they are (tested above).
TEST_F(MainWindowTest, ShortcutsPressTheirButtons) {
  // A result must exist first, or the copy shortcut has nothing to copy.
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  // Focus sits in an input field, not on a button, so the shortcuts are shown to work from there.
  Edits[2]->setFocus();
  // A known clipboard value first, so only a real copy can make the next check pass.
  QApplication::clipboard()->setText(QStringLiteral("appunti di prova"));
  Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("IT60X0542811101000000123456"));

  // Ctrl+N acts as NUOVO: all four fields empty and the caret back in the bank code.
  Press(Qt::Key_N, Qt::ControlModifier);
  for (QLineEdit* Edit : Edits)
    EXPECT_TRUE(Edit->text().isEmpty()) << Edit->objectName().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), Edits[0]);

  // A fresh about window with the form as parent is put in place, so the handler can recognise it
  // by pointer.
  Form->AboutDFM = new TAboutDFM(TMakerSettings{}, Form.get());
  auto Owner = std::make_shared<int>(0);
  bool AboutSeen = false;
  // The handler captures locals by reference; AboutSeen being true right after the key press shows
  // it ran during Press.
  WhenModal(Owner, [&](QWidget* AModal) {
    AboutSeen = AModal == Form->AboutDFM;
    // Clicks the about window's own BitBtn1, then asks CloseLater to close it.
    QTest::mouseClick(AModal->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    CloseLater(AModal);
  });
  Press(Qt::Key_F1);
  EXPECT_TRUE(AboutSeen);

  // After the box the window is reactivated before the last key.
  Reactivate();
  Edits[1]->setFocus();
  // Ctrl+Q acts as ESCI and hides the window.
  Press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(Form->isVisible());
}

// Whether the text of AWidget is drawn with glyphs of the screen's density:
// the height in device pixels of the ink of its text, against 8 pixels of a
// capital at a ratio of 1.
int InkRows(QWidget* AWidget) {
  // grab renders at the widget's device pixel ratio, so the image is in device pixels: a 13-pixel
  // label at a ratio of 2 gives 26 rows.
  const QImage Image = AWidget->grab().toImage();
  int Rows = 0;
  // A row counts once as soon as one pixel has a grey level below 100, so the result is the number
  // of rows touched by ink, not the distance from the top of the ink to its bottom.
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if (qGray(Image.pixel(X, Y)) < 100) {
        ++Rows;
        break;
      }
  return Rows;
}

// At a ratio of 1 the bitmap face the layout was drawn with; above it an
// outline face of the same widths, drawn at the screen's resolution. The
// tests run at 1, 1.25, 1.5 and 2 (QT_SCALE_FACTOR, see CMakeLists.txt).
TEST_F(MainWindowTest, TextsAreDrawnAtTheScreensResolution) {
  // The ratio comes from the run's QT_SCALE_FACTOR, so each branch runs only in some runs.
  const qreal Ratio = Form->devicePixelRatioF();
  // QFontInfo reports the face actually used, which can differ from the family that was asked for.
  const QFontInfo Drawn(Form->font());
  if (Ratio > 1.0) {
    EXPECT_EQ(Drawn.family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(Drawn.family(), Drawn.styleName()));
  } else {
    EXPECT_EQ(Drawn.family(), QStringLiteral("MS Sans Serif"));
  }
  const QFontInfo Result(Edits[3]->font());
  EXPECT_TRUE(Result.bold()) << Result.family().toStdString() << ' ' << Result.styleName().toStdString();
  for (const char* Name : {"Label1", "Label3", "BitBtn1"}) {
    auto* W = Form->findChild<QWidget*>(QLatin1String(Name));
    // The threshold grows with the ratio: floor(7 × 1) = 7 rows, floor(7 × 1.25) = 8, floor(7 ×
    // 1.5) = 10 and floor(7 × 2) = 14.
    EXPECT_GE(InkRows(W), qFloor(7 * Ratio)) << Name << " at ratio " << Ratio;
  }
}

// Without Wine's fonts the program says so once and draws in the desktop's
// sans serif, made smaller so the explanation keeps its last lines.
TEST_F(MainWindowTest, WithoutItsFontTheTextsStillFit) {
  // Removes the registered fonts and the substitution, so the window below is built as if they had
  // never been there.
  QFontDatabase::removeAllApplicationFonts();
  QFont::removeSubstitutions(QStringLiteral("MS Sans Serif"));
  std::string Said;
  {
    TStderrCapture Capture;
    // Called twice with a folder that does not exist; both calls must fail, yet the capture must
    // hold exactly one line, so the warning is printed only once.
    EXPECT_FALSE(AddFormFonts(QStringLiteral("/nessuna/cartella")));
    EXPECT_FALSE(AddFormFonts(QStringLiteral("/nessuna/cartella")));
    Said = Capture.Text();
  }
  // A second window beside the fixture's, built after the fonts are gone, so it picks its fallback
  // when it is constructed.
  TMainDFM Fallback(TMakerSettings{QStringLiteral("www.prova.example"), QStringLiteral("posta@prova.example")});
  // Results are gathered here and only checked after the fonts are restored, so a failing
  // expectation cannot leave later tests without them.
  const bool DesignFontThere = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"));
  const int PixelSize = Fallback.font().pixelSize();
  auto* Label4 = Fallback.findChild<QLabel*>(QStringLiteral("Label4"));
  const bool ExplanationFits = Label4->heightForWidth(Label4->width()) <= Label4->height();
  QStringList Cut;
  for (const char* Name : {"Label1", "Label2", "Label3"}) {
    auto* Label = Fallback.findChild<QLabel*>(QString::fromLatin1(Name));
    if (Label->fontMetrics().horizontalAdvance(Label->text()) > Label->width())
      Cut << QString::fromLatin1(Name);
  }
  // If the fonts cannot be loaded back, every later test would run with the fallback, so this is
  // an ASSERT.
  ASSERT_TRUE(AddFormFonts()); // as before, for the tests after this one

  EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
  EXPECT_NE(Said.find("fonts-wine"), std::string::npos) << Said;
  EXPECT_FALSE(DesignFontThere);
  // The fallback must be smaller than the 11 pixels of the design face.
  EXPECT_LT(PixelSize, 11);
  EXPECT_TRUE(ExplanationFits);
  EXPECT_TRUE(Cut.isEmpty()) << Cut.join(u' ').toStdString();
}

// ---- Components -----------------------------------------------------------

TEST_F(MainWindowTest, OwnsNamedComponentsAsDesigned) {
  ASSERT_NE(Form->ItalianBBAN1, nullptr);
  TComponent* Owner = Form->ItalianBBAN1->GetOwner();
  ASSERT_NE(Owner, nullptr);
  // The form owns the components under the name MainDFM and finds each one by its design name.
  EXPECT_EQ(Owner->GetName(), "MainDFM");
  EXPECT_EQ(Owner->FindComponent("ItalianBBAN1"), Form->ItalianBBAN1);
  EXPECT_EQ(Owner->FindComponent("IBAN1"), Form->IBAN1);
  EXPECT_EQ(Owner->FindComponent("ThemeManager1"), Form->ThemeManager1);
  EXPECT_TRUE(Form->ItalianBBAN1->GetNormalize());
  EXPECT_EQ(Form->ItalianBBAN1->GetBank(), "05428");
  EXPECT_EQ(Form->ItalianBBAN1->GetBranch(), "11101");
  // Before any calculation the component already holds these codes, with the account stored 12
  // characters long.
  EXPECT_EQ(Form->ItalianBBAN1->GetAccount(), "000000012345");
  // IBAN1 is built on ItalianBBAN1 as its domestic BBAN.
  EXPECT_EQ(Form->IBAN1->GetDomesticBBAN(), Form->ItalianBBAN1);

  auto* Timer = Form->findChild<QTimer*>(QStringLiteral("Timer1"));
  // The named child and the form's member must be the same timer.
  ASSERT_EQ(Timer, Form->Timer1);
  // The interval is in milliseconds, so 10000 is 10 seconds, and the timer is already running
  // after construction.
  EXPECT_EQ(Timer->interval(), 10000);
  EXPECT_TRUE(Timer->isActive());
}

// A component with no owner that records every component reported to it as removed.
class TFreeWatch : public TComponent {
public:
  TFreeWatch() : TComponent(nullptr) {}
  std::vector<TComponent*> Gone;

protected:
  // Only opRemove notices are kept; all other operations are ignored.
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    if (AOperation == TOperation::opRemove)
      Gone.push_back(AComponent);
  }
};

TEST_F(MainWindowTest, ComponentsGoWithTheWindow) {
  TFreeWatch Watch;
  TComponent* Watched[] = {Form->ItalianBBAN1, Form->IBAN1, Form->ThemeManager1};
  for (TComponent* C : Watched)
    Watch.FreeNotification(C);
  // Destroying the window must free all three components.
  Form.reset();
  // Exactly three entries, so no component is reported twice.
  EXPECT_EQ(Watch.Gone.size(), 3u);
  for (TComponent* C : Watched)
    EXPECT_NE(std::find(Watch.Gone.begin(), Watch.Gone.end(), C), Watch.Gone.end());
}

// ---- First appearance and the fields --------------------------------------

TEST_F(MainWindowTest, FirstAppearsEmptyWithTheCaretInTheBankCode) {
  for (QLineEdit* Edit : Edits)
    EXPECT_TRUE(Edit->text().isEmpty()) << Edit->objectName().toStdString();
  // The caret starts in the bank code without any click.
  EXPECT_EQ(QApplication::focusWidget(), Edits[0]);
}

TEST_F(MainWindowTest, BankAndBranchTakeFiveCharactersTheAccountAny) {
  // Six characters are typed and maxLength drops the sixth.
  Type(Edits[0], QStringLiteral("123456"));
  // Letters are accepted while typing; only their count is limited here, and digits are checked
  // when calculating (see RefusedInputTest).
  Type(Edits[1], QStringLiteral("ABCDEF"));
  // 40 characters, far over 12, are kept whole: the account length is only checked when
  // calculating.
  const QString Long(40, QLatin1Char('7'));
  Type(Edits[2], Long);
  EXPECT_EQ(Edits[0]->text(), QStringLiteral("12345"));
  EXPECT_EQ(Edits[1]->text(), QStringLiteral("ABCDE"));
  EXPECT_EQ(Edits[2]->text(), Long);
}

// ---- The keyboard -----------------------------------------------------------

class EnterWalkTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
  // Return from the main keyboard, or Enter from the keypad.
  void Enter(Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
    // true selects keypad Enter, which carries Qt::KeypadModifier as a real keypad key does.
    if (GetParam())
      Press(Qt::Key_Enter, AModifiers | Qt::KeypadModifier);
    else
      Press(Qt::Key_Return, AModifiers);
  }
};

TEST_P(EnterWalkTest, EnterMovesOnWithoutCalculatingThenCalculatesOnTheButton) {
  // Any box in this test is closed with Escape and sets Seen, failing the last check.
  auto Unexpected = AnswerModal(Qt::Key_Escape);
  // Two fields are set directly; only the bank code is typed.
  Edits[1]->setText(QStringLiteral("11101"));
  Edits[2]->setText(QStringLiteral("123456"));
  QTest::keyClicks(Edits[0], QStringLiteral("05428"));

  Enter();
  EXPECT_EQ(QApplication::focusWidget(), Edits[1]);
  // Entering a field with Enter selects all its text, so typing replaces it.
  EXPECT_EQ(Edits[1]->selectedText(), QStringLiteral("11101")); // entered from the keyboard
  Enter();
  EXPECT_EQ(QApplication::focusWidget(), Edits[2]);
  EXPECT_EQ(Edits[2]->selectedText(), QStringLiteral("123456"));
  Enter();
  // The third Enter leaves the last field for the button instead of calculating.
  EXPECT_EQ(QApplication::focusWidget(), Calcola);
  EXPECT_TRUE(Edits[3]->text().isEmpty()); // moved on, did not calculate
  EXPECT_EQ(Edits[2]->text(), QStringLiteral("123456")); // no key typed into a field

  // Enter on the focused button calculates and leaves focus where it is.
  Enter();
  EXPECT_EQ(Edits[3]->text(), QStringLiteral("IT60X0542811101000000123456"));
  EXPECT_EQ(QApplication::focusWidget(), Calcola);
  EXPECT_FALSE(Unexpected->Seen);
}

TEST_P(EnterWalkTest, ShiftEnterOnTheButtonMovesOnToTheBankCodeWithoutCalculating) {
  auto Unexpected = AnswerModal(Qt::Key_Escape);
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  // Changing the account without recalculating means an unchanged result proves nothing was
  // calculated.
  Edits[2]->setText(QStringLiteral("999")); // a calculation now would change the result
  Calcola->setFocus();
  // Shift+Enter moves back from the button, wrapping round to the bank code.
  Enter(Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), Edits[0]);
  EXPECT_EQ(Edits[0]->selectedText(), QStringLiteral("05428"));
  EXPECT_EQ(Edits[3]->text(), QStringLiteral("IT60X0542811101000000123456"));
  EXPECT_FALSE(Unexpected->Seen);
}

TEST_P(EnterWalkTest, CtrlEnterDoesNothing) {
  auto Unexpected = AnswerModal(Qt::Key_Escape);
  Edits[0]->setText(QStringLiteral("05428"));
  Edits[1]->setText(QStringLiteral("11101"));
  Edits[2]->setText(QStringLiteral("123456"));
  Edits[0]->setFocus();
  // In a field, Ctrl+Enter neither moves focus nor changes the text.
  Enter(Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), Edits[0]);
  EXPECT_EQ(Edits[0]->text(), QStringLiteral("05428"));
  Calcola->setFocus();
  // On the button, Ctrl+Enter does not calculate.
  Enter(Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), Calcola);
  EXPECT_TRUE(Edits[3]->text().isEmpty());
  EXPECT_FALSE(Unexpected->Seen);
}

TEST_P(EnterWalkTest, EnterOnTheResultFieldGoesToTheNextTabStop) {
  // A click gives the read-only field focus even though Tab passes it by.
  QTest::mouseClick(Edits[3], Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), Edits[3]);
  Enter();
  // The next stop after the result field is CALCOLA IBAN, as the tab order test shows.
  EXPECT_EQ(QApplication::focusWidget(), Calcola);
}

// The bool parameter becomes the case name, so each test runs as .../Return and .../KeypadEnter.
INSTANTIATE_TEST_SUITE_P(ReturnAndKeypadEnter, EnterWalkTest, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "KeypadEnter" : "Return"; });

// ---- CALCOLA IBAN -----------------------------------------------------------

struct TCalcRow {
  const char* Name;
  const char* Bank;
  const char* Branch;
  const char* Account;
  // The exact text expected in the result field.
  const char* Iban;
  // The account as the component holds it, trimmed and left-padded with zeros to 12: " 123456 "
  // becomes 000000123456 and CC0012345X (10 characters) becomes 00CC0012345X.
  const char* StoredAccount;
};

void PrintTo(const TCalcRow& ARow, std::ostream* AOut) {
  *AOut << ARow.Name << ": \"" << ARow.Bank << "\", \"" << ARow.Branch << "\", \"" << ARow.Account << "\" -> "
        << ARow.Iban;
}

class CalculateTest : public MainWindowTest, public ::testing::WithParamInterface<TCalcRow> {};

TEST_P(CalculateTest, ShowsTheIbanOfTheCodesAsTyped) {
  const TCalcRow& Row = GetParam();
  // No box may appear for these valid inputs.
  auto Unexpected = AnswerModal(Qt::Key_Escape);
  Calculate(QString::fromLatin1(Row.Bank), QString::fromLatin1(Row.Branch),
            QString::fromLatin1(Row.Account));
  EXPECT_EQ(Edits[3]->text(), QString::fromLatin1(Row.Iban));
  // Read from the component rather than the screen, to see what the engine was given.
  EXPECT_EQ(Form->ItalianBBAN1->GetAccount(), Row.StoredAccount);
  EXPECT_FALSE(Unexpected->Seen);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, CalculateTest,
    ::testing::Values(
        TCalcRow{"Padded", "05428", "11101", "123456", "IT60X0542811101000000123456",
                 "000000123456"},
        TCalcRow{"BlanksAround", "05428", "11101", " 123456 ", "IT60X0542811101000000123456",
                 "000000123456"},
        TCalcRow{"TwelveCharacters", "05428", "11101", "123456789012",
                 "IT35Q0542811101123456789012", "123456789012"},
        TCalcRow{"UpperCaseLettersInTheAccount", "05428", "11101", "CC0012345X",
                 "IT06U054281110100CC0012345X", "00CC0012345X"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Messages paired with kinds of refusal in the rows below; Incomplete covers short, empty or blank
// codes.
const QString BankNotDigits = QStringLiteral("ATTENZIONE IL CODICE ABI DEVE ESSERE DI 5 CIFRE!");
const QString BranchNotDigits = QStringLiteral("ATTENZIONE IL CODICE CAB DEVE ESSERE DI 5 CIFRE!");
const QString AccountTooLong = QStringLiteral("ATTENZIONE IL CONTO CORRENTE NON PU\u00d2 SUPERARE 12 CARATTERI!");

struct TRefusedRow {
  const char* Name;
  QString Bank;
  QString Branch;
  QString Account;
  // The key that closes the box; rows alternate Return and Escape so both ways are exercised.
  Qt::Key Answer;
  QString Message;
};

// The account is cut to 30 characters plus "...", so the 100000-character row prints short.
void PrintTo(const TRefusedRow& ARow, std::ostream* AOut) {
  *AOut << ARow.Name << ": \"" << ARow.Bank.toStdString() << "\", \"" << ARow.Branch.toStdString() << "\", \""
        << ARow.Account.left(30).toStdString() << (ARow.Account.size() > 30 ? "..." : "") << "\" -> \""
        << ARow.Message.toStdString() << '"';
}

class RefusedInputTest : public MainWindowTest, public ::testing::WithParamInterface<TRefusedRow> {};

// The box, and nothing is handed to the engine. No result stays on screen:
// an earlier one belonged to other codes.
TEST_P(RefusedInputTest, ShowsItsMessageAndLeavesNoResult) {
  const TRefusedRow& Row = GetParam();
  // A valid calculation first, so there is an old result that the refusal must remove.
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  ASSERT_FALSE(Edits[3]->text().isEmpty());
  // A known value for the Copia check at the end.
  QApplication::clipboard()->setText(QStringLiteral("appunti di prova"));

  auto Box = AnswerModal(Row.Answer);
  // Set, not typed: the command itself must take the old result away.
  Edits[0]->setText(Row.Bank);
  Edits[1]->setText(Row.Branch);
  Edits[2]->setText(Row.Account);
  // setText has left the old result in place, so clearing it can only come from the command.
  ASSERT_FALSE(Edits[3]->text().isEmpty());
  QTest::mouseClick(Calcola, Qt::LeftButton);
  ASSERT_TRUE(Box->Seen);
  EXPECT_EQ(Box->ClassName, QStringLiteral("QMessageBox"));
  EXPECT_EQ(Box->Text, Row.Message);
  EXPECT_EQ(Box->Title, QStringLiteral("Norvalto"));
  // A plain box with no icon, a single button, and closed by the row's key.
  EXPECT_EQ(Box->Icon, QMessageBox::NoIcon);
  EXPECT_EQ(Box->Buttons, 1);
  EXPECT_TRUE(Box->ClosedByKey);
  // The box is centred on the screen rather than on the window; on failure its centre is printed.
  EXPECT_TRUE(CentredOnScreen(Box->Frame))
      << "frame centre " << Box->Frame.center().x() << ',' << Box->Frame.center().y();
  EXPECT_EQ(Edits[3]->text(), QString());
  // The component keeps the earlier valid codes, which shows nothing reached the engine.
  EXPECT_EQ(Form->ItalianBBAN1->GetBank(), "05428");
  EXPECT_EQ(Form->ItalianBBAN1->GetAccount(), "000000123456");

  Reactivate();
  // With no result on screen, Copia must leave the clipboard as it was.
  QTest::mouseClick(Copia, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("appunti di prova"));
}

// A trailing blank in the bank code counts as incomplete rather than as a non-digit, and an
// account of blanks counts as empty; "1110O" ends in the letter O, and 13 characters is one over
// the limit.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedInputTest,
    ::testing::Values(
        TRefusedRow{"ShortBank", "5428", "11101", "123456", Qt::Key_Return, Incomplete},
        TRefusedRow{"ShortBranch", "05428", "1110", "123456", Qt::Key_Escape, Incomplete},
        TRefusedRow{"BlanksInBank", "0542 ", "11101", "123456", Qt::Key_Return, Incomplete},
        TRefusedRow{"EmptyAccount", "05428", "11101", "", Qt::Key_Escape, Incomplete},
        TRefusedRow{"BlankAccount", "05428", "11101", "   ", Qt::Key_Return, Incomplete},
        TRefusedRow{"LettersInTheBank", "ABCDE", "11101", "123456", Qt::Key_Return, BankNotDigits},
        TRefusedRow{"LetterInTheBranch", "05428", "1110O", "123456", Qt::Key_Escape, BranchNotDigits},
        TRefusedRow{"ThirteenCharacterAccount", "05428", "11101", "0000000000000", Qt::Key_Return,
                    AccountTooLong},
        TRefusedRow{"TwentyFourDigitAccount", "05428", "11101", "962459571177774121547280", Qt::Key_Escape,
                    AccountTooLong},
        TRefusedRow{"PastedHundredThousandDigits", "05428", "11101", QString(100000, QLatin1Char('9')),
                    Qt::Key_Return, AccountTooLong}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TBadAccountRow {
  const char* Name;
  // An account that passes the refusal checks but fails in the conversion that follows.
  QString Account;
  QString Message;
};

void PrintTo(const TBadAccountRow& ARow, std::ostream* AOut) {
  *AOut << ARow.Name << ": \"" << ARow.Account.toStdString() << "\" -> " << ARow.Message.toStdString();
}

class ConversionErrorTest : public MainWindowTest, public ::testing::WithParamInterface<TBadAccountRow> {};

TEST_P(ConversionErrorTest, ShowsTheErrorBoxLeavesNoResultAndGoesOn) {
  const TBadAccountRow& Row = GetParam();
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  ASSERT_FALSE(Edits[3]->text().isEmpty());

  // Return closes the error box.
  auto Box = AnswerModal(Qt::Key_Return);
  Edits[2]->setText(Row.Account); // set, not typed: the command clears the result
  QTest::mouseClick(Calcola, Qt::LeftButton);
  ASSERT_TRUE(Box->Seen);
  EXPECT_EQ(Box->Text, Row.Message);
  EXPECT_EQ(Box->Format, Qt::PlainText) << "typed text must show as typed, not as markup";
  EXPECT_EQ(Box->Title, QStringLiteral("Norvalto"));
  // Errors carry the critical icon, unlike the refusal boxes.
  EXPECT_EQ(Box->Icon, QMessageBox::Critical);
  EXPECT_EQ(Box->Buttons, 1);
  EXPECT_TRUE(Box->ClosedByKey);
  EXPECT_EQ(Edits[3]->text(), QString());
  EXPECT_EQ(Form->ItalianBBAN1->GetAccount().size(), 12u); // written before the failure

  // The program goes on.
  Box.reset();
  // The box left no active window, so focus is restored before typing again.
  Reactivate();
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("12345"));
  // A normal calculation after the error shows the window still works; 12345 is stored padded to
  // 000000012345.
  EXPECT_EQ(Edits[3]->text(), QStringLiteral("IT09P0542811101000000012345"));
}

// The expected messages carry the typed characters unchanged, è and <b> included.
INSTANTIATE_TEST_SUITE_P(
    Accounts, ConversionErrorTest,
    ::testing::Values(
        TBadAccountRow{"LowerCaseLetter", QStringLiteral("12345a"),
                       QStringLiteral("'12a182900' is not a valid integer value.")},
        TBadAccountRow{"AccentedLetterAsTyped", QStringLiteral("12345\u00e8"),
                       QStringLiteral("'12\u00e8182900' is not a valid integer value.")},
        TBadAccountRow{"MarkupAsTyped", QStringLiteral("<b>12a"),
                       QStringLiteral("'6000<b>12' is not a valid integer value.")}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---- The result belongs to the codes on screen ------------------------------

struct TEditRow {
  const char* Name;
  int Field; // 0 ABI, 1 CAB, 2 account
  // One user action on the field, made with focus in it and the cursor at the end.
  std::function<void(QLineEdit*)> Edit;
};

void PrintTo(const TEditRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class EditingTest : public MainWindowTest, public ::testing::WithParamInterface<TEditRow> {};

TEST_P(EditingTest, AnyChangeToACodeTakesTheResultAway) {
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  ASSERT_EQ(Edits[3]->text(), QStringLiteral("IT60X0542811101000000123456"));
  // The row's Field index picks the bank, branch or account edit.
  QLineEdit* Field = Edits[GetParam().Field];
  Field->setFocus();
  // end(false) moves the cursor to the end without selecting, so Backspace removes one character
  // rather than a selection.
  Field->end(false);
  GetParam().Edit(Field);
  // Any single change empties the result.
  EXPECT_EQ(Edits[3]->text(), QString());
  QApplication::clipboard()->setText(QStringLiteral("appunti di prova"));
  // Copia then finds no result and leaves the clipboard alone.
  QTest::mouseClick(Copia, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("appunti di prova"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EditingTest,
    ::testing::Values(
        TEditRow{"TypeInTheAccount", 2, [](QLineEdit* E) { QTest::keyClick(E, Qt::Key_7); }},
        TEditRow{"BackspaceInTheBank", 0, [](QLineEdit* E) { QTest::keyClick(E, Qt::Key_Backspace); }},
        TEditRow{"DeleteAllOfTheBranch", 1,
                 [](QLineEdit* E) {
                   // Ctrl+A selects the whole field so Delete empties it.
                   QTest::keyClick(E, Qt::Key_A, Qt::ControlModifier);
                   QTest::keyClick(E, Qt::Key_Delete);
                 }},
        TEditRow{"PasteIntoTheAccount", 2,
                 [](QLineEdit* E) {
                   // Ctrl+V inserts this "9" at the cursor, which is at the end.
                   QApplication::clipboard()->setText(QStringLiteral("9"));
                   QTest::keyClick(E, Qt::Key_V, Qt::ControlModifier);
                 }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The result of the same codes comes back with the next calculation.
TEST_F(MainWindowTest, CalculatingAgainAfterAnEditShowsTheNewResult) {
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  // Typing a new account replaces the old one and clears the result.
  Type(Edits[2], QStringLiteral("12345"));
  EXPECT_EQ(Edits[3]->text(), QString());
  QTest::mouseClick(Calcola, Qt::LeftButton);
  // The next click calculates from the new codes, with 12345 padded to 000000012345.
  EXPECT_EQ(Edits[3]->text(), QStringLiteral("IT09P0542811101000000012345"));
}

// ---- The other buttons ------------------------------------------------------

TEST_F(MainWindowTest, CopiaWithoutAResultLeavesTheClipboardAlone) {
  QApplication::clipboard()->setText(QStringLiteral("appunti di prova"));
  // With nothing calculated there is nothing to copy.
  QTest::mouseClick(Copia, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("appunti di prova"));
}

TEST_F(MainWindowTest, CopiaPutsExactlyTheIbanOnTheClipboardAndSelectsIt) {
  QApplication::clipboard()->setText(QStringLiteral("appunti di prova"));
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  QTest::mouseClick(Copia, Qt::LeftButton);
  // Exactly the 27-character IBAN, with no blanks or line breaks.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("IT60X0542811101000000123456"));
  EXPECT_EQ(Edits[3]->selectedText(), QStringLiteral("IT60X0542811101000000123456"));

  // Selected but not shown while another control has the focus; shown once
  // the field has it.
  ASSERT_NE(QApplication::focusWidget(), Edits[3]);
  // While another control has focus, the Active highlight equals the base colour, so the selection
  // cannot be seen.
  const QPalette Hidden = Edits[3]->palette();
  EXPECT_EQ(Hidden.color(QPalette::Active, QPalette::Highlight),
            Hidden.color(QPalette::Active, QPalette::Base));
  // Focus keeps the selection and makes the highlight differ from the base colour again.
  Edits[3]->setFocus();
  EXPECT_EQ(Edits[3]->selectedText(), QStringLiteral("IT60X0542811101000000123456"));
  const QPalette Shown = Edits[3]->palette();
  EXPECT_NE(Shown.color(QPalette::Active, QPalette::Highlight),
            Shown.color(QPalette::Active, QPalette::Base));
}

TEST_F(MainWindowTest, NuovoClearsTheFourFieldsAndReturnsToTheBankCode) {
  Calculate(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("123456"));
  ASSERT_FALSE(Edits[3]->text().isEmpty());
  // NUOVO clears even the read-only result field.
  QTest::mouseClick(Nuovo, Qt::LeftButton);
  for (QLineEdit* Edit : Edits)
    EXPECT_TRUE(Edit->text().isEmpty()) << Edit->objectName().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), Edits[0]);
}

TEST_F(MainWindowTest, EsciClosesTheWindow) {
  // ESCI hides the window, while the form object stays alive for the check.
  QTest::mouseClick(Button("BitBtn3"), Qt::LeftButton);
  EXPECT_FALSE(Form->isVisible());
}

TEST_F(MainWindowTest, InfoShowsTheAboutWindowModally) {
  // The same about-window setup as in ShortcutsPressTheirButtons.
  Form->AboutDFM = new TAboutDFM(TMakerSettings{}, Form.get());
  auto Owner = std::make_shared<int>(0);
  bool Modal = false;
  QString Title;
  WhenModal(Owner, [&](QWidget* AModal) {
    // Recorded while the box is up: it must be the form's about window and modal.
    Modal = AModal == Form->AboutDFM && AModal->isModal();
    Title = AModal->windowTitle();
    QTest::mouseClick(AModal->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    CloseLater(AModal);
  });
  QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
  EXPECT_TRUE(Modal);
  EXPECT_EQ(Title, QStringLiteral("Informazioni su..."));
  // After the handler closed it, the about window is hidden and the main window is still shown.
  EXPECT_FALSE(Form->AboutDFM->isVisible());
  EXPECT_TRUE(Form->isVisible());
}

} // namespace
