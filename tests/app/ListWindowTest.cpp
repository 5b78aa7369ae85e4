// The window "Converti elenco" driven through its real widgets: a list opened
// from the command line, a conversion's counts and marked rows, cancel, save
// against norvalto-cli convert, refusals and the error filter.
#include "app/ListResultModel.h"
#include "app/ListWindow.h"
#include "app/Main.h"
#include "app/Norvalto.h"
#include "qt/Application.h"

#include "lists/ListFile.h"
#include "lists/Translate.h"

#include "ModalBox.h"
#include "QtPrinters.h"
#include "TestApplication.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <tuple>
#include <locale.h>
#include <memory>
#include <ostream>
#include <vector>

using namespace norvalto::app;
using namespace norvalto::qt;

namespace {

QString Fixture(const char* AName) { return QStringLiteral(NORVALTO_LISTS_FIXTURES "/") + QLatin1String(AName); }

QByteArray ReadAll(const QString& APath) {
  QFile File(APath);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

#ifdef NORVALTO_CLI
// norvalto-cli convert AInput -o AOutput [AOptions] in an Italian locale.
void RunCli(const QString& AInput, const QString& AOutput, const QStringList& AOptions = {}) {
  QProcess Program;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
  Env.remove(QStringLiteral("LANGUAGE"));
  Program.setProcessEnvironment(Env);
  Program.start(QStringLiteral(NORVALTO_CLI),
                QStringList{QStringLiteral("convert"), AInput, QStringLiteral("-o"), AOutput} + AOptions);
  ASSERT_TRUE(Program.waitForFinished(30000));
  ASSERT_LE(Program.exitCode(), 1) << Program.readAllStandardError().toStdString();
}
#else
// A build without norvalto-cli (the sanitizers' GUI tree): what its convert
// runs, ConvertFile on this thread in an Italian locale with numbers in C, as
// the command line sets them. AOptions: at most "--columns" and its list.
void RunCli(const QString& AInput, const QString& AOutput, const QStringList& AOptions = {}) {
  norvalto::lists::TConvertOptions Options;
  if (AOptions.size() == 2 && AOptions[0] == QStringLiteral("--columns"))
    for (const QString& Column : AOptions[1].split(u','))
      Options.Columns.push_back(Column.toStdString());
  else
    ASSERT_TRUE(AOptions.isEmpty()) << AOptions.join(u' ').toStdString();
  locale_t Italian = newlocale(LC_ALL_MASK, "it_IT.UTF-8", locale_t{});
  ASSERT_TRUE(Italian) << "the it_IT.UTF-8 locale is missing";
  locale_t Cli = newlocale(LC_NUMERIC_MASK, "C", Italian);
  const locale_t Before = uselocale(Cli);
  try {
    norvalto::lists::ConvertFile(QFile::encodeName(AInput).toStdString(), QFile::encodeName(AOutput).toStdString(),
                                 Options);
  } catch (const std::exception& E) {
    ADD_FAILURE() << E.what();
  }
  uselocale(Before);
  freelocale(Cli);
}
#endif

class ListWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    App = MakeTestApplication();
    // The catalogue the window's Italian comes from (the program finds it
    // beside itself).
    norvalto::lists::BindCatalogue(NORVALTO_LOCALE_DIR);
    ASSERT_TRUE(Folder.isValid());
    Window = std::make_unique<TListDFM>();
    Window->show();
  }

  void TearDown() override {
    Window.reset();
    App.reset();
  }

  QString Write(const QString& AName, const QByteArray& AContent) {
    const QString Path = Folder.filePath(AName);
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(AContent);
    return Path;
  }

  template <class T>
  T* Find(const char* AName) const {
    return Window->findChild<T*>(QString::fromLatin1(AName));
  }

  // Presses "Converti" with Enter, as a user does, and waits for the end.
  void Convert() {
    QSignalSpy Ended(Window.get(), &TListDFM::RunEnded);
    auto* Button = Find<QPushButton>("ConvertButton");
    ASSERT_TRUE(Button->isEnabled());
    Button->setFocus();
    QTest::keyClick(Button, Qt::Key_Return);
    ASSERT_TRUE(Ended.count() == 1 || Ended.wait(20000));
  }

