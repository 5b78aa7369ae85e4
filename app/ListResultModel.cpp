#include "app/ListResultModel.h"

#include "qt/TextCodec.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QStringDecoder>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace norvalto::app {

QString ListText(std::string_view ABytes) {
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString Text = Utf8(QByteArrayView(ABytes.data(), static_cast<qsizetype>(ABytes.size())));
  if (!Utf8.hasError())
    return Text;
  return qt::FromAnsi(ABytes);
}

namespace {

bool IsBlank(char C, char ADelimiter) { return (C == ' ' || C == '\t') && C != ADelimiter; }

// Where a field is, as the list library's CSV reader (libcsv without
// CSV_STRICT) reads it: a quote opens a quoted field only at its start
// (after blanks); in one, a quote followed by the delimiter, blanks or a line
// end closes it, and any other quote stays in it; elsewhere a quote is a
// character like any other.
enum class TField { NotBegun, Unquoted, Quoted, MightHaveEnded };

} // namespace

QStringList SplitRecord(const QByteArray& ARecord, char ADelimiter) {
  QStringList Cells;
  std::string Cell, Held; // Held: a closing quote's candidate and blanks after it
  TField State = TField::NotBegun;
  const auto EndCell = [&] {
    Cells << ListText(Cell);
    Cell.clear();
    Held.clear();
    State = TField::NotBegun;
  };
  for (const char C : ARecord) {
    switch (State) {
    case TField::NotBegun:
      if (C == ADelimiter) {
        EndCell();
      } else if (C == '"') {
        Cell.clear(); // blanks before the quote are not the cell's
        State = TField::Quoted;
      } else {
        Cell += C;
        if (!IsBlank(C, ADelimiter))
          State = TField::Unquoted;
      }
      break;
    case TField::Unquoted:
      if (C == ADelimiter)
        EndCell();
      else
        Cell += C;
      break;
    case TField::Quoted:
      if (C == '"') {
        Held.assign(1, '"');
        State = TField::MightHaveEnded;
      } else {
        Cell += C;
      }
      break;
    case TField::MightHaveEnded:
      if (C == ADelimiter) {
        EndCell();
      } else if (C == '"' && Held.size() == 1) {
        Cell += '"'; // a doubled quote
        Held.clear();
        State = TField::Quoted;
      } else if (IsBlank(C, ADelimiter)) {
        Held += C;
      } else {
        Cell += Held; // a stray quote: the field goes on
        Cell += C;
        Held.clear();
        State = TField::Quoted;
      }
      break;
    }
  }
  Cells << ListText(Cell);
  return Cells;
}

