#include "app/ListWindow.h"
#include "ui_ListWindow.h"

#include "app/ListResultModel.h"
#include "qt/Application.h"
#include "qt/ExceptionGuard.h"
#include "qt/Form.h"
#include "qt/MessageBox.h"

#include "lists/ListFile.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <clocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <stdexcept>

namespace norvalto::app {

using lists::NoColumn;
using lists::TConvertOptions;
using lists::TListFormat;
using lists::TPreviewRefusal;
using qt::Guarded;

// What a run leaves for the window.
struct TRunOutcome {
  bool Done = false;
  bool Cancelled = false;
  std::string Error;
  lists::TConvertSummary Summary;
  TResultIndex Index;
};

namespace {

// The library's messages and column names in Italian on the calling thread,
// whatever the desktop's language, while this lives; numbers stay in the C
// locale, as norvalto-cli keeps them.
class TItalianThread {
public:
  TItalianThread() {
    if (locale_t Italian = newlocale(LC_ALL_MASK, "it_IT.UTF-8", locale_t{})) {
      FLocale = newlocale(LC_NUMERIC_MASK, "C", Italian);
      if (!FLocale)
        freelocale(Italian);
    }
    if (FLocale)
      FPrevious = uselocale(FLocale);
  }
  ~TItalianThread() {
    if (FLocale) {
      uselocale(FPrevious);
      freelocale(FLocale);
    }
  }
  TItalianThread(const TItalianThread&) = delete;
  TItalianThread& operator=(const TItalianThread&) = delete;

private:
  locale_t FLocale{};
  locale_t FPrevious{};
};

// A library's message as the end of a sentence: its own full stop, or one.
QString Sentence(const QString& AText) { return AText.endsWith(u'.') ? AText : AText + u'.'; }

// The C library's text for AErrno in Italian.
QString SystemError(int AErrno) {
  TItalianThread Italian;
  return QString::fromUtf8(std::strerror(AErrno));
}

std::string LocalPath(const QString& APath) { return QFile::encodeName(APath).toStdString(); }

QString ItalianNumber(std::uint64_t ANumber) { return QLocale(QLocale::Italian, QLocale::Italy).toString(qulonglong{ANumber}); }

QString ExtensionOf(TListFormat AFormat, const QString& AInput) {
  const QString Suffix = QFileInfo(AInput).suffix().toLower();
  if (AFormat == TListFormat::Xlsx)
    return QStringLiteral("xlsx");
  return Suffix == QLatin1String("txt") ? Suffix : QStringLiteral("csv");
}

// Told by the converter every few thousand rows; passes it on to the window
// at most ten times a second.
class TWindowProgress : public lists::TConvertProgress {
public:
  explicit TWindowProgress(TListDFM* AWindow, std::function<void(std::uint64_t, std::uint64_t, std::uint64_t)> AShow)
      : FWindow(AWindow), FShow(std::move(AShow)) {}
  void SetTotal(std::uint64_t ATotal) override { FTotal = ATotal; }
  void Update(std::uint64_t ABytes, std::uint64_t ARows) override {
    const auto Now = std::chrono::steady_clock::now();
    if (Now - FLast < std::chrono::milliseconds(100))
      return;
    FLast = Now;
    QMetaObject::invokeMethod(
        FWindow, [Show = FShow, ABytes, Total = FTotal, ARows] { Show(ABytes, Total, ARows); }, Qt::QueuedConnection);
  }

private:
  TListDFM* FWindow;
  std::function<void(std::uint64_t, std::uint64_t, std::uint64_t)> FShow;
  std::uint64_t FTotal = 0;
  std::chrono::steady_clock::time_point FLast{};
};

// A UTF-16 text made UTF-8, for the table to read.
void Utf16ToUtf8(const std::string& AFrom, const std::string& ATo) {
  QFile In(QFile::decodeName(AFrom.c_str()));
  QFile Out(QFile::decodeName(ATo.c_str()));
  if (!In.open(QIODevice::ReadOnly) || !Out.open(QIODevice::WriteOnly))
    throw std::runtime_error("cannot make the copy to show");
  QStringDecoder Decoder(QStringConverter::Utf16);
  while (!In.atEnd()) {
    const QString Text = Decoder(In.read(1 << 20));
    if (Out.write(Text.toUtf8()) < 0)
      throw std::runtime_error(Out.errorString().toStdString());
  }
}

struct TRunRequest {
  std::string Input, Output, Display;
  TListFormat Format = TListFormat::Csv;
  char Delimiter = ';';
  TConvertOptions Options;
  int HeaderRow = -1, IbanColumn = -1, ErrorColumn = -1, NoteColumn = -1;
};

// The worker's whole job: the conversion, then a CSV copy to show where the
// output is no plain CSV, then its index.
std::shared_ptr<TRunOutcome> Run(const TRunRequest& ARequest, lists::TConvertProgress& AProgress,
                                 const std::atomic<bool>& ACancel) {
  TItalianThread Italian;
  auto Outcome = std::make_shared<TRunOutcome>();
  try {
    Outcome->Summary = lists::ConvertFile(ARequest.Input, ARequest.Output, ARequest.Options, &AProgress, &ACancel);
    char Delimiter = ARequest.Delimiter;
    std::string Shown = ARequest.Output;
    if (ARequest.Format == TListFormat::Utf16Csv) {
      Shown = ARequest.Display;
      Utf16ToUtf8(ARequest.Output, Shown);
    } else if (ARequest.Format == TListFormat::Xlsx) {
      // A workbook is shown through the library's CSV of the same list.
      Shown = ARequest.Display;
      Delimiter = ';';
      lists::ConvertFile(ARequest.Input, Shown, ARequest.Options, nullptr, &ACancel);
    }
    Outcome->Index = IndexResult(Shown, Delimiter, ARequest.HeaderRow, ARequest.IbanColumn, ARequest.ErrorColumn,
                                 ARequest.NoteColumn, &ACancel);
    if (ACancel.load())
      throw lists::EConvertCancelled();
    Outcome->Done = true;
  } catch (const lists::EConvertCancelled&) {
    Outcome->Cancelled = true;
    std::remove(ARequest.Output.c_str());
    std::remove(ARequest.Display.c_str());
  } catch (const std::exception& E) {
    Outcome->Error = E.what();
    std::remove(ARequest.Output.c_str());
    std::remove(ARequest.Display.c_str());
  }
  return Outcome;
}

} // namespace

TListDFM::TListDFM(QWidget* AParent) : QWidget(AParent), FUi(std::make_unique<Ui::TListDFM>()) {
  FUi->setupUi(this);
  setWindowFlag(Qt::Window);
  qt::ScaleFontsForDesign(this);
  FModel = new TListResultModel(this);
  FUi->ResultTable->setModel(FModel);
  FUi->ProgressBar->hide();
  FUi->CancelButton->hide();
  FUi->MessageLabel->hide();
  FUi->PreviewTable->setMaximumHeight(180);

  connect(FUi->ChooseButton, &QPushButton::clicked, this, Guarded([this] { ChooseFileClick(FUi->ChooseButton); }));
  connect(FUi->ConvertButton, &QPushButton::clicked, this, Guarded([this] { ConvertClick(FUi->ConvertButton); }));
  connect(FUi->CancelButton, &QPushButton::clicked, this, Guarded([this] { CancelClick(FUi->CancelButton); }));
  connect(FUi->SaveButton, &QPushButton::clicked, this, Guarded([this] { SaveClick(FUi->SaveButton); }));
  connect(FUi->CopyButton, &QPushButton::clicked, this, Guarded([this] { CopyIbanClick(FUi->CopyButton); }));
  connect(FUi->CloseButton, &QPushButton::clicked, this, Guarded([this] { CloseClick(FUi->CloseButton); }));
  connect(FUi->ErrorsOnlyCheck, &QCheckBox::toggled, this,
          Guarded([this] { ErrorsOnlyClick(FUi->ErrorsOnlyCheck); }));
  for (QComboBox* Combo : {FUi->BankCombo, FUi->BranchCombo, FUi->AccountCombo, FUi->CountryCombo})
    connect(Combo, &QComboBox::currentIndexChanged, this, Guarded([this] {
              if (!FFilling)
                ForgetResult();
            }));
  ForgetResult();
  FUi->ConvertButton->setEnabled(false);
}

TListDFM::~TListDFM() { StopWorker(); }

void TListDFM::ShowMessage(const QString& AText) {
  FUi->MessageLabel->setText(AText);
  FUi->MessageLabel->setAccessibleDescription(AText);
  FUi->MessageLabel->setVisible(!AText.isEmpty());
}

// On an X server without a window manager a window that closes hands the
// keyboard to no one: after a dialog or a message box the window asks for it
// back, as a window manager would give it.
// A message box in the window's name; the keyboard back afterwards.
void TListDFM::ShowBox(const QString& AText, QMessageBox::Icon AIcon) {
  qt::ShowMessageBox(AText, windowTitle(), AIcon);
  TakeKeyboardBack();
}

void TListDFM::TakeKeyboardBack() {
  if (isVisible() && !isActiveWindow())
    activateWindow();
}

void TListDFM::OpenFile(const QString& APath) {
  if (Running())
    return;
  FInput = APath;
  FUi->FileLabel->setText(QDir::toNativeSeparators(APath));
  {
    TItalianThread Italian;
    FPreview = lists::PreviewList(LocalPath(APath), TConvertOptions{});
  }
  ShowPreview();
}

// The library's findings, in the window's words with its message.
void TListDFM::ShowPreview() {
  ForgetResult();
  const lists::TListPreview& P = FPreview;
  auto* Table = FUi->PreviewTable;
  Table->clear();
  Table->setRowCount(static_cast<int>(P.Rows.size()));
  Table->setColumnCount(static_cast<int>(P.Width));
  for (int R = 0; R < Table->rowCount(); ++R) {
    const auto& Cells = P.Rows[static_cast<std::size_t>(R)];
    for (int C = 0; C < static_cast<int>(Cells.size()); ++C) {
      auto* Item = new QTableWidgetItem(ListText(Cells[static_cast<std::size_t>(C)]));
      if (static_cast<std::size_t>(R) == P.HeaderRow) {
        QFont Bold = Item->font();
        Bold.setBold(true);
        // MS Sans Serif's bitmap has no bold: the outline face has, as the
        // main window's IBAN field uses it.
        Bold.setStyleStrategy(QFont::ForceOutline);
        Item->setFont(Bold);
      }
      Table->setItem(R, C, Item);
    }
    Table->setVerticalHeaderItem(R, new QTableWidgetItem(QString::number(P.RowNumbers[static_cast<std::size_t>(R)])));
  }
  FillColumnChoices();
  switch (P.Refusal) {
  case TPreviewRefusal::None:
    ShowMessage(QString());
    break;
  case TPreviewRefusal::NotAList:
    ShowMessage(QStringLiteral("Questo file non è un elenco: ") + ListText(P.Message) + QLatin1Char('.'));
    break;
  case TPreviewRefusal::Unreadable:
    ShowMessage(QStringLiteral("Il file non si può leggere: ") + ListText(P.Message) + QLatin1Char('.'));
    break;
  case TPreviewRefusal::NoHeader:
    ShowMessage(QStringLiteral("Nelle prime righe non c'è un'intestazione con ") + ListText(P.Missing) +
                QStringLiteral(". Scegli le colonne qui sotto: ogni riga sarà convertita come un conto."));
    break;
  }
  const bool Convertible = P.Refusal == TPreviewRefusal::None || P.Refusal == TPreviewRefusal::NoHeader;
  FUi->ConvertButton->setEnabled(Convertible);
  for (QComboBox* Combo : {FUi->BankCombo, FUi->BranchCombo, FUi->AccountCombo, FUi->CountryCombo})
    Combo->setEnabled(Convertible);
}

// Every column of the preview, "A — Cod. ABI", the converter's choice
// selected; without a header, the first three, as norvalto-cli --no-header.
void TListDFM::FillColumnChoices() {
  FFilling = true;
  const lists::TListPreview& P = FPreview;
  const bool HasHeader = P.HeaderRow != NoColumn;
  QComboBox* Combos[] = {FUi->BankCombo, FUi->BranchCombo, FUi->AccountCombo, FUi->CountryCombo};
  for (std::size_t Slot = 0; Slot < 4; ++Slot) {
    QComboBox* Combo = Combos[Slot];
    Combo->clear();
    if (Slot == lists::CountrySlot)
      Combo->addItem(QStringLiteral("nessuna (Italia)"), -1);
    for (std::size_t Column = 0; Column < P.Width; ++Column) {
      const QString Letter = FModel->headerData(static_cast<int>(Column), Qt::Horizontal).toString();
      QString Name = HasHeader && Column < P.Rows[P.HeaderRow].size() ? ListText(P.Rows[P.HeaderRow][Column]) : QString();
      Combo->addItem(Name.isEmpty() ? Letter : Letter + QStringLiteral(" — ") + Name, static_cast<int>(Column));
    }
    const std::size_t Picked = HasHeader ? P.Columns.Parts[Slot] : (Slot < 3 && Slot < P.Width ? Slot : NoColumn);
    Combo->setCurrentIndex(Picked == NoColumn ? (Slot == lists::CountrySlot ? 0 : -1)
                                              : Combo->findData(static_cast<int>(Picked)));
  }
  FFilling = false;
}

// The columns as the user left them: none given when they are the
// converter's own choice, so the run is norvalto-cli convert's without
// --columns; else by header name where the name is unique, by number
// otherwise.
TConvertOptions TListDFM::RunOptions() const {
  TConvertOptions Options;
  const lists::TListPreview& P = FPreview;
  const bool HasHeader = P.HeaderRow != NoColumn;
  const QComboBox* Combos[] = {FUi->BankCombo, FUi->BranchCombo, FUi->AccountCombo, FUi->CountryCombo};
  bool Own = HasHeader;
  std::vector<int> Chosen;
  for (std::size_t Slot = 0; Slot < 4; ++Slot) {
    const int Column = Combos[Slot]->currentIndex() < 0 ? -1 : Combos[Slot]->currentData().toInt();
    Chosen.push_back(Column);
    const std::size_t Auto = P.Columns.Parts[Slot];
    if (Column != (Auto == NoColumn ? -1 : static_cast<int>(Auto)))
      Own = false;
  }
  if (Own)
    return Options;
  if (!HasHeader)
    Options.Header = false;
  const auto& Header = HasHeader ? P.Rows[P.HeaderRow] : std::vector<std::string>{};
  for (std::size_t Slot = 0; Slot < 4; ++Slot) {
    const int Column = Chosen[Slot];
    if (Column < 0)
      break; // no country column: the country is Italy
    const std::string Name =
        static_cast<std::size_t>(Column) < Header.size() ? Header[static_cast<std::size_t>(Column)] : std::string();
    // A name of digits alone would be read as a column's number.
    const bool Unique = Name.find_first_not_of("0123456789") != std::string::npos &&
                        std::count(Header.begin(), Header.end(), Name) == 1;
    Options.Columns.push_back(Unique ? Name : std::to_string(Column + 1));
  }
  return Options;
}

void TListDFM::ForgetResult() {
  FModel->SetResult({});
  FOutputPath.clear();
  FFolder.reset();
  FSummary = {};
  FUi->CountsLabel->clear();
  FUi->SaveButton->setEnabled(false);
  FUi->CopyButton->setEnabled(false);
  FUi->ErrorsOnlyCheck->setEnabled(false);
}

void TListDFM::SetRunning(bool ARunning) {
  FUi->ConvertButton->setVisible(!ARunning);
  FUi->ProgressBar->setVisible(ARunning);
  FUi->CancelButton->setVisible(ARunning);
  FUi->ChooseButton->setEnabled(!ARunning);
  for (QComboBox* Combo : {FUi->BankCombo, FUi->BranchCombo, FUi->AccountCombo, FUi->CountryCombo})
    Combo->setEnabled(!ARunning);
  if (ARunning) {
    FUi->ProgressBar->setRange(0, FPreview.Format == TListFormat::Xlsx ? 0 : 1000);
    FUi->ProgressBar->setValue(0);
    FUi->ProgressBar->setFormat(QStringLiteral("%p%"));
    FUi->CancelButton->setFocus();
  } else {
    FUi->ConvertButton->setFocus();
  }
}

void TListDFM::ChooseFileClick(QObject*) {
  const QString Folder = FInput.isEmpty() ? QDir::homePath() : QFileInfo(FInput).absolutePath();
  const QString Path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Scegli un elenco"), Folder,
      QStringLiteral("Elenchi (*.csv *.txt *.xlsx *.CSV *.TXT *.XLSX);;CSV (*.csv *.CSV);;Testo (*.txt *.TXT);;"
                     "Cartella di lavoro Excel (*.xlsx *.XLSX)"));
  TakeKeyboardBack();
  if (!Path.isEmpty())
    OpenFile(Path);
}

