// The About window: its definition (places, texts, fonts, link look,
// pictures), the two links as the desktop receives them, and how a modal
// display ends.
#include "app/About.h"

#include "ModalBox.h"
#include "QtPrinters.h"
#include "UrlSink.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace norvalto::app;

namespace {

const TMakerSettings Defaults{QStringLiteral("www.vesperon.example"), QStringLiteral("info@vesperon.example")};

// Searches all descendants by object name and returns nullptr when none matches. Callers that go
// on to dereference the result rely on the name being present.
template <class T>
T* Find(const QWidget& AWindow, const char* AName) {
  return AWindow.findChild<T*>(QLatin1String(AName));
}

class AboutTest : public testing::Test {
protected:
  // A new sink is built for each test. The tests read the addresses it has gathered from Urls and
  // expect it to be empty when no link was clicked.
  TUrlSink Sink{{"http", "https", "mailto", "file", ""}};
};

// --- The window definition ---------------------------------------------

struct TControl {
  const char* Name;
  // Compared with metaObject()->className(), so this must be the most-derived class and not a
  // base.
  const char* Kind; // class name
  // The objectName of the direct parent widget.
  const char* Parent;
  QRect Place;
  // An empty string still checks for an empty text, while nullptr skips the text check.
  const char* Text; // nullptr: the control has no text
};

// Lets gtest name a failing parameter by its control instead of dumping its bytes.
void PrintTo(const TControl& AControl, std::ostream* AOut) { *AOut << AControl.Name; }

class AboutControls : public testing::TestWithParam<TControl> {};

TEST_P(AboutControls, SitWhereTheWindowDefinitionPutsThem) {
  const TControl& C = GetParam();
  TAboutDFM About(Defaults);
  QWidget* W = Find<QWidget>(About, C.Name);
  ASSERT_NE(W, nullptr);
  EXPECT_STREQ(W->metaObject()->className(), C.Kind);
  ASSERT_NE(W->parentWidget(), nullptr);
  EXPECT_EQ(W->parentWidget()->objectName(), QLatin1String(C.Parent));
  EXPECT_TRUE(W->isVisibleTo(&About));
  EXPECT_TRUE(W->isEnabled());
  if (C.Text) {
    // Any control with text that is not a label is taken to be a push button. In the table, only
    // BitBtn1 is.
    QString Text = qobject_cast<QLabel*>(W) ? static_cast<QLabel*>(W)->text() : static_cast<QPushButton*>(W)->text();
    // Table texts are written in UTF-8.
    EXPECT_EQ(Text, QString::fromUtf8(C.Text));
  }
  // The links are checked for position and height only, because their width follows the font.
  // Their width must still cover their size hint.
  if (QLatin1String(C.Name) == QLatin1String("Label6") || QLatin1String(C.Name) == QLatin1String("Label7")) {
    // The links size themselves to their address, whatever the font.
    EXPECT_EQ(W->pos(), C.Place.topLeft());
    EXPECT_EQ(W->height(), C.Place.height());
    EXPECT_GE(W->width(), W->sizeHint().width());
  } else {
    // Every other control must have exactly the geometry in the table, relative to its parent.
    EXPECT_EQ(W->geometry(), C.Place);
  }
  // Only the button takes the focus.
  EXPECT_EQ(W->focusPolicy() == Qt::NoFocus, QLatin1String(C.Kind) != QLatin1String("QPushButton"));
}

// Each case is named after its control, for example
// Definition/AboutControls.SitWhereTheWindowDefinitionPutsThem/Label6.
INSTANTIATE_TEST_SUITE_P(
    Definition, AboutControls,
    testing::Values(TControl{"Image1", "QLabel", "AboutDFM", {8, 9, 133, 291}, ""},
                    TControl{"TabControl1", "QFrame", "AboutDFM", {152, 9, 361, 291}, nullptr},
                    TControl{"Label1", "QLabel", "TabControl1", {16, 5, 166, 32}, "Norvalto"},
                    TControl{"Label2", "QLabel", "TabControl1", {210, 20, 134, 13}, "Versione Free"},
                    TControl{"Bevel1", "QFrame", "TabControl1", {16, 40, 329, 79}, nullptr},
                    TControl{"Label3", "QLabel", "TabControl1", {23, 42, 316, 67}, ""},
                    TControl{"Bevel2", "QFrame", "TabControl1", {16, 120, 329, 131}, nullptr},
                    TControl{"Image2", "QLabel", "TabControl1", {22, 122, 318, 126}, ""},
                    TControl{"Label8", "QLabel", "TabControl1", {16, 255, 54, 13}, "Sito web:"},
                    TControl{"Label6", "QLabel", "TabControl1", {72, 255, 124, 13}, "http://www.vesperon.example"},
                    TControl{"Label9", "QLabel", "TabControl1", {16, 271, 41, 13}, "E-mail:"},
                    TControl{"Label7", "QLabel", "TabControl1", {60, 271, 87, 13}, "info@vesperon.example"},
                    TControl{"BitBtn1", "QPushButton", "TabControl1", {238, 256, 115, 25}, "ESCI"}),
    [](const testing::TestParamInfo<TControl>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(AboutTest, IsAFixedCentredDialogInVerdana) {
  TAboutDFM About(Defaults);
  EXPECT_EQ(About.objectName(), QStringLiteral("AboutDFM"));
  EXPECT_EQ(About.windowTitle(), QStringLiteral("Informazioni su..."));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(About.minimumSize(), QSize(522, 311));
  EXPECT_EQ(About.maximumSize(), QSize(522, 311));
  const Qt::WindowFlags Flags = About.windowFlags();
  EXPECT_TRUE(Flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(Flags & Qt::WindowCloseButtonHint);
  // No minimise, maximise or help box.
  EXPECT_FALSE(Flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(Flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(Flags & Qt::WindowContextHelpButtonHint);
  // Construction alone must not show the window.
  EXPECT_FALSE(About.isVisible()) << "created hidden";

  EXPECT_EQ(About.font().family(), QStringLiteral("Verdana"));
  // 8 points × 96 / 72 is about 10.67, which rounds to 11 pixels.
  EXPECT_EQ(About.font().pixelSize(), 11); // 8 points at 96 pixels per inch
  const QFont Title = Find<QLabel>(About, "Label1")->font();
  EXPECT_EQ(Title.family(), QStringLiteral("Verdana"));
  // 20 × 96 / 72 is about 26.67, which rounds to 27.
  EXPECT_EQ(Title.pixelSize(), 27); // 20 points
  EXPECT_TRUE(Title.italic());
  for (const char* Name : {"Label2", "Label3", "Label8", "Label9", "BitBtn1"}) {
    // Each of these controls must use the window's font exactly, with no size or style of its own.
    EXPECT_EQ(Find<QWidget>(About, Name)->font(), About.font()) << Name;
  }

  // Label3 wraps its (empty) text; a bevel lies beneath what it frames.
  EXPECT_TRUE(Find<QLabel>(About, "Label3")->wordWrap());
  // A parent's children list is in stacking order, earliest at the bottom, so a lower index means
  // drawn underneath.
  const QObjectList Stack = Find<QFrame>(About, "TabControl1")->children();
  EXPECT_LT(Stack.indexOf(Find<QFrame>(About, "Bevel1")), Stack.indexOf(Find<QLabel>(About, "Label3")));
  EXPECT_LT(Stack.indexOf(Find<QFrame>(About, "Bevel2")), Stack.indexOf(Find<QLabel>(About, "Image2")));

  const QPushButton* Esci = Find<QPushButton>(About, "BitBtn1");
  EXPECT_FALSE(Esci->icon().isNull());
  EXPECT_EQ(Esci->iconSize(), QSize(16, 16));
  // The button is checked before any display, so only its initial default state is known here.
  EXPECT_FALSE(Esci->isDefault());
}

// Centred on the screen, also when its owner sits in a corner, and again at
// the next display after it was moved.
TEST_F(AboutTest, ShowsCentredOnTheScreen) {
  QWidget Owner;
  // The owner sits near the screen's top-left corner, so centring on the owner would land far from
  // the screen's centre and fail.
  Owner.setGeometry(10, 40, 300, 200);
  Owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Owner));
  TAboutDFM About(Defaults, &Owner);
  // The centre is taken from About's own screen, the same one CentreOnScreen uses.
  const QPoint Centre = About.screen()->availableGeometry().center();
  for (int Display = 1; Display <= 2; ++Display) {
    About.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&About));
    // The frame's centre is used, so the title bar and border count toward the placement.
    const QPoint Delta = About.frameGeometry().center() - Centre;
    // A tolerance of 2 pixels covers rounding when an odd size is halved in either direction.
    EXPECT_LE(Delta.manhattanLength(), 2) << "display " << Display << ": off by " << Delta.x() << ", " << Delta.y();
    EXPECT_EQ(About.size(), QSize(522, 311));
    About.hide();
    // A stale position left after being hidden and moved would put the second display off centre.
    About.move(0, 0);
  }
}

TEST_F(AboutTest, LinksLookLikeLinks) {
  TAboutDFM About(Defaults);
  for (const char* Name : {"Label6", "Label7"}) {
    const QLabel* Link = Find<QLabel>(About, Name);
    // Blue in both the active and inactive groups, so the links look the same when the window is
    // not focused.
    EXPECT_EQ(Link->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 255)) << Name;
    EXPECT_EQ(Link->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0, 0, 255)) << Name;
    EXPECT_TRUE(Link->font().underline()) << Name;
    EXPECT_EQ(Link->font().family(), QStringLiteral("Verdana")) << Name;
    EXPECT_EQ(Link->cursor().shape(), Qt::PointingHandCursor) << Name;
  }
}