  std::unique_ptr<TApplication> App;
  QTemporaryDir Folder;
  std::unique_ptr<TListDFM> Window;
};

const QByteArray Mixed = "ABI;CAB;Conto;Nome\r\n"
                         "05428;11101;123456;Rossi\r\n"
                         "00000;11101;123456;Bianchi\r\n"
                         "5428;11101;123456;Verdi\r\n";

TEST_F(ListWindowTest, ConversionCountsAndMarksTheRowsWithErrors) {
  Window->OpenFile(Write(QStringLiteral("clienti.csv"), Mixed));
  Convert();
  const auto& Summary = Window->Summary();
  EXPECT_EQ(Summary.RowsRead, 3u);
  EXPECT_EQ(Summary.IbansWritten, 2u);
  EXPECT_EQ(Summary.RowsWithErrors, 1u);
  EXPECT_EQ(Summary.RowsWithNotes, 1u);
  auto* Counts = Find<QLabel>("CountsLabel");
  EXPECT_EQ(Counts->text(), QStringLiteral("Righe: 3 · IBAN calcolati: 2 · Righe con errori: 1 · Righe con note: 1"));
  EXPECT_EQ(Counts->accessibleDescription(), Counts->text());

  TListResultModel* Model = Window->ResultModel();
  ASSERT_EQ(Model->rowCount(), 4);
  // Italian column names whatever the test's own locale (C).
  EXPECT_EQ(Model->Cell(0, 4), QStringLiteral("IBAN"));
  EXPECT_EQ(Model->Cell(0, 5), QStringLiteral("ERRORE"));
  EXPECT_EQ(Model->Cell(0, 6), QStringLiteral("NOTA"));
  EXPECT_EQ(Model->Cell(1, 4), QStringLiteral("IT60X0542811101000000123456"));
  for (int Row : {0, 1, 3}) {
    EXPECT_FALSE(Model->IsErrorRow(Row)) << Row;
    EXPECT_FALSE(Model->data(Model->index(Row, 0), Qt::DecorationRole).isValid()) << Row;
  }
  EXPECT_TRUE(Model->IsErrorRow(2));
  // Marked by colour and by an icon, and the reason readable in full.
  EXPECT_TRUE(Model->data(Model->index(2, 1), Qt::BackgroundRole).isValid());
  EXPECT_TRUE(Model->data(Model->index(2, 0), Qt::DecorationRole).isValid());
  const QString Tip = Model->data(Model->index(2, 1), Qt::ToolTipRole).toString();
  EXPECT_TRUE(Tip.startsWith(QStringLiteral("Errore: ") + Model->Cell(2, 5))) << Tip.toStdString();
  EXPECT_FALSE(Model->Cell(2, 5).isEmpty());
  EXPECT_TRUE(Model->data(Model->index(3, 0), Qt::ToolTipRole).toString().startsWith(QStringLiteral("Nota: ")));

  // The filter: the header and the rows with an error.
  auto* ErrorsOnly = Find<QCheckBox>("ErrorsOnlyCheck");
  ErrorsOnly->click();
  ASSERT_EQ(Model->rowCount(), 2);
  EXPECT_EQ(Model->FileRow(1), 2);
  EXPECT_EQ(Model->data(Model->index(1, 3)).toString(), QStringLiteral("Bianchi"));
  ErrorsOnly->click();
  EXPECT_EQ(Model->rowCount(), 4);
}

TEST_F(ListWindowTest, CopyIbanCopiesTheSelectedRowsIban) {
  Window->OpenFile(Write(QStringLiteral("clienti.csv"), Mixed));
  Convert();
  auto* Table = Window->findChild<QTableView*>(QStringLiteral("ResultTable"));
  Table->setCurrentIndex(Window->ResultModel()->index(3, 0));
  Find<QPushButton>("CopyButton")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("IT60X0542811101000000123456"));
}

