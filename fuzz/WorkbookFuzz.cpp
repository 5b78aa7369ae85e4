// Fuzz target for a CSV list converted into a workbook. The first byte picks
// the options as convert_fuzz's does; the rest is the list. Where the list
// converts into CSV, it must convert into a workbook too (nothing but
// EConvertError may be thrown, and not that either: the workbook writer has
// no reason of its own to refuse a list of this size), and the workbook read
// back must hold the CSV output's rows, cell for cell, in UTF-8 (a field of a
// UTF-8 list that is not UTF-8 read as Windows-1252): a blank line an empty
// row, Excel's "sep=" line no row at all.
#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"
#include "lists/TextEncoding.h"
#include "lists/XlsxListWriter.h"
#include "lists/XlsxReader.h"

#include "ListFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace norvalto::lists;
using namespace norvalto::fuzz;

namespace {

using TCells = std::vector<std::string>;

bool AllEmpty(const TCells& Cells) {
  for (const std::string& Cell : Cells)
    if (!Cell.empty())
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 1)
    return 0;
  const TConvertOptions Options = ConvertOptionsOfByte(Data[0]);
  const std::string_view Text(reinterpret_cast<const char*>(Data + 1), Size - 1);

  TTextEncoding Encoding = TTextEncoding::Utf8;
  char Delimiter = ';';
  const TMemoryRun Csv = RunInMemory(Text, [&](std::FILE* In, std::FILE* Out) {
    TCsvReader Reader(In, Options.Delimiter, Options.ReadSize);
    Encoding = Reader.TextEncoding();
    Delimiter = Reader.Delimiter();
    TCsvWriter Writer(Out, Reader.Delimiter(), Reader.Bom());
    ConvertList(Reader, Writer, Options);
  });
  if (Csv.Refused)
    return 0;
  const TMemoryRun Book = RunInMemory(Text, [&](std::FILE* In, std::FILE* Out) {
    TCsvReader Reader(In, Options.Delimiter, Options.ReadSize);
    TXlsxListWriter Writer(Out, "Elenco", false);
    ConvertList(Reader, Writer, Options);
  });
  Check(!Book.Refused, "a list that converts into CSV converts into a workbook");

  // The workbook's rows by number, each cell's text.
  std::map<std::uint32_t, TCells> Sheet;
  TXlsxReader Reader = TXlsxReader::FromBytes(Book.Output);
  Reader.SelectSheet();
  for (TXlsxRow Row; Reader.ReadRow(Row);) {
    TCells& Cells = Sheet[Row.Number];
    for (const TXlsxCell& Cell : Row.Cells)
      Cells.push_back(Cell.Text);
  }

  // The CSV output's rows, numbered as the workbook writer numbers them.
  const TMemoryRun Rows = RunInMemory(Csv.Output, [&](std::FILE* In, std::FILE*) {
    TCsvReader Output(In, Delimiter, TConvertOptions().ReadSize);
    std::uint32_t Number = 1;
    for (TListRow Row; Output.Next(Row);) {
      if (Row.Kind == TListRowKind::Passthrough) {
        if (Row.Raw.find_first_not_of(" \t") != std::string::npos)
          continue; // the sep= line
        Check(!Sheet.contains(Number) || AllEmpty(Sheet[Number]), "a blank line is an empty row");
        Sheet.erase(Number++);
        continue;
      }
      TCells Expected;
      for (const TListCell& Cell : Row.View())
        Expected.push_back(InUtf8(Cell.Text, Encoding));
      const auto Found = Sheet.find(Number);
      if (Found == Sheet.end()) {
        Check(AllEmpty(Expected), "a row with text is in the workbook");
      } else {
        TCells Cells = Found->second;
        Check(Cells.size() <= Expected.size(), "no more cells in the workbook than in the CSV");
        Cells.resize(Expected.size());
        Check(Cells == Expected, "the workbook's cells are the CSV's, in UTF-8");
        Sheet.erase(Found);
      }
      ++Number;
    }
  });
  Check(!Rows.Refused, "the CSV output reads back");
  Check(Sheet.empty(), "every row of the workbook is a row of the CSV");
  return 0;
}