void TListDFM::ConvertClick(QObject*) {
  if (Running() || FInput.isEmpty() || !FUi->ConvertButton->isEnabled())
    return;
  ForgetResult();
  for (QComboBox* Combo : {FUi->BankCombo, FUi->BranchCombo, FUi->AccountCombo})
    if (Combo->currentIndex() < 0) {
      ShowBox(QStringLiteral("Scegli le colonne ABI, CAB e conto."), QMessageBox::Warning);
      Combo->setFocus();
      return;
    }
  // One column for two parts would compose IBANs of the wrong codes. CAB's
  // may be another's, for a list of Belgian or Austrian accounts: the
  // converter refuses the rows of countries with branch codes.
  QComboBox* const Parts[] = {FUi->BankCombo, FUi->BranchCombo, FUi->AccountCombo, FUi->CountryCombo};
  const QString PartNames[] = {QStringLiteral("ABI"), QStringLiteral("CAB"), QStringLiteral("conto"),
                               QStringLiteral("paese")};
  for (std::size_t I = 0; I < std::size(Parts); ++I)
    for (std::size_t J = I + 1; J < std::size(Parts); ++J)
      if (I != 1 && J != 1 && Parts[J]->currentIndex() >= 0 && Parts[J]->currentData().toInt() >= 0 &&
          Parts[J]->currentData() == Parts[I]->currentData()) {
        ShowBox(QStringLiteral("La stessa colonna è scelta per %1 e per %2: scegline una diversa per ciascuno.")
                    .arg(PartNames[I], PartNames[J]),
                QMessageBox::Warning);
        Parts[J]->setFocus();
        return;
      }
  FRunOptions = RunOptions();
  FFolder = std::make_unique<QTemporaryDir>();
  if (!FFolder->isValid()) {
    ShowBox(QStringLiteral("Non si può creare una cartella temporanea: ") + FFolder->errorString() +
                           QLatin1Char('.'), QMessageBox::Critical);
    FFolder.reset();
    return;
  }

  const lists::TListPreview& P = FPreview;
  TRunRequest Request;
  Request.Input = LocalPath(FInput);
  Request.Format = P.Format;
  Request.Delimiter = P.Delimiter;
  Request.Options = FRunOptions;
  FOutputPath = FFolder->filePath(QStringLiteral("risultato.") + ExtensionOf(P.Format, FInput));
  Request.Output = LocalPath(FOutputPath);
  Request.Display = LocalPath(FFolder->filePath(QStringLiteral("tabella.csv")));
  // Where the added columns stand, from the header the converter uses.
  lists::TListPreview Used;
  {
    TItalianThread Italian;
    Used = lists::PreviewList(Request.Input, FRunOptions);
  }
  std::size_t Width = 0;
  if (Used.HeaderRow != NoColumn) {
    Width = Used.Rows[Used.HeaderRow].size();
    Request.HeaderRow = static_cast<int>(P.Format == TListFormat::Xlsx ? Used.RowNumbers[Used.HeaderRow] - 1
                                                                       : Used.HeaderRow);
  } else {
    for (const auto& Row : Used.Rows)
      if (!Row.empty()) {
        Width = Row.size();
        break;
      }
    for (const std::string& Spec : FRunOptions.Columns)
      Width = std::max<std::size_t>(Width, std::stoul(Spec));
  }
  if (Used.Columns.InPlace()) {
    Request.IbanColumn = static_cast<int>(Used.Columns.Iban);
    Request.ErrorColumn = static_cast<int>(Used.Columns.Error);
    Request.NoteColumn = static_cast<int>(Used.Columns.Note);
  } else {
    Request.IbanColumn = static_cast<int>(Width);
    Request.ErrorColumn = static_cast<int>(Width) + 1;
    Request.NoteColumn = static_cast<int>(Width) + 2;
  }

  FCancel = false;
  FClock.start();
  SetRunning(true);
  FWorker = std::thread([this, Request] {
    TWindowProgress Progress(this, [this](std::uint64_t B, std::uint64_t T, std::uint64_t R) { ShowProgress(B, T, R); });
    std::shared_ptr<TRunOutcome> Outcome = Run(Request, Progress, FCancel);
    QMetaObject::invokeMethod(this, Guarded([this, Outcome] { FinishRun(Outcome); }), Qt::QueuedConnection);
  });
}