TEST_F(ListWindowTest, CancelLeavesNoFile) {
  QByteArray Long = "ABI;CAB;Conto\n";
  for (int I = 0; I < 300000; ++I)
    Long += "05428;11101;" + QByteArray::number(100000 + I) + "\n";
  Window->OpenFile(Write(QStringLiteral("lungo.csv"), Long));
  QSignalSpy Ended(Window.get(), &TListDFM::RunEnded);
  Find<QPushButton>("ConvertButton")->click();
  const QString Output = Window->OutputPath();
  ASSERT_FALSE(Output.isEmpty());
  EXPECT_TRUE(Window->Running());
  EXPECT_TRUE(Find<QPushButton>("CancelButton")->isVisible());
  EXPECT_FALSE(Find<QPushButton>("ConvertButton")->isVisible());
  Find<QPushButton>("CancelButton")->click();
  ASSERT_TRUE(Ended.wait(20000));
  EXPECT_FALSE(QFile::exists(Output));
  EXPECT_FALSE(QDir(QFileInfo(Output).absolutePath()).exists());
  EXPECT_TRUE(Window->OutputPath().isEmpty());
  EXPECT_EQ(Find<QLabel>("CountsLabel")->text(), QStringLiteral("Conversione annullata."));
  EXPECT_TRUE(Find<QPushButton>("ConvertButton")->isVisible());
  EXPECT_FALSE(Find<QPushButton>("SaveButton")->isEnabled());
}

// A long result reaches the table in steps, one per turn of the event loop;
// "Solo righe con errori" switched on and off meanwhile loses no row.
TEST_F(ListWindowTest, ALongResultReachesTheTableWhole) {
  QByteArray Long = "ABI;CAB;Conto\n";
  for (int I = 0; I < 250000; ++I)
    Long += (I % 1000 == 3 ? "00000" : "05428") + QByteArray(";11101;") + QByteArray::number(100000 + I) + "\n";
  Window->OpenFile(Write(QStringLiteral("lungo.csv"), Long));
  Convert();
  TListResultModel* Model = Window->ResultModel();
  EXPECT_LT(Model->rowCount(), 250001);
  auto* ErrorsOnly = Find<QCheckBox>("ErrorsOnlyCheck");
  ErrorsOnly->click();
  EXPECT_EQ(Model->rowCount(), 251);
  ErrorsOnly->click();
  ASSERT_TRUE(QTest::qWaitFor([Model] { return Model->AllShown(); }, 10000));
  EXPECT_EQ(Model->rowCount(), 250001);
  EXPECT_EQ(Model->data(Model->index(250000, 2)).toString(), QStringLiteral("349999"));
  EXPECT_TRUE(Model->IsErrorRow(249004));
}

// What Saving writes is what norvalto-cli convert writes in an Italian locale.
struct TSaveCase {
  const char* Name;
  const char* Fixture;
  const char* Saved; // the extension saved as
};

