#pragma once

// Reads a list from one sheet of an XLSX workbook as a TListReader
// (lists/ListIo.h), on TXlsxReader: the first sheet or the one named. Each
// stored row of the sheet is a row with its number in the sheet; its cells
// come with their kind (text, number, boolean, error, empty), a formula by
// its cached value, a number's exact digits where it is integral. There are
// no raw bytes. The workbook's errors come as EConvertError.

#include "lists/ListIo.h"
#include "lists/XlsxReader.h"

#include <cstdint>
#include <string>

namespace norvalto::lists {

class TXlsxListReader : public TListReader {
public:
  // Reads the sheet named Sheet, or the first when it is empty; an unknown
  // name is an EConvertError that lists the workbook's sheets.
  TXlsxListReader(TXlsxReader Reader, const std::string& Sheet);

  const std::string& SheetName() const { return FReader.SheetName(); }

  bool Next(TListRow& Row) override;
  // A sheet is inflated as it is read, with no count of its bytes: the
  // progress goes by rows alone (no total).
  std::uint64_t BytesRead() const override { return 0; }

private:
  TXlsxReader FReader;
  TXlsxRow FRow;
};

} // namespace norvalto::lists