void TListDFM::ShowProgress(std::uint64_t ABytes, std::uint64_t ATotal, std::uint64_t ARows) {
  if (!Running())
    return;
  const double Seconds = static_cast<double>(FClock.elapsed()) / 1000.0;
  const QString Speed = Seconds > 0.5 ? QStringLiteral(" — %1 righe al secondo")
                                            .arg(ItalianNumber(static_cast<std::uint64_t>(static_cast<double>(ARows) / Seconds)))
                                      : QString();
  if (ATotal > 0 && ABytes > 0)
    FUi->ProgressBar->setValue(static_cast<int>(ABytes * 1000 / ATotal));
  FUi->ProgressBar->setFormat((ATotal > 0 && ABytes > 0 ? QStringLiteral("%p%") : ItalianNumber(ARows) + QStringLiteral(" righe")) + Speed);
}

void TListDFM::CancelClick(QObject*) { FCancel = true; }

void TListDFM::StopWorker() {
  if (FWorker.joinable()) {
    FCancel = true;
    FWorker.join();
  }
}

void TListDFM::FinishRun(const std::shared_ptr<TRunOutcome>& AOutcome) {
  if (FWorker.joinable())
    FWorker.join();
  SetRunning(false);
  if (AOutcome->Done) {
    FSummary = AOutcome->Summary;
    const QString Counts = QStringLiteral("Righe: %1 · IBAN calcolati: %2 · Righe con errori: %3 · Righe con note: %4")
                               .arg(ItalianNumber(FSummary.RowsRead), ItalianNumber(FSummary.IbansWritten),
                                    ItalianNumber(FSummary.RowsWithErrors), ItalianNumber(FSummary.RowsWithNotes));
    FUi->CountsLabel->setText(Counts);
    FUi->CountsLabel->setAccessibleDescription(Counts);
    // A screen reader hears the counts as the run ends.
    QAccessibleValueChangeEvent Announce(FUi->CountsLabel, Counts);
    QAccessible::updateAccessibility(&Announce);
    FModel->SetResult(std::move(AOutcome->Index));
    FModel->SetErrorsOnly(FUi->ErrorsOnlyCheck->isChecked());
    FUi->SaveButton->setEnabled(true);
    FUi->CopyButton->setEnabled(true);
    FUi->ErrorsOnlyCheck->setEnabled(true);
  } else {
    FOutputPath.clear();
    FFolder.reset();
    if (AOutcome->Cancelled) {
      FUi->CountsLabel->setText(QStringLiteral("Conversione annullata."));
    } else {
      FUi->CountsLabel->setText(QStringLiteral("Conversione non riuscita."));
      ShowBox(QStringLiteral("La conversione non è riuscita: ") + Sentence(ListText(AOutcome->Error)),
              QMessageBox::Critical);
    }
  }
  emit RunEnded();
}

