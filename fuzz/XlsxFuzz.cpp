// Fuzz target for the XLSX reader. The input is a workbook: every sheet is
// read to its end, row by row. The reader may refuse it, but only with
// EXlsxError; whatever it gives keeps its promises: rows ascend, no row is
// empty, no row is wider than a sheet, a number's text is a number and an
// integral one is plain digits. Memory stays bounded by the limits of
// lists/XlsxLimits.h (libFuzzer's -rss_limit_mb catches what does not).
#include "lists/XlsxReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

using namespace norvalto::lists;

namespace {

void Check(bool ACondition, const char* AWhat) {
  if (!ACondition) {
    std::fprintf(stderr, "broken promise: %s\n", AWhat);
    std::abort();
  }
}

bool PlainDigits(const std::string& AText) {
  const std::size_t Start = !AText.empty() && (AText[0] == '-' || AText[0] == '+') ? 1 : 0;
  return AText.size() > Start && AText.find_first_not_of("0123456789", Start) == std::string::npos;
}

void ReadSheet(TXlsxReader& AReader) {
  TXlsxRow Row;
  std::uint32_t Last = 0;
  while (AReader.ReadRow(Row)) {
    Check(Row.Number > Last && Row.Number <= XlsxMaxRows, "rows ascend within the sheet's bounds");
    Check(!Row.Cells.empty() && Row.Cells.size() <= XlsxMaxColumns, "a row has cells, no more than a sheet's columns");
    Last = Row.Number;
    for (const TXlsxCell& Cell : Row.Cells) {
      Check(Cell.Text.size() <= XlsxMaxCellBytes, "a cell's text within its limit");
      if (Cell.Kind == TXlsxCellKind::Empty)
        Check(Cell.Text.empty(), "an empty cell has no text");
      if (Cell.Kind == TXlsxCellKind::Number)
        Check(!Cell.Text.empty() && (!Cell.Integral || PlainDigits(Cell.Text)), "an integral number is plain digits");
      else
        Check(!Cell.Integral, "only numbers are integral");
      if (Cell.Kind == TXlsxCellKind::Boolean)
        Check(Cell.Text == "TRUE" || Cell.Text == "FALSE", "a boolean is TRUE or FALSE");
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  try {
    TXlsxReader Reader = TXlsxReader::FromBytes(std::string(reinterpret_cast<const char*>(Data), Size));
    for (const std::string& Name : Reader.SheetNames()) {
      try {
        Reader.SelectSheet(Name);
        ReadSheet(Reader);
      } catch (const EXlsxError& Error) {
        Check(*Error.what() != '\0', "an error says what went wrong");
      }
    }
  } catch (const EXlsxError& Error) {
    Check(*Error.what() != '\0', "an error says what went wrong");
  }
  return 0;
}
