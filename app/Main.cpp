#include "app/Main.h"
#include "ui_Main.h"

#include "app/About.h"
#include "app/IbanInput.h"
#include "app/ListWindow.h"
#include "qt/Application.h"
#include "qt/CppWebBrowser.h"
#include "qt/ExceptionGuard.h"
#include "qt/MessageBox.h"
#include "qt/TextCodec.h"
#include "qt/ThemeManager.h"

#include <norvalto/BankClass.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace norvalto::app {

using qt::FromAnsi;
using qt::Guarded;
using qt::ScaleFontsForDesign;
using qt::ShowMessageBox;
using qt::TApplication;
using qt::TCppWebBrowser;
using qt::ToAnsi;
using qt::TThemeManager;

TMainDFM::TMainDFM(const TMakerSettings& AMaker, QWidget* AParent)
    : qt::TForm(AParent), FUi(std::make_unique<Ui::TMainDFM>()), FMaker(AMaker) {
  FUi->setupUi(this);
  // uic drops the carriage returns of the definition's CR LF line breaks;
  // every break is made CR LF again, whether or not they were kept.
  FUi->Label4->setText(FUi->Label4->text()
                           .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                           .replace(QLatin1Char('\n'), QLatin1String("\r\n")));
  ScaleFontsForDesign(this);
  SetFixedSingleBorder(QSize(724, 465));
  FUi->StatusBar1->showMessage(QStringLiteral(" Sviluppato da Vesperon - ") + AMaker.WebAddress());
  FUi->StatusBar1->setAccessibleName(FUi->StatusBar1->currentMessage().trimmed());

  TComponent* Owner = GetComponentOwner();
  ItalianBBAN1 = new TItalianBBAN(Owner);
  ItalianBBAN1->SetName("ItalianBBAN1");
  ItalianBBAN1->SetNormalize(true);
  ItalianBBAN1->SetBank("05428");
  ItalianBBAN1->SetBranch("11101");
  ItalianBBAN1->SetAccount("000000012345");
  IBAN1 = new TIBAN(Owner);
  IBAN1->SetName("IBAN1");
  IBAN1->SetDomesticBBAN(ItalianBBAN1);
  ThemeManager1 = new TThemeManager(Owner);
  ThemeManager1->SetName("ThemeManager1");

  OnShow = [this](QObject* Sender) { FormShow(Sender); };
  OnKeyPress = [this](QObject* Sender, QChar& Key) { FormKeyPress(Sender, Key); };
  SetKeyPreview(true);
  connect(FUi->BitBtn1, &QPushButton::clicked, this, Guarded([this] { CalculateClick(FUi->BitBtn1); }));
  connect(FUi->BitBtn2, &QPushButton::clicked, this, Guarded([this] { InfoClick(FUi->BitBtn2); }));
  connect(FUi->BitBtn3, &QPushButton::clicked, this, Guarded([this] { ExitClick(FUi->BitBtn3); }));
  connect(FUi->BitBtn4, &QPushButton::clicked, this, Guarded([this] { CopyClick(FUi->BitBtn4); }));
  connect(FUi->BitBtn5, &QPushButton::clicked, this, Guarded([this] { NewClick(FUi->BitBtn5); }));
  // Standard keys for four buttons, on the whole window; no caption and no
  // tab stop changes for them.
  const std::pair<QKeySequence, QPushButton*> Keys[] = {
      {QKeySequence(Qt::Key_F1), FUi->BitBtn2},
      {QKeySequence(Qt::CTRL | Qt::Key_N), FUi->BitBtn5},
      {QKeySequence(Qt::CTRL | Qt::Key_Q), FUi->BitBtn3},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), FUi->BitBtn4},
  };
  for (const auto& [Key, Button] : Keys)
    connect(new QShortcut(Key, this), &QShortcut::activated, Button, &QAbstractButton::click);
  // Lists: Ctrl+O, the link in the left column, or a file dropped here.
  connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, Guarded([this] { OpenListWindow(); }));
  connect(FUi->ListLink, &QLabel::linkActivated, this, Guarded([this] { OpenListWindow(); }));
  setAcceptDrops(true);
  // A result next to codes it was not computed from could be copied and
  // used: editing any code takes it away.
  for (QLineEdit* Code : {FUi->Edit1, FUi->Edit2, FUi->Edit3})
    connect(Code, &QLineEdit::textEdited, FUi->Edit4, &QLineEdit::clear);

  // The panel's own page, for when the maker's pages are out of reach or
  // not wanted.
  FUi->CppWebBrowser1->SetFallbackPage(QUrl(QStringLiteral("qrc:/panel/pannello.html")));

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(10000);
  connect(Timer1, &QTimer::timeout, this, Guarded([this] { AdTimerTick(Timer1); }));
  Timer1->start();
}