void PrintTo(const TSaveCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ListWindowSave : public ListWindowTest, public testing::WithParamInterface<TSaveCase> {};

TEST_P(ListWindowSave, WritesTheBytesOfTheCommandLine) {
  const TSaveCase& Case = GetParam();
  const QString Input = Folder.filePath(QFileInfo(Fixture(Case.Fixture)).fileName());
  ASSERT_TRUE(QFile::copy(Fixture(Case.Fixture), Input));
  Window->OpenFile(Input);
  Convert();
  const QString Saved = Folder.filePath(QStringLiteral("finestra.") + QLatin1String(Case.Saved));
  ASSERT_TRUE(Window->SaveTo(Saved));

  const QString Cli = Folder.filePath(QStringLiteral("cli.") + QLatin1String(Case.Saved));
  RunCli(Input, Cli);
  if (QLatin1String(Case.Saved) == QLatin1String("xlsx")) {
    // A workbook carries the time it was written: both are compared as the
    // library reads them back.
    RunCli(Saved, Folder.filePath(QStringLiteral("finestra-letta.csv")));
    RunCli(Cli, Folder.filePath(QStringLiteral("cli-letta.csv")));
    EXPECT_EQ(ReadAll(Folder.filePath(QStringLiteral("finestra-letta.csv"))),
              ReadAll(Folder.filePath(QStringLiteral("cli-letta.csv"))));
    return;
  }
  const QByteArray Expected = ReadAll(Cli);
  // The Italian columns, so the comparison is between Italian outputs.
  const bool Unicode = QLatin1String(Case.Saved) == QLatin1String("txt");
  QStringDecoder Decode(Unicode ? QStringConverter::Utf16 : QStringConverter::Utf8);
  EXPECT_TRUE(QString(Decode(Expected)).contains(QStringLiteral("ERRORE")));
  EXPECT_EQ(ReadAll(Saved), Expected);
  EXPECT_EQ(Window->ProposedSaveName(),
            QFileInfo(Input).absolutePath() + QLatin1Char('/') + QFileInfo(Input).completeBaseName() +
                QStringLiteral("-iban.") + QFileInfo(Input).suffix());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ListWindowSave,
    testing::Values(TSaveCase{"Csv", "office-accounts.csv", "csv"},
                    TSaveCase{"Windows1252CsvFromLibreOffice", "libreoffice-office-accounts.csv", "csv"},
                    TSaveCase{"UnicodeText", "libreoffice-office-accounts-utf16le.txt", "txt"},
                    TSaveCase{"WorkbookAsCsv", "libreoffice-office-accounts.xlsx", "csv"},
                    TSaveCase{"Workbook", "libreoffice-office-accounts.xlsx", "xlsx"},
                    TSaveCase{"CsvAsWorkbook", "office-accounts.csv", "xlsx"}),
    [](const testing::TestParamInfo<TSaveCase>& AInfo) { return AInfo.param.Name; });

// A column the user picks is the one converted: the same list as the
// command line's with --columns.
TEST_F(ListWindowTest, ColumnsChosenAreTheOnesConverted) {
  const QString Input = Write(QStringLiteral("conti.csv"), "ABI;CAB;Conto;Conto nuovo\n05428;11101;1;123456\n");
  Window->OpenFile(Input);
  auto* Account = Find<QComboBox>("AccountCombo");
  EXPECT_EQ(Account->currentData().toInt(), 2);
  Account->setCurrentIndex(Account->findData(3));
  Convert();
  EXPECT_EQ(Window->ResultModel()->Cell(1, 4), QStringLiteral("IT60X0542811101000000123456"));
  const QString Saved = Folder.filePath(QStringLiteral("finestra.csv"));
  ASSERT_TRUE(Window->SaveTo(Saved));
  const QString Cli = Folder.filePath(QStringLiteral("cli.csv"));
  RunCli(Input, Cli, {QStringLiteral("--columns"), QStringLiteral("ABI,CAB,Conto nuovo")});
  EXPECT_EQ(ReadAll(Saved), ReadAll(Cli));
}

// One column for two parts would compose IBANs of the wrong codes: said in
// a box, and nothing converted.
TEST_F(ListWindowTest, OneColumnChosenForTwoPartsIsRefused) {
  Window->OpenFile(Write(QStringLiteral("conti.csv"), "ABI;CAB;Conto;Paese\n05428;11101;123456;IT\n"));
  struct TChoice {
    const char* Combo;
    int Column;
    const char* Message;
  };
  for (const TChoice& Choice :
       {TChoice{"AccountCombo", 0, "La stessa colonna è scelta per ABI e per conto: scegline una diversa per "
                                   "ciascuno."},
        TChoice{"CountryCombo", 2, "La stessa colonna è scelta per conto e per paese: scegline una diversa per "
                                   "ciascuno."}}) {
    auto* Combo = Find<QComboBox>(Choice.Combo);
    const int Before = Combo->currentIndex();
    Combo->setCurrentIndex(Combo->findData(Choice.Column));
    const auto Seen = AnswerModal(Qt::Key_Return);
    auto* Button = Find<QPushButton>("ConvertButton");
    Button->setFocus();
    QTest::keyClick(Button, Qt::Key_Return);
    ASSERT_TRUE(Seen->Seen) << Choice.Combo;
    EXPECT_EQ(Seen->Icon, QMessageBox::Warning);
    EXPECT_EQ(Seen->Text, QString::fromUtf8(Choice.Message));
    EXPECT_TRUE(Window->OutputPath().isEmpty()) << "a run started";
    Combo->setCurrentIndex(Before);
  }
  Convert();
  EXPECT_EQ(Window->ResultModel()->Cell(1, 4), QStringLiteral("IT60X0542811101000000123456"));
}

TEST_F(ListWindowTest, ASaveThatFailsSaysSoAndWritesNothing) {
  Window->OpenFile(Write(QStringLiteral("clienti.csv"), Mixed));
  Convert();
  const QString Target = Folder.filePath(QStringLiteral("manca/clienti-iban.csv"));
  const auto Seen = AnswerModal(Qt::Key_Return);
  EXPECT_FALSE(Window->SaveTo(Target));
  EXPECT_TRUE(Seen->Seen);
  EXPECT_EQ(Seen->Icon, QMessageBox::Critical);
  EXPECT_TRUE(Seen->Text.startsWith(QStringLiteral("Il file non è stato salvato: "))) << Seen->Text.toStdString();
  EXPECT_FALSE(QFile::exists(Target));
}

// A save that cannot be done ends in an Italian box, never in a crash, and
// leaves the target as it was and nothing else beside it.
enum class TSaveBreak {
  UnderAFile,         // the folder chosen is a file
  Device,             // /dev/full: a device, never replaced by a file
  DiskFull,           // the write stops midway (a size limit, as a full disk)
  DiskFullWorkbook,   // the same, saving in the other format
  OpenInLibreOffice,  // its lock file beside the target
  OpenInExcel,
  ResultVanished,     // the run's temporary result, removed by a cleaner
  InputVanished,      // the list, gone before a save in the other format
};

struct TSaveFailureCase {
  const char* Name;
  TSaveBreak Break;
  QMessageBox::Icon Icon;
  QString Says;
};

void PrintTo(const TSaveFailureCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// Files may grow to ABytes while this lives: a write past it fails with
// EFBIG, as one fails on a full disk, instead of ending the process.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t ABytes) {
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FBefore);
    rlimit Limit = FBefore;
    Limit.rlim_cur = ABytes;
    setrlimit(RLIMIT_FSIZE, &Limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FBefore);
    std::signal(SIGXFSZ, FSignal);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FBefore{};
  void (*FSignal)(int) = nullptr;
};

