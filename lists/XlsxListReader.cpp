/*
 * Adapts TXlsxReader to the TListReader interface. The constructor picks the sheet, and each Next
 * call pulls one stored row into the caller's TListRow, mapping each cell's kind and moving its
 * text across. Workbook errors from either step are rethrown as EConvertError with the same
 * message, so callers catch one exception type whatever the list's source.
 */
#include "lists/XlsxListReader.h"

#include "lists/Format.h"
#include "lists/ListConvert.h"
#include "lists/Translate.h"

#include <algorithm>
#include <utility>

namespace norvalto::lists {

namespace {

// Maps each workbook cell kind onto the list kind of the same name; a value outside the listed
// cases becomes Text.
TListCellKind KindOf(TXlsxCellKind Kind) {
  switch (Kind) {
  case TXlsxCellKind::Empty: return TListCellKind::Empty;
  case TXlsxCellKind::Text: return TListCellKind::Text;
  case TXlsxCellKind::Number: return TListCellKind::Number;
  case TXlsxCellKind::Boolean: return TListCellKind::Boolean;
  case TXlsxCellKind::Error: return TListCellKind::Error;
  }
  return TListCellKind::Text;
}

} // namespace

TXlsxListReader::TXlsxListReader(TXlsxReader Reader, const std::string& Sheet) : FReader(std::move(Reader)) {
  try {
    if (Sheet.empty()) {
      FReader.SelectSheet();
      return;
    }
    const std::vector<std::string> Names = FReader.SheetNames();
    // The name is checked here so that the unknown-name error is an EConvertError whose message
    // quotes every sheet, e.g. "Data", "Notes".
    if (std::find(Names.begin(), Names.end(), Sheet) == Names.end()) {
      std::string List;
      for (const std::string& Name : Names)
        List += (List.empty() ? "\"" : ", \"") + Name + "\"";
      throw EConvertError(
          Format(Tr("the workbook has no sheet named \"{name}\" (its sheets are {sheets})"), Sheet, List));
    }
    FReader.SelectSheet(Sheet);
  } catch (const EXlsxError& E) {
    throw EConvertError(E.what());
  }
}

bool TXlsxListReader::Next(TListRow& Row) {
  try {
    if (!FReader.ReadRow(FRow))
      return false;
  } catch (const EXlsxError& E) {
    throw EConvertError(E.what());
  }
  Row.Kind = TListRowKind::Record;
  Row.Number = FRow.Number;
  Row.Raw.clear();
  Row.RawCells.clear();
  Row.LineEnd.clear();
  // Row.Cells only grows. CellCount, not its size, says how many cells belong to this row, so
  // cells left from a longer earlier row keep their storage for later rows.
  if (Row.Cells.size() < FRow.Cells.size())
    Row.Cells.resize(FRow.Cells.size());
  Row.CellCount = FRow.Cells.size();
  for (std::size_t I = 0; I < FRow.Cells.size(); ++I) {
    TXlsxCell& From = FRow.Cells[I];
    TListCell& To = Row.Cells[I];
    To.Kind = KindOf(From.Kind);
    To.Formula = From.Formula;
    To.Integral = From.Integral;
    std::swap(To.Text, From.Text); // both keep their storage from row to row
  }
  return true;
}

} // namespace norvalto::lists
