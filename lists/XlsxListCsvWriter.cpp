#include "lists/XlsxListCsvWriter.h"

namespace norvalto::lists {

TXlsxListCsvWriter::TXlsxListCsvWriter(std::FILE* Out) : FCsv(Out, ';', "\xEF\xBB\xBF") {
  FRow.LineEnd = "\r\n";
  FBlank.Kind = TListRowKind::Passthrough;
  FBlank.LineEnd = "\r\n";
}

void TXlsxListCsvWriter::SkipTo(std::uint64_t Number) {
  for (; FNextNumber < Number; ++FNextNumber)
    FCsv.WritePassthrough(FBlank);
  FNextNumber = Number + 1;
}

void TXlsxListCsvWriter::Write(const TListRow& Source, std::span<const TOutputCell> Cells) {
  SkipTo(Source.Number);
  // The cells are copied for the line end a sheet row does not have; their
  // storage stays from row to row.
  if (FRow.Cells.size() < Source.CellCount)
    FRow.Cells.resize(Source.CellCount);
  for (std::size_t I = 0; I < Source.CellCount; ++I)
    FRow.Cells[I] = Source.Cells[I];
  FRow.CellCount = Source.CellCount;
  FRow.Number = Source.Number;
  FCsv.Write(FRow, Cells);
}

void TXlsxListCsvWriter::WritePassthrough(const TListRow& Source) {
  SkipTo(Source.Number);
  FCsv.WritePassthrough(FBlank);
}

void TXlsxListCsvWriter::Finish() { FCsv.Finish(); }

} // namespace norvalto::lists
