#pragma once

// Writes a list read from a workbook as CSV, a TListWriter (lists/ListIo.h),
// in the form a spreadsheet opens right in Italy: UTF-8 with a BOM, ";"
// between fields, CR LF after each row. Each sheet row is the line of its
// number: an empty row of the sheet is an empty line. Cells are written as
// their values, quoted where needed (TCsvWriter's rules for new cells).

#include "lists/CsvWriter.h"
#include "lists/ListIo.h"

#include <cstdint>
#include <cstdio>

namespace norvalto::lists {

class TXlsxListCsvWriter : public TListWriter {
public:
  explicit TXlsxListCsvWriter(std::FILE* Out);

  void Write(const TListRow& Source, std::span<const TOutputCell> Cells) override;
  void WritePassthrough(const TListRow& Source) override;
  void Finish() override;

private:
  // Empty lines up to the row before Number.
  void SkipTo(std::uint64_t Number);

  TCsvWriter FCsv;
  std::uint64_t FNextNumber = 1;
  TListRow FRow;   // the source row with a line end
  TListRow FBlank; // an empty line
};

} // namespace norvalto::lists
