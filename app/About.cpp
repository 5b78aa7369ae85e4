#include "About.h"

#include "ui_About.h"

#include "Form.h"
#include "JpegImage.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QUrl>

TAboutDFM::TAboutDFM(const TMakerSettings& ASettings, QWidget* AParent)
    : QDialog(AParent), ui(std::make_unique<Ui::TAboutDFM>()), FSettings(ASettings) {
  ui->setupUi(this);
  ScaleFontsForDesign(this);
  // System menu and close box only: no minimise, no maximise, no help button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(522, 311);

  // The link labels size themselves to their text, as the address can be
  // longer than the space the window leaves for it by default.
  ui->Label6->setText(FSettings.WebAddress());
  ui->Label7->setText(FSettings.Email);
  for (QLabel* Link : {ui->Label6, ui->Label7}) {
    Link->resize(Link->sizeHint().width(), Link->height());
    Link->installEventFilter(this);
  }

  LoadPicture(ui->Image1, QStringLiteral(":/about/about-panel.jpg"));
  LoadPicture(ui->Image2, QStringLiteral(":/about/vesperon-logo.jpg"));

  // Enter presses the focused button only without Shift, Ctrl or Alt (see
  // keyPressEvent); a dialog's auto-default button would take them all.
  ui->BitBtn1->setAutoDefault(false);
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(ui->BitBtn1); });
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
void TAboutDFM::Label6Click(QObject*) {
  QDesktopServices::openUrl(QUrl::fromUserInput(FSettings.WebHost));
}

void TAboutDFM::Label7Click(QObject*) {
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + FSettings.Email));
}

void TAboutDFM::BitBtn1Click(QObject*) {
  reject();
}

// Labels have no click signal: a left-button release over the label is one.
bool TAboutDFM::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::MouseButtonRelease) {
    auto* Mouse = static_cast<QMouseEvent*>(AEvent);
    auto* Label = static_cast<QWidget*>(AWatched);
    if (Mouse->button() == Qt::LeftButton && Label->rect().contains(Mouse->position().toPoint())) {
      if (AWatched == ui->Label6)
        Label6Click(AWatched);
      else if (AWatched == ui->Label7)
        Label7Click(AWatched);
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
    const Qt::KeyboardModifiers Held = AEvent->modifiers() & ~Qt::KeypadModifier;
    if (Held == Qt::NoModifier)
      if (auto* Button = qobject_cast<QAbstractButton*>(focusWidget()))
        Button->click();
    AEvent->accept();
    return;
  }
  if (Key == Qt::Key_Escape) {
    AEvent->accept();
    return;
  }
  QDialog::keyPressEvent(AEvent);
}

// Centred on the screen, not on the owner; moving here also stops QDialog
// from placing it over its parent.
void TAboutDFM::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  if (QScreen* Screen = screen())
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(), Screen->availableGeometry())
             .topLeft());
}