// The pictures come from the program's resources (linked in without any
// Q_INIT_RESOURCE) and are decoded by TJPEGImage.
TEST_F(AboutTest, ShowsThePanelStretchedAndTheLogoCentred) {
  TAboutDFM About(Defaults);
  const QLabel* Panel = Find<QLabel>(About, "Image1");
  ASSERT_FALSE(Panel->pixmap().isNull());
  // This is the same size as the label's box in the definition table. The picture fills the box
  // through scaled contents.
  EXPECT_EQ(Panel->pixmap().size(), QSize(133, 291));
  EXPECT_TRUE(Panel->hasScaledContents());

  const QLabel* Logo = Find<QLabel>(About, "Image2");
  ASSERT_FALSE(Logo->pixmap().isNull());
  const QSize LogoSize = Logo->pixmap().size();
  // A 300×110 logo in the 318×126 box leaves an origin of ((318-300)/2, (126-110)/2), which is (9,
  // 8).
  EXPECT_EQ(LogoSize, QSize(300, 110));
  EXPECT_FALSE(Logo->hasScaledContents());
  EXPECT_EQ(Logo->alignment(), Qt::AlignCenter);

  // Drawn at its own size in the middle of its box.
  About.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&About));
  // Both images are converted to RGB32, so differences in format or alpha cannot make equal pixels
  // compare unequal.
  const QImage Shown = const_cast<QLabel*>(Logo)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint Origin((Logo->width() - LogoSize.width()) / 2, (Logo->height() - LogoSize.height()) / 2);
  const QImage Expected = Logo->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  if (Shown.devicePixelRatio() == 1.0) {
    // At ratio 1, the part of the grab under the logo must equal the pixmap pixel for pixel.
    EXPECT_EQ(Shown.copy(QRect(Origin, LogoSize)), Expected);
  } else {
    // A denser screen draws it scaled up: brought back to its own size it
    // is the same picture, but for the smoothing.
    const QImage Back = Shown.scaled(Logo->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .copy(QRect(Origin, LogoSize));
    // Sum of absolute grey differences over the logo's pixels.
    qint64 Difference = 0;
    for (int Y = 0; Y < LogoSize.height(); ++Y)
      for (int X = 0; X < LogoSize.width(); ++X)
        Difference += std::abs(qGray(Back.pixel(X, Y)) - qGray(Expected.pixel(X, Y)));
    // The mean difference per pixel must stay below 12 on a scale of 0..255.
    EXPECT_LT(Difference / (LogoSize.width() * LogoSize.height()), 12) << "at ratio " << Shown.devicePixelRatio();
  }
  About.hide();
}