QString TListDFM::ProposedSaveName() const {
  const QFileInfo Input(FInput);
  return Input.absoluteDir().filePath(Input.completeBaseName() + QStringLiteral("-iban.") +
                                      ExtensionOf(FPreview.Format, FInput));
}

void TListDFM::SaveClick(QObject*) {
  if (FOutputPath.isEmpty())
    return;
  const QString Csv = QStringLiteral("CSV (*.csv)");
  const QString Text = QStringLiteral("Testo Unicode (*.txt)");
  const QString Xlsx = QStringLiteral("Cartella di lavoro Excel (*.xlsx)");
  const QString Own = FPreview.Format == TListFormat::Xlsx ? Xlsx
                      : FPreview.Format == TListFormat::Utf16Csv ? Text : Csv;
  QString Filter = Own;
  const QString Path = QFileDialog::getSaveFileName(this, QStringLiteral("Salva con nome"), ProposedSaveName(),
                                                    Own == Xlsx ? Xlsx + QStringLiteral(";;") + Csv
                                                                : Own + QStringLiteral(";;") + Xlsx,
                                                    &Filter);
  TakeKeyboardBack();
  if (!Path.isEmpty())
    SaveTo(Path);
}

// The run's own file when the format is the same, copied whole under a
// temporary name and renamed; in the other format the library converts the
// list again straight to the file, as atomically.
bool TListDFM::SaveTo(const QString& APath) {
  if (FOutputPath.isEmpty())
    return false;
  const QString Failed = QStringLiteral("Il file non è stato salvato: ");
  const bool SameFormat = QFileInfo(APath).suffix().toLower() == QFileInfo(FOutputPath).suffix();
  const bool OverInput = QFileInfo(APath).exists() && QFileInfo(APath).canonicalFilePath() == QFileInfo(FInput).canonicalFilePath();
  if (OverInput) {
    ShowBox(Failed + QStringLiteral("non si scrive sopra l'elenco di partenza."), QMessageBox::Warning);
    return false;
  }
  const QFileInfo Target(APath);
  // Written under a temporary name and renamed over the target, a device
  // (/dev/full) or a pipe would be replaced by a plain file.
  if (Target.exists() && !Target.isFile()) {
    ShowBox(Failed + QDir::toNativeSeparators(APath) + QStringLiteral(" non è un file."), QMessageBox::Critical);
    return false;
  }
  // A file open in LibreOffice or Excel: they mark it with a lock file beside
  // it and would later save their own copy over this one.
  const QDir Folder = Target.absoluteDir();
  if (Folder.exists(QStringLiteral(".~lock.") + Target.fileName() + QLatin1Char('#')) ||
      Folder.exists(QStringLiteral("~$") + Target.fileName())) {
    ShowBox(Failed + Target.fileName() +
                QStringLiteral(" è aperto in un altro programma. Chiudilo lì, oppure salva con un altro nome."),
            QMessageBox::Warning);
    return false;
  }
  if (!SameFormat) {
    try {
      TItalianThread Italian;
      lists::ConvertFile(LocalPath(FInput), LocalPath(APath), FRunOptions);
      return true;
    } catch (const std::exception& E) {
      ShowBox(Failed + Sentence(ListText(E.what())), QMessageBox::Critical);
      return false;
    }
  }
  QFile In(FOutputPath);
  QSaveFile Out(APath);
  const QString Shown = QDir::toNativeSeparators(APath);
  QString Error;
  // The system's reason in Italian, as the rest of the window speaks; Qt's
  // own words when there is none.
  const auto Failure = [](const QString& AWhat, const QFileDevice& AFile) {
    const int Code = errno;
    return AWhat + QStringLiteral(" (") + (Code ? SystemError(Code) : AFile.errorString()) + QLatin1Char(')');
  };
  errno = 0;
  if (!In.open(QIODevice::ReadOnly))
    Error = Failure(QStringLiteral("il risultato della conversione non si può più leggere"), In);
  else if (!Out.open(QIODevice::WriteOnly))
    Error = Failure(QStringLiteral("non si può creare ") + Shown, Out);
  while (Error.isEmpty() && !In.atEnd()) {
    const QByteArray Block = In.read(1 << 20);
    if (Block.isEmpty() && In.error() != QFileDevice::NoError)
      Error = Failure(QStringLiteral("il risultato della conversione non si può più leggere"), In);
    else if (Out.write(Block) != Block.size())
      Error = Failure(QStringLiteral("la scrittura di ") + Shown + QStringLiteral(" non è riuscita"), Out);
  }
  if (Error.isEmpty() && !Out.commit())
    Error = Failure(QStringLiteral("la scrittura di ") + Shown + QStringLiteral(" non è riuscita"), Out);
  if (!Error.isEmpty()) {
    Out.cancelWriting();
    ShowBox(Failed + Error + QLatin1Char('.'), QMessageBox::Critical);
    return false;
  }
  return true;
}