TResultIndex IndexResult(const std::string& APath, char ADelimiter, int AHeaderRow, int AIbanColumn,
                         int AErrorColumn, int ANoteColumn, const std::atomic<bool>* ACancel) {
  TResultIndex Index;
  Index.Path = APath;
  Index.Delimiter = ADelimiter;
  Index.HeaderRow = AHeaderRow;
  Index.IbanColumn = AIbanColumn;
  Index.ErrorColumn = AErrorColumn;
  Index.NoteColumn = ANoteColumn;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> In(std::fopen(APath.c_str(), "rb"), &std::fclose);
  if (!In)
    throw std::runtime_error(std::strerror(errno));
  std::vector<char> Block(std::size_t{1} << 20);
  std::uint64_t At = 0;
  TField State = TField::NotBegun;
  bool RowOpen = false, ErrorSeen = false, CrSeen = false;
  int Field = 0;
  auto EndRow = [&] {
    const auto Row = static_cast<std::uint32_t>(Index.Offsets.size() - 1);
    if (ErrorSeen && static_cast<int>(Row) > AHeaderRow)
      Index.ErrorRows.push_back(Row);
    Index.Columns = std::max(Index.Columns, Field + 1);
    Field = 0;
    ErrorSeen = false;
    RowOpen = false;
    State = TField::NotBegun;
  };
  // Rows end, as the library's reader ends them, at a line end outside a
  // quoted field: LF, CR LF, or a CR alone (old Mac files).
  while (const std::size_t Got = std::fread(Block.data(), 1, Block.size(), In.get())) {
    for (std::size_t I = 0; I < Got; ++I, ++At) {
      const char C = Block[I];
      if (CrSeen) {
        CrSeen = false;
        EndRow();
        if (C == '\n')
          continue; // CR LF: one line end
      }
      if (!RowOpen) {
        Index.Offsets.push_back(At);
        RowOpen = true;
      }
      const bool LineEnd = C == '\n' || C == '\r';
      if (State == TField::Quoted) {
        if (C == '"')
          State = TField::MightHaveEnded;
        else if (Field == AErrorColumn)
          ErrorSeen = true;
        continue;
      }
      if (LineEnd) {
        if (C == '\r')
          CrSeen = true; // the row ends once the next byte shows whether LF follows
        else
          EndRow();
      } else if (C == ADelimiter) {
        ++Field;
        State = TField::NotBegun;
      } else if (State == TField::NotBegun && C == '"') {
        State = TField::Quoted;
      } else if (State == TField::MightHaveEnded) {
        if (!IsBlank(C, ADelimiter)) {
          State = TField::Quoted; // a doubled or stray quote: the field goes on
          if (Field == AErrorColumn)
            ErrorSeen = true;
        }
      } else if (!IsBlank(C, ADelimiter)) {
        State = TField::Unquoted;
        if (Field == AErrorColumn)
          ErrorSeen = true;
      }
    }
    if (ACancel && ACancel->load())
      break;
  }
  if (std::ferror(In.get()))
    throw std::runtime_error(std::strerror(errno));
  if (CrSeen || RowOpen)
    EndRow();
  Index.Offsets.push_back(At);
  return Index;
}

TListResultModel::TListResultModel(QObject* AParent) : QAbstractTableModel(AParent) {}

TListResultModel::~TListResultModel() = default;

void TListResultModel::SetResult(TResultIndex AIndex) {
  beginResetModel();
  FRows.clear();
  FFile.close();
  FIndex = std::move(AIndex);
  FErrorView.clear();
  if (FIndex.HeaderRow >= 0 && static_cast<std::size_t>(FIndex.HeaderRow) < FIndex.Rows())
    FErrorView.push_back(static_cast<std::uint32_t>(FIndex.HeaderRow));
  FErrorView.insert(FErrorView.end(), FIndex.ErrorRows.begin(), FIndex.ErrorRows.end());
  if (!FIndex.Path.empty()) {
    FFile.setFileName(QString::fromStdString(FIndex.Path));
    static_cast<void>(FFile.open(QIODevice::ReadOnly));
  }
  FShown = std::min(FIndex.Rows(), RowsAtOnce);
  endResetModel();
  if (FShown < FIndex.Rows())
    QTimer::singleShot(0, this, &TListResultModel::ShowMoreRows);
}

// A view takes time for every row it is told of (its header keeps each
// row's height), about 55 ms for a million: the rows come in steps of
// RowsAtOnce, each in its own turn of the event loop, so the window never
// waits that long.
void TListResultModel::ShowMoreRows() {
  if (FShown >= FIndex.Rows())
    return;
  const std::size_t More = std::min(FIndex.Rows() - FShown, RowsAtOnce);
  if (!FErrorsOnly)
    beginInsertRows({}, static_cast<int>(FShown), static_cast<int>(FShown + More) - 1);
  FShown += More;
  if (!FErrorsOnly)
    endInsertRows();
  if (FShown < FIndex.Rows())
    QTimer::singleShot(0, this, &TListResultModel::ShowMoreRows);
}

void TListResultModel::SetErrorsOnly(bool AValue) {
  if (AValue == FErrorsOnly)
    return;
  beginResetModel();
  FErrorsOnly = AValue;
  endResetModel();
}