TMainDFM::~TMainDFM() = default;

void TMainDFM::ClearFields() {
  FUi->Edit1->clear();
  FUi->Edit2->clear();
  FUi->Edit3->clear();
  FUi->Edit4->clear();
  FUi->Edit1->setFocus();
}

void TMainDFM::FormShow(QObject*) {
  ClearFields();
  FAdPage = 2;
  TCppWebBrowser* Browser = FUi->CppWebBrowser1;
  Browser->Navigate(FMaker.Ads ? AdPageAddress(1) : Browser->GetFallbackPage().toString());
}

// Built whole, however long the host: no address is cut short.
QString TMainDFM::AdPageAddress(int APage) const {
  return QStringLiteral("http://") + FMaker.WebHost + QStringLiteral("/pubblicita/Pagina") + QString::number(APage) +
         QStringLiteral(".html");
}

// Enter walks the fields like Tab does, wrapping from the last tab stop to
// the first. Ctrl+Enter (character 10) is left alone.
void TMainDFM::FormKeyPress(QObject*, QChar& Key) {
  if (Key == QChar(13)) {
    Key = QChar(0);
    focusNextChild();
  }
}

// The result shown always belongs to the codes on screen: it goes as soon as
// the command starts, and only a calculation that succeeds puts one back. Only
// an Italian IBAN is ever shown: the input rules (IbanInput.h) refuse codes
// that cannot make one before the engine is given anything.
void TMainDFM::CalculateClick(QObject*) {
  FUi->Edit4->clear();
  const TIbanInput Input{ToAnsi(FUi->Edit1->text()), ToAnsi(FUi->Edit2->text()), ToAnsi(FUi->Edit3->text())};
  if (const TIbanInputFault Fault = CheckIbanInput(Input); Fault != TIbanInputFault::None) {
    const TApplication* App = TApplication::Instance();
    ShowMessageBox(FromAnsi(IbanInputMessage(Fault)), App ? App->GetTitle() : QString(), QMessageBox::NoIcon);
    return;
  }
  const TItalianCodes Codes = ItalianCodes(Input);
  ItalianBBAN1->SetBank(Codes.Bank);
  ItalianBBAN1->SetBranch(Codes.Branch);
  ItalianBBAN1->SetAccount(Codes.Account);
  FUi->Edit4->setText(FromAnsi(IBAN1->GetIban()));
}

void TMainDFM::InfoClick(QObject*) {
  if (AboutDFM)
    AboutDFM->exec();
}

void TMainDFM::ExitClick(QObject*) { close(); }

void TMainDFM::OpenListWindow(const QString& APath) {
  if (!ListDFM) {
    ListDFM = new TListDFM(this);
    ListDFM->setObjectName(QStringLiteral("ListDFM"));
  }
  if (!APath.isEmpty())
    ListDFM->OpenFile(APath);
  ListDFM->show();
  ListDFM->raise();
  ListDFM->activateWindow();
}

void TMainDFM::dragEnterEvent(QDragEnterEvent* AEvent) {
  if (AEvent->mimeData()->hasUrls() && AEvent->mimeData()->urls().constFirst().isLocalFile())
    AEvent->acceptProposedAction();
}

void TMainDFM::dropEvent(QDropEvent* AEvent) {
  const QList<QUrl> Urls = AEvent->mimeData()->urls();
  if (Urls.isEmpty() || !Urls.constFirst().isLocalFile())
    return;
  AEvent->acceptProposedAction();
  Guarded([this, Path = Urls.constFirst().toLocalFile()] { OpenListWindow(Path); })();
}

// An empty field copies nothing: the clipboard keeps what it had.
void TMainDFM::CopyClick(QObject*) {
  FUi->Edit4->selectAll();
  FUi->Edit4->copy();
}

void TMainDFM::NewClick(QObject*) { ClearFields(); }

// Pages 1 to 4 in turn, one a tick; the outcome of a load is the browser's,
// which shows the panel's own page when one fails, so the next tick tries the
// network again. Without advertising the panel's page stays.
void TMainDFM::AdTimerTick(QObject*) {
  if (FAdPage == 5)
    FAdPage = 1;
  if (FMaker.Ads)
    FUi->CppWebBrowser1->Navigate(AdPageAddress(FAdPage));
  ++FAdPage;
}

} // namespace norvalto::app
