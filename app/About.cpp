#include "app/About.h"

#include "ui_About.h"

#include "qt/ExceptionGuard.h"
#include "qt/Form.h"
#include "qt/JpegImage.h"
#include "qt/Placement.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

namespace norvalto::app {

using qt::CentreOnScreen;
using qt::Guarded;
using qt::PressFocusedButton;
using qt::ScaleFontsForDesign;
using qt::SetFixedBorder;
using qt::TJPEGImage;

TAboutDFM::TAboutDFM(const TMakerSettings& ASettings, QWidget* AParent)
    : QDialog(AParent), FUi(std::make_unique<Ui::TAboutDFM>()), FSettings(ASettings) {
  FUi->setupUi(this);
  ScaleFontsForDesign(this);
  // System menu and close box only: no minimise, no maximise, no help button.
  SetFixedBorder(this, QSize(522, 311), false);

  // The link labels size themselves to their text, as the address can be
  // longer than the space the window leaves for it by default.
  FUi->Label6->setText(FSettings.WebAddress());
  FUi->Label7->setText(FSettings.Email);
  for (QLabel* Link : {FUi->Label6, FUi->Label7}) {
    Link->resize(Link->sizeHint().width(), Link->height());
    Link->installEventFilter(this);
  }

  LoadPicture(FUi->Image1, QStringLiteral(":/about/about-panel.jpg"));
  LoadPicture(FUi->Image2, QStringLiteral(":/about/vesperon-logo.jpg"));

  // Enter presses the focused button only without Shift, Ctrl or Alt (see
  // keyPressEvent); a dialog's auto-default button would take them all.
  FUi->BitBtn1->setAutoDefault(false);
  connect(FUi->BitBtn1, &QPushButton::clicked, this, Guarded([this] { ExitClick(FUi->BitBtn1); }));
}

TAboutDFM::~TAboutDFM() = default;

// A picture that cannot be decoded is left out; the window works without it.
void TAboutDFM::LoadPicture(QLabel* AImage, const QString& AResource) {
  TJPEGImage Picture;
  if (Picture.LoadFromFile(AResource))
    AImage->setPixmap(QPixmap::fromImage(Picture.GetImage()));
  else
    AImage->clear();
}

// The site is opened from its host name alone, which the desktop takes as
// an http address. What the desktop makes of it is not our concern.
void TAboutDFM::WebAddressClick(QObject*) {
  QDesktopServices::openUrl(QUrl::fromUserInput(FSettings.WebHost));
}

void TAboutDFM::EmailClick(QObject*) {
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + FSettings.Email));
}

void TAboutDFM::ExitClick(QObject*) {
  reject();
}

// Labels have no click signal: a left-button release over the label is one.
bool TAboutDFM::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::MouseButtonRelease) {
    auto* Mouse = static_cast<QMouseEvent*>(AEvent);
    auto* Label = static_cast<QWidget*>(AWatched);
    if (Mouse->button() == Qt::LeftButton && Label->rect().contains(Mouse->position().toPoint())) {
      if (AWatched == FUi->Label6)
        Guarded([this, AWatched] { WebAddressClick(AWatched); })();
      else if (AWatched == FUi->Label7)
        Guarded([this, AWatched] { EmailClick(AWatched); })();
    }
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

// QDialog closes on Escape; this window has no cancel button, so Escape
// does nothing here. Enter presses the focused button when no Shift, Ctrl or
// Alt is held, and does nothing otherwise. Every other key keeps the
// dialog's handling.
void TAboutDFM::keyPressEvent(QKeyEvent* AEvent) {
  const int Key = AEvent->key();
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    PressFocusedButton(focusWidget(), AEvent);
    AEvent->accept();
    return;
  }
  if (Key == Qt::Key_Escape) {
    AEvent->accept();
    return;
  }
  QDialog::keyPressEvent(AEvent);
}

// Centred on the screen, not on the owner.
void TAboutDFM::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  CentreOnScreen(this);
}

} // namespace norvalto::app
