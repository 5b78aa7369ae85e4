#pragma once

// Reads the rows of one sheet of an XLSX workbook, streaming: the sheet is
// inflated and parsed a block at a time and handed out a row at a time, so
// memory does not grow with the sheet. Only the shared strings are held
// whole (compactly; at most XlsxMaxSharedStringBytes).
//
//   TXlsxReader Reader("accounts.xlsx");
//   Reader.SelectSheet("Clienti");            // or SelectSheet() for the first
//   TXlsxRow Row;
//   while (Reader.ReadRow(Row)) ...           // Row.Number, Row.Cells
//
// The sheet is found as the workbook says (_rels/.rels, xl/workbook.xml and
// its relationships), never by its usual file name. Rows come in the order of
// the sheet, each with its cells from column A; rows with no cells, and the
// blank rows a sheet does not store, are not given: Row.Number tells where a
// row stands. Cells are as TXlsxCell describes; a formula gives its cached
// value.
//
// Everything that goes wrong is an EXlsxError with a message for the user:
// not a zip archive, a cut or damaged file, a missing part, XML that is not
// well-formed, a shared string index out of range, and a zip bomb: a part
// that declares or inflates to more than XlsxMaxPartBytes (2 GiB), or beyond
// 1 MiB to more than XlsxMaxRatio (200) times its compressed size. The limits
// are in lists/XlsxLimits.h.

#include "lists/XlsxCell.h"
#include "lists/XlsxError.h"
#include "lists/XlsxLimits.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace norvalto::lists {

// True when the bytes begin as a zip archive does (PK\3\4), as every XLSX
// workbook does; the first four bytes of a file are enough.
bool LooksLikeZip(std::string_view AFirstBytes);

class TXlsxReader {
public:
  // Opens the workbook and reads its list of sheets. Throws EXlsxError.
  explicit TXlsxReader(const std::filesystem::path& APath);
  // The same for a workbook in memory, for tests and fuzzing.
  static TXlsxReader FromBytes(std::string ABytes);

  TXlsxReader(TXlsxReader&&) noexcept;
  TXlsxReader& operator=(TXlsxReader&&) noexcept;
  ~TXlsxReader();

  // The sheets' names in the workbook's order (the order of its tabs).
  std::vector<std::string> SheetNames() const;
  // Starts reading the first sheet, or the sheet of that name (exactly as
  // written; an unknown name is an EXlsxError that lists the sheets). Either
  // starts over from the sheet's first row.
  void SelectSheet();
  void SelectSheet(std::string_view AName);
  // The sheet being read.
  const std::string& SheetName() const;

  // The next row into ARow (its storage is reused); false after the last.
  // Selects the first sheet if none was. Throws EXlsxError.
  bool ReadRow(TXlsxRow& ARow);

private:
  struct TState;
  explicit TXlsxReader(std::unique_ptr<TState> AState);
  std::unique_ptr<TState> FState;
};

} // namespace norvalto::lists
