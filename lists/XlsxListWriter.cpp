/*
 * Turns each converted row into a TXlsxRow and hands it to a TXlsxWriter, which writes the
 * one-sheet workbook when Finish closes it. Row numbers either follow the source sheet's numbers
 * or count up from 1, and blank passthrough lines advance the count so that they leave an empty
 * row. Text from CSV input is converted to UTF-8 in the encoding SetTextEncoding chose. XLSX
 * errors from construction, Write and Finish surface as std::runtime_error with the same message.
 * SheetNameOf derives a sheet name from an input path.
 */
#include "lists/XlsxListWriter.h"

#include "lists/Format.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"

#include "lists/XlsxCellRules.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace norvalto::lists {

namespace {

// The file's name without its folder and its last extension, as
// std::filesystem::path::stem gives it, which would cost the web page's
// worker 2 KB.
std::string_view StemOf(std::string_view Path) {
  // Example: "in/orders.v2.csv" gives "orders.v2"; only the last extension is cut.
  const std::size_t Slash = Path.rfind('/');
  const std::string_view Name = Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
  if (Name == "." || Name == "..")
    return Name;
  // A dot at position 0, as in ".profile", starts the name rather than an extension, so the whole
  // name is kept.
  const std::size_t Dot = Name.rfind('.');
  return Dot == std::string_view::npos || Dot == 0 ? Name : Name.substr(0, Dot);
}

TXlsxCellKind KindOf(TListCellKind Kind) {
  switch (Kind) {
  case TListCellKind::Empty: return TXlsxCellKind::Empty;
  case TListCellKind::Text: return TXlsxCellKind::Text;
  case TListCellKind::Number: return TXlsxCellKind::Number;
  case TListCellKind::Boolean: return TXlsxCellKind::Boolean;
  case TListCellKind::Error: return TXlsxCellKind::Error;
  }
  return TXlsxCellKind::Text;
}

} // namespace


std::string SheetNameOf(const std::string& Path) {
  const std::string Stem = InUtf8(StemOf(Path), TTextEncoding::Utf8);
  std::string Name;
  std::size_t Characters = 0;
  // Counts toward Excel's 31 as it goes. A forbidden character is dropped without being counted,
  // and the loop stops before a character that would pass the limit: 30 counted characters
  // followed by a 4-byte one end at 30.
  for (std::size_t At = 0; At < Stem.size() && Characters < 31;) {
    const std::size_t Length = Utf8Length(Stem, At);
    const std::string_view Character(Stem.data() + At, Length);
    At += Length;
    if (Character.size() == 1 && std::strchr("[]:*?/\\", Character[0]) != nullptr)
      continue;
    // A character beyond the basic plane counts as two in Excel's 31.
    const std::size_t Counts = Length == 4 ? 2 : 1;
    if (Characters + Counts > 31)
      break;
    Name += Character;
    Characters += Counts;
  }
  // Apostrophes are trimmed after the cut, so one left at the end by the cut is removed too.
  while (!Name.empty() && Name.front() == '\'')
    Name.erase(0, 1);
  while (!Name.empty() && Name.back() == '\'')
    Name.pop_back();
  std::string Lower = Name;
  std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char C) { return std::tolower(C); });
  if (Lower == "history")
    Name += "_";
  // Standard input, given as "-", has no stem to use, so it is named Sheet1 as well.
  return Name.empty() || Path == "-" ? "Sheet1" : Name;
}

TXlsxListWriter::TXlsxListWriter(std::FILE* Out, std::string_view SheetName, bool KeepRowNumbers)
    : FKeepRowNumbers(KeepRowNumbers) {
  try {
    FWriter = std::make_unique<TXlsxWriter>(Out, SheetName);
  } catch (const EXlsxError& E) {
    throw std::runtime_error(E.what());
  }
}

TXlsxListWriter::~TXlsxListWriter() = default;

void TXlsxListWriter::Write(const TListRow& Source, std::span<const TOutputCell> Cells) {
  // The source number is clamped to one past XlsxMaxRows before the cast, so a huge number cannot
  // wrap into a small valid row number.
  FRow.Number = FKeepRowNumbers ? static_cast<std::uint32_t>(std::min<std::uint64_t>(Source.Number, XlsxMaxRows + 1))
                                : FNextNumber;
  // FNextNumber is advanced in both modes, so WritePassthrough's increment always counts from the
  // last row written.
  FNextNumber = FRow.Number + 1;
  // FRow is reused between calls. Formula and Integral are reset for each cell below, so nothing
  // from the previous row carries over.
  FRow.Cells.resize(Cells.size());
  for (std::size_t I = 0; I < Cells.size(); ++I) {
    TXlsxCell& To = FRow.Cells[I];
    const TOutputCell& Cell = Cells[I];
    To.Formula = false;
    To.Integral = false;
    switch (Cell.Source) {
    case TOutputCell::TSource::Input: {
      const TListCell& From = Source.Cells[Cell.Index];
      To.Kind = KindOf(From.Kind);
      To.Integral = From.Integral;
      // Only CSV input (no kept row numbers) is re-encoded; text from a sheet is copied as it is.
      if (To.Kind == TXlsxCellKind::Text && !FKeepRowNumbers)
        To.Text = InUtf8(From.Text, FWindows1252 ? TTextEncoding::Windows1252 : TTextEncoding::Utf8);
      else
        To.Text = From.Text;
      break;
    }
    case TOutputCell::TSource::New:
      To.Kind = TXlsxCellKind::Text;
      To.Text = Cell.Text;
      break;
    case TOutputCell::TSource::Empty:
      To.Kind = TXlsxCellKind::Empty;
      To.Text.clear();
      break;
    }
  }
  try {
    FWriter->WriteRow(FRow);
  } catch (const EXlsxError& E) {
    throw std::runtime_error(E.what());
  }
}

void TXlsxListWriter::SetTextEncoding(TTextEncoding Encoding) {
  // Has no effect for workbook input: a sheet's text is never re-encoded, whatever encoding is
  // named.
  FWindows1252 = !FKeepRowNumbers && Encoding == TTextEncoding::Windows1252;
}

// A line of only spaces and tabs takes a row number without writing a row, so the sheet shows a
// gap there.
void TXlsxListWriter::WritePassthrough(const TListRow& Source) {
  // A blank line is an empty row; a "sep=;" line is no row of a sheet.
  if (Source.Raw.find_first_not_of(" \t") == std::string::npos)
    ++FNextNumber;
}

void TXlsxListWriter::Finish() {
  try {
    FWriter->Close();
  } catch (const EXlsxError& E) {
    throw std::runtime_error(E.what());
  }
}

} // namespace norvalto::lists