class ListWindowSaveFailure : public ListWindowTest, public testing::WithParamInterface<TSaveFailureCase> {};

TEST_P(ListWindowSaveFailure, SaysSoAndLeavesTheTargetAsItWas) {
  const TSaveFailureCase& Case = GetParam();
  QByteArray Long = "ABI;CAB;Conto\n";
  for (int I = 0; I < 2000; ++I)
    Long += "05428;11101;" + QByteArray::number(100000 + I) + "\n";
  const QString Input = Write(QStringLiteral("clienti.csv"), Long);
  Window->OpenFile(Input);
  Convert();
  QString Target = Folder.filePath(QStringLiteral("clienti-iban.csv"));
  QByteArray Before = "<missing>";
  std::optional<TFileSizeLimit> Limit;
  switch (Case.Break) {
  case TSaveBreak::UnderAFile:
    Target = Input + QStringLiteral("/clienti-iban.csv");
    break;
  case TSaveBreak::Device:
    Target = QStringLiteral("/dev/full");
    break;
  case TSaveBreak::DiskFullWorkbook:
    Target = Folder.filePath(QStringLiteral("clienti-iban.xlsx"));
    [[fallthrough]];
  case TSaveBreak::DiskFull:
    Limit.emplace(4096);
    break;
  case TSaveBreak::OpenInLibreOffice:
    Before = Write(QStringLiteral("clienti-iban.csv"), "ABI;CAB;Conto\n").isEmpty() ? "" : "ABI;CAB;Conto\n";
    Write(QStringLiteral(".~lock.clienti-iban.csv#"), "Mario Rossi,mario,pc,15.12.2026 10:00,file:///home/mario;");
    break;
  case TSaveBreak::OpenInExcel:
    Before = Write(QStringLiteral("clienti-iban.csv"), "ABI;CAB;Conto\n").isEmpty() ? "" : "ABI;CAB;Conto\n";
    Write(QStringLiteral("~$clienti-iban.csv"), "Mario Rossi");
    break;
  case TSaveBreak::ResultVanished:
    ASSERT_TRUE(QFile::remove(Window->OutputPath()));
    break;
  case TSaveBreak::InputVanished:
    ASSERT_TRUE(QFile::remove(Input));
    Target = Folder.filePath(QStringLiteral("clienti-iban.xlsx"));
    break;
  }
  const QStringList Files = QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  const auto Seen = AnswerModal(Qt::Key_Return);
  EXPECT_FALSE(Window->SaveTo(Target));
  Limit.reset();
  ASSERT_TRUE(Seen->Seen);
  EXPECT_EQ(Seen->Icon, Case.Icon);
  EXPECT_EQ(Seen->Title, QStringLiteral("Converti elenco"));
  EXPECT_TRUE(Seen->Text.startsWith(QStringLiteral("Il file non è stato salvato: "))) << Seen->Text.toStdString();
  EXPECT_TRUE(Seen->Text.contains(Case.Says)) << Seen->Text.toStdString();
  if (Case.Break == TSaveBreak::Device) {
    EXPECT_FALSE(QFileInfo(Target).isFile());
    EXPECT_TRUE(QFileInfo(Target).exists());
  } else {
    EXPECT_EQ(ReadAll(Target), Before);
  }
  // No half-written file under a temporary name either.
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), Files);
  // The window goes on: a save elsewhere works where the result is still there.
  if (Case.Break != TSaveBreak::ResultVanished) {
    const QString Elsewhere = Folder.filePath(QStringLiteral("altro.csv"));
    EXPECT_TRUE(Window->SaveTo(Elsewhere));
    EXPECT_TRUE(ReadAll(Elsewhere).contains("IT"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, ListWindowSaveFailure,
    testing::Values(
        TSaveFailureCase{"FolderIsAFile", TSaveBreak::UnderAFile, QMessageBox::Critical, QStringLiteral("(")},
        TSaveFailureCase{"Device", TSaveBreak::Device, QMessageBox::Critical, QStringLiteral("non è un file")},
        TSaveFailureCase{"DiskFull", TSaveBreak::DiskFull, QMessageBox::Critical,
                         QStringLiteral("non è riuscita (File troppo grande)")},
        TSaveFailureCase{"DiskFullWorkbook", TSaveBreak::DiskFullWorkbook, QMessageBox::Critical,
                         QStringLiteral("cartella di lavoro")},
        TSaveFailureCase{"OpenInLibreOffice", TSaveBreak::OpenInLibreOffice, QMessageBox::Warning,
                         QStringLiteral("è aperto in un altro programma")},
        TSaveFailureCase{"OpenInExcel", TSaveBreak::OpenInExcel, QMessageBox::Warning,
                         QStringLiteral("è aperto in un altro programma")},
        TSaveFailureCase{"ResultVanished", TSaveBreak::ResultVanished, QMessageBox::Critical,
                         QStringLiteral("il risultato della conversione non si può più leggere")},
        TSaveFailureCase{"InputVanished", TSaveBreak::InputVanished, QMessageBox::Critical,
                         QStringLiteral("clienti.csv")}),
    [](const testing::TestParamInfo<TSaveFailureCase>& AInfo) { return AInfo.param.Name; });

// A list that vanished between choosing it and "Converti": an Italian box,
// no result, and the window ready for another list.
TEST_F(ListWindowTest, AListThatVanishedBeforeTheRunIsSaidInABox) {
  const QString Input = Write(QStringLiteral("clienti.csv"), Mixed);
  Window->OpenFile(Input);
  ASSERT_TRUE(QFile::remove(Input));
  const auto Seen = AnswerModal(Qt::Key_Return);
  Convert();
  ASSERT_TRUE(Seen->Seen);
  EXPECT_EQ(Seen->Icon, QMessageBox::Critical);
  EXPECT_TRUE(Seen->Text.startsWith(QStringLiteral("La conversione non è riuscita: "))) << Seen->Text.toStdString();
  EXPECT_TRUE(Window->OutputPath().isEmpty());
  EXPECT_EQ(Window->ResultModel()->rowCount(), 0);
  EXPECT_FALSE(Find<QPushButton>("SaveButton")->isEnabled());
  EXPECT_EQ(Find<QLabel>("CountsLabel")->text(), QStringLiteral("Conversione non riuscita."));
  Window->OpenFile(Write(QStringLiteral("altri.csv"), Mixed));
  Convert();
  EXPECT_EQ(Window->Summary().RowsRead, 3u);
}

// The result table has the rows of the output file as the list library reads
// them: line ends of any kind (a lone CR is one, as in old Mac files), a
// line break inside a quoted cell, a quote inside an unquoted cell.
struct TRowsCase {
  const char* Name;
  QByteArray Content;
  int Rows;
  std::vector<std::tuple<int, int, QString>> Cells; // row, column, text
};

void PrintTo(const TRowsCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ListWindowRows : public ListWindowTest, public testing::WithParamInterface<TRowsCase> {};

TEST_P(ListWindowRows, AreTheOutputsRows) {
  const TRowsCase& Case = GetParam();
  Window->OpenFile(Write(QStringLiteral("elenco.csv"), Case.Content));
  Convert();
  TListResultModel* Model = Window->ResultModel();
  EXPECT_EQ(Model->rowCount(), Case.Rows);
  for (const auto& [Row, Column, Text] : Case.Cells)
    EXPECT_EQ(Model->Cell(Row, Column), Text) << "row " << Row << ", column " << Column;
  // The row with an error is the one marked.
  for (int Row = 1; Row < Model->rowCount(); ++Row)
    EXPECT_EQ(Model->IsErrorRow(Row), !Model->Cell(Row, Model->IbanColumn() + 1).isEmpty()) << Row;
}

const QString Iban1 = QStringLiteral("IT60X0542811101000000123456");
const QString Iban2 = QStringLiteral("IT09P0542811101000000012345");

INSTANTIATE_TEST_SUITE_P(
    LineEnds, ListWindowRows,
    testing::Values(
        TRowsCase{"LoneCr", "ABI;CAB;Conto\r05428;11101;123456\r00000;11101;1\r05428;11101;12345\r", 4,
                  {{0, 3, QStringLiteral("IBAN")}, {1, 3, Iban1}, {2, 3, QString()}, {3, 3, Iban2}}},
        TRowsCase{"LoneCrAtTheEnd", "ABI;CAB;Conto\r05428;11101;123456\r05428;11101;12345", 3,
                  {{1, 3, Iban1}, {2, 3, Iban2}}},
        TRowsCase{"MixedWithABreakInAQuotedCell",
                  "ABI;CAB;Conto;Nome\r\n05428;11101;123456;\"Rossi\rS.p.A.\"\n00000;11101;1;x\r05428;11101;12345;y", 4,
                  {{1, 3, QStringLiteral("Rossi\rS.p.A.")}, {1, 4, Iban1}, {2, 3, QStringLiteral("x")}, {3, 4, Iban2}}},
        TRowsCase{"QuoteInAnUnquotedCell",
                  "ABI;CAB;Conto;Nome\n05428;11101;123456;Bar \"Sport\n05428;11101;12345;\"Caff\u00e8 \"\"Roma\"\"\"\n", 3,
                  {{1, 3, QStringLiteral("Bar \"Sport")}, {1, 4, Iban1}, {2, 3, QStringLiteral("Caff\u00e8 \"Roma\"")},
                   {2, 4, Iban2}}}),
    [](const testing::TestParamInfo<TRowsCase>& AInfo) { return AInfo.param.Name; });

// What the library refuses is said in the window before anything runs.
struct TRefusedCase {
  const char* Name;
  QByteArray Content;
  QString Says;
  bool Convertible;
};

void PrintTo(const TRefusedCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ListWindowRefusal : public ListWindowTest, public testing::WithParamInterface<TRefusedCase> {};

TEST_P(ListWindowRefusal, IsSaidInTheWindow) {
  const TRefusedCase& Case = GetParam();
  Window->OpenFile(Write(QStringLiteral("elenco.csv"), Case.Content));
  auto* Message = Find<QLabel>("MessageLabel");
  EXPECT_TRUE(Message->isVisible());
  EXPECT_TRUE(Message->text().contains(Case.Says)) << Message->text().toStdString();
  EXPECT_EQ(Find<QPushButton>("ConvertButton")->isEnabled(), Case.Convertible);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ListWindowRefusal,
    testing::Values(
        TRefusedCase{"NotAList", QByteArray("\x7F" "ELF\x02\x01\x01\x00\x00\x00", 10),
                     QStringLiteral("salvare il foglio come CSV o XLSX"), false},
        TRefusedCase{"NoHeader", "05428;11101;123456\n", QStringLiteral("Scegli le colonne qui sotto"), true}),
    [](const testing::TestParamInfo<TRefusedCase>& AInfo) { return AInfo.param.Name; });

// The ways in from the main window: Ctrl+O and a file dropped on it; the
// main window stays as it was, and usable.
TEST(ListWindowWayIn, CtrlOAndADroppedFileOpenTheListWindow) {
  const auto App = MakeTestApplication();
  norvalto::lists::BindCatalogue(NORVALTO_LOCALE_DIR);
  TMainDFM Main(TMakerSettings{QStringLiteral("www.prova.example"), QStringLiteral("posta@prova.example")});
  Main.show();
  Main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
  EXPECT_EQ(Main.findChild<QLabel*>(QStringLiteral("ListLink"))->accessibleName(),
            QStringLiteral("Converti un elenco…"));
  QTest::keyClick(&Main, Qt::Key_O, Qt::ControlModifier);
  ASSERT_NE(Main.ListDFM, nullptr);
  EXPECT_TRUE(Main.ListDFM->isVisible());
  EXPECT_TRUE(Main.ListDFM->isWindow());
  QTest::keyClick(Main.ListDFM, Qt::Key_Escape);
  EXPECT_FALSE(Main.ListDFM->isVisible());

  QMimeData Dropped;
  Dropped.setUrls({QUrl::fromLocalFile(Fixture("office-accounts.csv"))});
  QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Main, &Enter);
  EXPECT_TRUE(Enter.isAccepted());
  QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Main, &Drop);
  EXPECT_TRUE(Main.ListDFM->isVisible());
  EXPECT_EQ(Main.ListDFM->findChild<QTableWidget*>(QStringLiteral("PreviewTable"))->rowCount(), 7);
  EXPECT_TRUE(Main.isEnabled());
}

// "norvalto FILE": the program opens the list window on the file, its preview
// filled and the columns picked.
TEST(ListWindowStart, TheFileOnTheCommandLineFillsThePreview) {
  QByteArray Program = "norvalto";
  QByteArray File = QFile::encodeName(Fixture("office-accounts.csv"));
  char* Argv[] = {Program.data(), File.data(), nullptr};
  int Argc = 2;
  struct TSeen {
    bool Shown = false;
    int Rows = 0;
    int Picked[4] = {-2, -2, -2, -2};
    QString Title;
  } Seen;
  QObject Limit;
  QTimer::singleShot(15000, &Limit, [] { QCoreApplication::exit(99); });
  std::function<void()> Poll = [&] {
    TApplication* App = TApplication::Instance();
    auto* Main = App ? static_cast<TMainDFM*>(App->GetMainForm()) : nullptr;
    if (!Main || !Main->ListDFM || !Main->ListDFM->isVisible()) {
      QTimer::singleShot(10, &Limit, Poll);
      return;
    }
    Seen.Shown = true;
    Seen.Title = Main->ListDFM->windowTitle();
    Seen.Rows = Main->ListDFM->findChild<QTableWidget*>(QStringLiteral("PreviewTable"))->rowCount();
    const char* Combos[] = {"BankCombo", "BranchCombo", "AccountCombo", "CountryCombo"};
    for (int I = 0; I < 4; ++I)
      Seen.Picked[I] = Main->ListDFM->findChild<QComboBox*>(QString::fromLatin1(Combos[I]))->currentData().toInt();
    Main->close();
  };
  QTimer::singleShot(0, &Limit, Poll);
  EXPECT_EQ(NorvaltoMain(Argc, Argv, TMakerSettings::FromBuild()), 0);
  EXPECT_TRUE(Seen.Shown);
  EXPECT_EQ(Seen.Title, QStringLiteral("Converti elenco"));
  EXPECT_EQ(Seen.Rows, 7);
  // Cod. ABI, Cod. CAB, N. conto, Paese.
  EXPECT_EQ(Seen.Picked[0], 0);
  EXPECT_EQ(Seen.Picked[1], 1);
  EXPECT_EQ(Seen.Picked[2], 2);
  EXPECT_EQ(Seen.Picked[3], 3);
}

} // namespace