void TListDFM::CopyIbanClick(QObject*) {
  const QModelIndex Current = FUi->ResultTable->currentIndex();
  if (!Current.isValid())
    return;
  const QString Iban = FModel->Cell(FModel->FileRow(Current.row()), FModel->IbanColumn());
  if (Iban.isEmpty() || FModel->FileRow(Current.row()) == FModel->HeaderRow()) {
    QApplication::beep();
    return;
  }
  QApplication::clipboard()->setText(Iban);
}

void TListDFM::ErrorsOnlyClick(QObject*) { FModel->SetErrorsOnly(FUi->ErrorsOnlyCheck->isChecked()); }

void TListDFM::CloseClick(QObject*) { close(); }

// Esc closes; Enter presses the focused button, or "Converti" from anywhere
// else in the window.
void TListDFM::keyPressEvent(QKeyEvent* AEvent) {
  const int Key = AEvent->key();
  if (Key == Qt::Key_Escape) {
    AEvent->accept();
    close();
    return;
  }
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    AEvent->accept();
    if (!qt::PressFocusedButton(focusWidget(), AEvent) && (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        FUi->ConvertButton->isVisible() && FUi->ConvertButton->isEnabled())
      FUi->ConvertButton->click();
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

// A run still going is stopped: it leaves no file. The window that opened
// this one gets the keyboard, which no one hands on without a window manager.
void TListDFM::closeEvent(QCloseEvent* AEvent) {
  StopWorker();
  QWidget::closeEvent(AEvent);
  QWidget* Opener = parentWidget() ? parentWidget()->window() : nullptr;
  if (AEvent->isAccepted() && Opener && Opener->isVisible() && isActiveWindow())
    Opener->activateWindow();
}

} // namespace norvalto::app