// --- Without sight -----------------------------------------------------

// A screen reader says what a person sees: the caption, the texts, the
// button's caption and the logo; never a designer's name.
TEST_F(AboutTest, AccessibleNamesAreWhatAPersonSees) {
  TAboutDFM About(Defaults);
  // Assumes every widget here has an accessibility interface and dereferences it unchecked.
  auto Name = [](QWidget* AWidget) { return QAccessible::queryAccessibleInterface(AWidget)->text(QAccessible::Name); };
  EXPECT_EQ(Name(&About), QStringLiteral("Informazioni su..."));
  EXPECT_EQ(Name(Find<QWidget>(About, "BitBtn1")), QStringLiteral("ESCI"));
  EXPECT_EQ(Name(Find<QWidget>(About, "Label1")), QStringLiteral("Norvalto"));
  EXPECT_EQ(Name(Find<QWidget>(About, "Label6")), QStringLiteral("http://www.vesperon.example"));
  EXPECT_EQ(Name(Find<QWidget>(About, "Label7")), QStringLiteral("info@vesperon.example"));
  EXPECT_EQ(Name(Find<QWidget>(About, "Image2")), QStringLiteral("Logo di Vesperon"));
  // Unnamed widgets are skipped. A widget with an empty accessible name still passes, since empty
  // differs from its name.
  for (QWidget* W : About.findChildren<QWidget*>()) {
    if (W->objectName().isEmpty())
      continue;
    EXPECT_NE(Name(W), W->objectName()) << W->objectName().toStdString();
  }
}