int TListResultModel::FileRow(int AViewRow) const {
  return FErrorsOnly ? static_cast<int>(FErrorView[static_cast<std::size_t>(AViewRow)]) : AViewRow;
}

bool TListResultModel::IsErrorRow(int AFileRow) const {
  return std::binary_search(FIndex.ErrorRows.begin(), FIndex.ErrorRows.end(), static_cast<std::uint32_t>(AFileRow));
}

const QStringList& TListResultModel::Row(int AFileRow) const {
  if (const QStringList* Cached = FRows.object(AFileRow))
    return *Cached;
  const auto Begin = FIndex.Offsets[static_cast<std::size_t>(AFileRow)];
  const auto End = FIndex.Offsets[static_cast<std::size_t>(AFileRow) + 1];
  // A file gone or changed under the window shows empty cells, never a crash.
  if (!FFile.isOpen() || !FFile.seek(static_cast<qint64>(Begin)))
    return FUnreadable;
  QByteArray Record = FFile.read(static_cast<qint64>(End - Begin));
  while (Record.endsWith('\n') || Record.endsWith('\r'))
    Record.chop(1);
  auto* Cells = new QStringList(SplitRecord(Record, FIndex.Delimiter));
  FRows.insert(AFileRow, Cells);
  return *Cells;
}

QString TListResultModel::Cell(int AFileRow, int AColumn) const {
  if (AFileRow < 0 || static_cast<std::size_t>(AFileRow) >= FIndex.Rows())
    return {};
  return Row(AFileRow).value(AColumn);
}

int TListResultModel::rowCount(const QModelIndex& AParent) const {
  if (AParent.isValid())
    return 0;
  return static_cast<int>(FErrorsOnly ? FErrorView.size() : FShown);
}

int TListResultModel::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : FIndex.Columns;
}

QVariant TListResultModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid())
    return {};
  const int FileRowAt = FileRow(AIndex.row());
  const bool Error = IsErrorRow(FileRowAt);
  switch (ARole) {
  case Qt::DisplayRole:
    return Cell(FileRowAt, AIndex.column());
  case Qt::ToolTipRole: {
    // ERRORE and NOTA in full, wherever the pointer is on the row.
    QStringList Lines;
    if (const QString E = Cell(FileRowAt, FIndex.ErrorColumn); !E.isEmpty() && FileRowAt != FIndex.HeaderRow)
      Lines << QStringLiteral("Errore: ") + E;
    if (const QString N = Cell(FileRowAt, FIndex.NoteColumn); !N.isEmpty() && FileRowAt != FIndex.HeaderRow)
      Lines << QStringLiteral("Nota: ") + N;
    if (Lines.isEmpty())
      return Cell(FileRowAt, AIndex.column());
    return Lines.join(QLatin1Char('\n'));
  }
  case Qt::BackgroundRole:
    if (Error)
      return QBrush(QColor(0xFF, 0xDD, 0xDD));
    return {};
  case Qt::ForegroundRole:
    if (Error)
      return QBrush(QColor(0x80, 0x00, 0x00));
    return {};
  case Qt::DecorationRole:
    // Not the colour alone: an icon in the first cell of a row with an error.
    if (Error && AIndex.column() == 0)
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    return {};
  case Qt::AccessibleDescriptionRole:
    if (Error && AIndex.column() == 0)
      return QStringLiteral("Riga con errore");
    return {};
  default:
    return {};
  }
}

QVariant TListResultModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (ARole != Qt::DisplayRole)
    return {};
  if (AOrientation == Qt::Vertical)
    return FileRow(ASection) + 1;
  // Columns as a spreadsheet names them: A, B, ..., Z, AA, ...
  QString Name;
  for (int N = ASection + 1; N > 0; N = (N - 1) / 26)
    Name.prepend(QChar(u'A' + (N - 1) % 26));
  return Name;
}

} // namespace norvalto::app
