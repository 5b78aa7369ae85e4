#pragma once

// The converted list shown in the list window, read from the output file on
// demand: an index of where each row begins (8 bytes a row) and the numbers
// of the rows with an error is all it keeps; a row's cells are read from the
// file when a view asks for them, and the last few hundred are cached. For
// 1,000,000 rows the index is about 8 MB, plus 4 bytes for each row with an
// error.
//
// The file is a CSV text in UTF-8 or Windows-1252 (the window makes a UTF-8
// copy of a converted workbook or Unicode text for it).

#include <QAbstractTableModel>
#include <QCache>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvalto::app {

// Where the rows of a CSV file begin, and which have an error, made in the
// worker thread after a conversion.
struct TResultIndex {
  std::string Path;
  char Delimiter = ';';
  std::vector<std::uint64_t> Offsets; // one per row, then the file's size
  std::vector<std::uint32_t> ErrorRows;
  int Columns = 0;     // the most cells of any row
  int HeaderRow = -1;  // the output's header, if any
  int IbanColumn = -1, ErrorColumn = -1, NoteColumn = -1;

  std::size_t Rows() const { return Offsets.empty() ? 0 : Offsets.size() - 1; }
};

// Indexes the CSV file at APath: rows end where the list library's reader
// ends them, at a line end (LF, CR LF or a lone CR) outside a quoted field. A row
// with an error has a non-empty cell at AErrorColumn, below AHeaderRow.
// Throws std::runtime_error when the file cannot be read.
TResultIndex IndexResult(const std::string& APath, char ADelimiter, int AHeaderRow, int AIbanColumn,
                         int AErrorColumn, int ANoteColumn, const std::atomic<bool>* ACancel = nullptr);

// The cells of one CSV record (its line end left out), unquoted.
QStringList SplitRecord(const QByteArray& ARecord, char ADelimiter);

// Text of a list cell: UTF-8 when it is valid UTF-8, else Windows-1252.
QString ListText(std::string_view ABytes);

class TListResultModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TListResultModel(QObject* AParent = nullptr);
  ~TListResultModel() override;

  // Shows the rows of AIndex's file; an empty index shows nothing.
  void SetResult(TResultIndex AIndex);
  // Only the rows with an error (and the header).
  void SetErrorsOnly(bool AValue);
  bool ErrorsOnly() const { return FErrorsOnly; }

  // The file row shown at AViewRow.
  int FileRow(int AViewRow) const;
  bool IsErrorRow(int AFileRow) const;
  QString Cell(int AFileRow, int AColumn) const;
  int IbanColumn() const { return FIndex.IbanColumn; }
  int HeaderRow() const { return FIndex.HeaderRow; }

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

  // Whether every row is in the view yet (a long result comes in steps).
  bool AllShown() const { return FShown == FIndex.Rows(); }

private:
  static constexpr std::size_t RowsAtOnce = 100000;
  void ShowMoreRows();
  const QStringList& Row(int AFileRow) const;

  TResultIndex FIndex;
  bool FErrorsOnly = false;
  std::size_t FShown = 0; // rows the views know of, when not only the errors
  std::vector<std::uint32_t> FErrorView; // the header, then the error rows
  mutable QFile FFile;
  mutable QCache<int, QStringList> FRows{512};
  mutable QStringList FUnreadable;
};

} // namespace norvalto::app