// --- The links ---------------------------------------------------------

struct TLinkCase {
  const char* Name;
  TMakerSettings Settings;
  QUrl Site;
  // The address the desktop must receive from a click on the e-mail label.
  QUrl Mail;
};

void PrintTo(const TLinkCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name << ": " << ACase.Settings.WebHost.toStdString() << ", " << ACase.Settings.Email.toStdString();
}

// Parameterised, while still inheriting AboutTest's sink.
class AboutLinks : public AboutTest, public testing::WithParamInterface<TLinkCase> {};

TEST_P(AboutLinks, OpenTheSiteFromItsHostAndMailtoTheAddress) {
  const TLinkCase& Case = GetParam();
  TAboutDFM About(Case.Settings);
  QLabel* Label6 = Find<QLabel>(About, "Label6");
  QLabel* Label7 = Find<QLabel>(About, "Label7");
  EXPECT_EQ(Label6->text(), QStringLiteral("http://") + Case.Settings.WebHost);
  EXPECT_EQ(Label7->text(), Case.Settings.Email);
  About.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&About));

  // A right click must deliver no address.
  QTest::mouseClick(Label6, Qt::RightButton);
  EXPECT_TRUE(Sink.Urls.isEmpty()) << "only the left button clicks";

  QTest::mouseClick(Label6, Qt::LeftButton);
  ASSERT_EQ(Sink.Urls.size(), 1);
  EXPECT_EQ(Sink.Urls.at(0), Case.Site);
  // The text form is compared too, so the address must also be spelled out exactly as expected.
  EXPECT_EQ(Sink.Urls.at(0).toString(), Case.Site.toString());

  QTest::mouseClick(Label7, Qt::LeftButton);
  ASSERT_EQ(Sink.Urls.size(), 2);
  EXPECT_EQ(Sink.Urls.at(1), Case.Mail);
  EXPECT_EQ(Sink.Urls.at(1).scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(Sink.Urls.at(1).path(), Case.Settings.Email);

  // The whole address is visible.
  for (QLabel* Link : {Label6, Label7})
    EXPECT_GE(Link->width(), Link->fontMetrics().horizontalAdvance(Link->text()));
  // Hidden before the next case builds its own window.
  About.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AboutLinks,
    testing::Values(TLinkCase{"BuildDefaults", Defaults, QUrl(QStringLiteral("http://www.vesperon.example")),
                              QUrl(QStringLiteral("mailto:info@vesperon.example"))},
                    TLinkCase{"BareDomain",
                              {QStringLiteral("esempio.it"), QStringLiteral("a.b@esempio.it")},
                              QUrl(QStringLiteral("http://esempio.it")), QUrl(QStringLiteral("mailto:a.b@esempio.it"))}),
    [](const testing::TestParamInfo<TLinkCase>& AInfo) { return std::string(AInfo.param.Name); });

