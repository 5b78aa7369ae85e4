#pragma once

// Writes a converted list as an XLSX workbook of one sheet, a TListWriter
// (lists/ListIo.h), on TXlsxWriter: every cell taken from the input with its
// kind (a number stays a number), the added cells as text cells, so that a
// spreadsheet keeps a code's or an IBAN's leading zeros. The input's other
// sheets and its styles are not carried over.
//
// From a workbook the rows keep their numbers (an empty row stays one); from
// a CSV list each line is the next row (a blank line an empty row; Excel's
// "sep=;" line, which only a CSV file has, is left out), and its text is read
// in the list's encoding (SetTextEncoding); a field that is not UTF-8 is
// read as Windows-1252 whatever it is told, as a spreadsheet would.
//
// The workbook is written into Out by Finish, whole; until then TXlsxWriter
// keeps it where no end of the program, not even a kill, leaves a file
// behind (lists/XlsxWriter.h).

#include "lists/ListIo.h"
#include "lists/XlsxCell.h"
#include "lists/XlsxWriter.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace norvalto::lists {

class TXlsxListWriter : public TListWriter {
public:
  // KeepRowNumbers: the rows come from a sheet and keep their numbers.
  TXlsxListWriter(std::FILE* Out, std::string_view SheetName, bool KeepRowNumbers);
  ~TXlsxListWriter() override;
  TXlsxListWriter(const TXlsxListWriter&) = delete;
  TXlsxListWriter& operator=(const TXlsxListWriter&) = delete;

  void Write(const TListRow& Source, std::span<const TOutputCell> Cells) override;
  void WritePassthrough(const TListRow& Source) override;
  // A CSV list in Windows-1252 has its text cells read in that encoding.
  void SetTextEncoding(TTextEncoding Encoding) override;
  void Finish() override;

private:
  bool FKeepRowNumbers;
  bool FWindows1252 = false;
  std::unique_ptr<TXlsxWriter> FWriter;
  std::uint32_t FNextNumber = 1;
  TXlsxRow FRow;
};

// A sheet's name for a list read from a file: its stem, in Excel's rules
// (at most 31 characters, none of []:*?/\, no apostrophe at either end, not
// "History"); "Sheet1" when nothing is left.
std::string SheetNameOf(const std::string& Path);

} // namespace norvalto::lists