// --- Modal display -------------------------------------------------------

struct TCloseCase {
  const char* Name;
  // Runs on the dialog while it is shown modally.
  std::function<void(TAboutDFM&)> Close;
};

void PrintTo(const TCloseCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class AboutClose : public AboutTest, public testing::WithParamInterface<TCloseCase> {};

// Shown twice, closed the same way each time, with Cancel as the result.
TEST_P(AboutClose, EndsTheModalDisplayWithCancel) {
  TAboutDFM About(Defaults);
  for (int Display = 1; Display <= 2; ++Display) {
    // Closed and Watch are fresh on each display, so the second display cannot pass on the first
    // one's result.
    bool Closed = false;
    auto Watch = std::make_shared<int>(0);
    WhenModal(Watch, [&](QWidget*) {
      EXPECT_TRUE(About.isModal());
      // The button must hold the focus, as the window's only focusable widget.
      EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(About, "BitBtn1")) << "the one tab stop";
      // Closes the dialog the way this case names, from inside the modal display.
      GetParam().Close(About);
      Closed = true;
    });
    // Every way of closing, the button click included, must end exec() with Rejected.
    EXPECT_EQ(About.exec(), QDialog::Rejected) << "display " << Display;
    // Shows that the callback ran before exec() returned.
    EXPECT_TRUE(Closed);
    // The window must be hidden once exec() has returned.
    EXPECT_FALSE(About.isVisible());
  }
  // No way of closing may open a link.
  EXPECT_TRUE(Sink.Urls.isEmpty());
}

// Button click, Return, keypad Enter (which needs KeypadModifier), Space on the button, and
// close() as the close box does.
INSTANTIATE_TEST_SUITE_P(
    Ways, AboutClose,
    testing::Values(
        TCloseCase{"ESCI_clicked",
                   [](TAboutDFM& A) { QTest::mouseClick(Find<QPushButton>(A, "BitBtn1"), Qt::LeftButton); }},
        TCloseCase{"ESCI_by_Enter", [](TAboutDFM&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        TCloseCase{"ESCI_by_keypad_Enter",
                   [](TAboutDFM&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier); }},
        TCloseCase{"ESCI_by_Space", [](TAboutDFM& A) { QTest::keyClick(Find<QPushButton>(A, "BitBtn1"), Qt::Key_Space); }},
        TCloseCase{"close_box", [](TAboutDFM& A) { A.close(); }}),
    [](const testing::TestParamInfo<TCloseCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(AboutTest, EscapeAndEnterWithShiftCtrlOrAltDoNothing) {
  TAboutDFM About(Defaults);
  bool StillOpen = false;
  auto Watch = std::make_shared<int>(0);
  WhenModal(Watch, [&](QWidget*) {
    // Escape is sent both to the focused button and to the dialog itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(&About, Qt::Key_Escape);
    // Return with Shift, Ctrl or Alt held, one modifier at a time.
    for (Qt::KeyboardModifier Held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Held);
    // After 100 ms the test records whether the window is still shown, then clicks ESCI so that
    // exec() returns.
    QTimer::singleShot(100, &About, [&] {
      StillOpen = About.isVisible();
      QTest::mouseClick(Find<QPushButton>(About, "BitBtn1"), Qt::LeftButton);
    });
  });
  // The final ESCI click is what ends the display, so the result must be Rejected.
  EXPECT_EQ(About.exec(), QDialog::Rejected);
  // True only if none of the earlier keys closed the window.
  EXPECT_TRUE(StillOpen);
}

} // namespace
